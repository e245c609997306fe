#pragma once
// What a layer stack is made of: solid fills, images by resource number, and effect passes over
// what the stack has drawn so far.

#include "Effect.h"

#include <QPoint>
#include <QRgb>

#include <string>
#include <variant>

namespace uikit {

// One ARGB colour over the whole stack (0x00000000 leaves the pixels as they are).
struct FillLayer {
    QRgb argb;
};

// A PNG of `module`'s resources at the stack's corner plus `offset`, drawn through `effect`.
// Decoded each time the stack is rendered and let go after it: the stack keeps its rendering, so
// holding the decoded picture as well would only double the memory.
struct ImageLayer {
    std::string module;
    int id;
    QPoint offset;
    Effect effect;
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
