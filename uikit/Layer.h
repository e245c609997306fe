#pragma once
// What a layer stack is made of: solid fills, images by resource number, and effect passes over
// what the stack has drawn so far.

#include "Effect.h"

#include <QImage>
#include <QPoint>
#include <QRgb>

#include <memory>
#include <string>
#include <variant>

namespace uikit {

// One ARGB colour over the whole stack (0x00000000 leaves the pixels as they are).
struct FillLayer {
    QRgb argb;
};

// A PNG of `module`'s resources at the stack's corner plus `offset`, drawn through `effect`.
// Loaded when the stack is first rendered; copies of the layer share what was loaded.
struct ImageLayer {
    std::string module;
    int id;
    QPoint offset;
    Effect effect;
    std::shared_ptr<const QImage> loaded;
};

// Brighten or greyscale everything drawn so far in the stack's area.
struct EffectPass {
    Effect effect;
};

using Layer = std::variant<FillLayer, ImageLayer, EffectPass>;

// The outline drawn after the layers on the stack's outermost pixels: `first` on the top and left
// edges, `second` on the bottom and right edges (the system passes the same colour twice).
struct Border {
    int thickness;
    QRgb first;
    QRgb second;
};

} // namespace uikit
