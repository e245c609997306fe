#pragma once
// The two colour transforms of the kit, computed per channel on unpremultiplied colour with
// alpha left as it is:
//   brighten   c -> min(1, 1.05 c + 0.05)      (so black becomes about 13, 13, 13)
//   greyscale  every channel -> 0.3 R + 0.59 G + 0.11 B

#include <QRect>
#include <QRgb>

class QImage;

namespace uikit {

enum class Effect { None, Brighten, Greyscale };

// One unpremultiplied pixel.
QRgb ApplyEffect(QRgb pixel, Effect effect) noexcept;

// Every pixel of `area` (clipped to the image) of an ARGB32 premultiplied image.
void ApplyEffect(QImage &image, const QRect &area, Effect effect);

} // namespace uikit
