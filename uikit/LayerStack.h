#pragma once
// A layer stack: a rectangle of the painted surface, its layers drawn in order and clipped to it,
// then its outline. Its rendering is kept and reused until it is marked for drawing anew (a stack
// of plain fills over an opaque one is drawn again instead: the pixels come out the same).
//
//   LayerStack frame(clientRect);
//   frame.AddFill(0xFF000000);
//   frame.SetOutline(1, 0xFF000000, 0xFF000000);
//   m_bgStyle.AddStack(frame);
//
//   LayerStack tile({0, 0, w - 1, h - 1});
//   tile.AddImage("trevane", 140);
//   button.SetNormalLook(LayerStack::Merge(LayerStack::ButtonBase(tile.Rect(), 0), tile));

#include "Layer.h"

#include <QImage>
#include <QRect>

#include <optional>
#include <vector>

namespace uikit {

class LayerStack {
public:
    explicit LayerStack(const QRect &rect) : m_rect(rect) {}

    void AddFill(QRgb argb);
    // An image of resource type "PNG" from `module`'s resources.
    void AddImage(const char *module, int id, QPoint offset = {}, Effect effect = Effect::None);
    void AddEffectPass(Effect effect);
    void SetOutline(int thickness, QRgb first, QRgb second);

    // The first stack's rectangle and layers, then the second's layers (and its outline if the
    // first has none).
    static LayerStack Merge(const LayerStack &first, const LayerStack &second);
    // One fill of `argb` over `rect`.
    static LayerStack ButtonBase(const QRect &rect, QRgb argb);

    // The same layers over the rectangle moved so that it starts at `topLeft`.
    [[nodiscard]] LayerStack MovedTo(QPoint topLeft) const;

    [[nodiscard]] const QRect &Rect() const { return m_rect; }
    [[nodiscard]] const std::vector<Layer> &Layers() const { return m_layers; }
    [[nodiscard]] const std::optional<Border> &Outline() const { return m_outline; }

    void MarkForRedraw() { m_dirty = true; }
    // True when the stack was drawn into a buffer of `bufferSize` and not marked since.
    [[nodiscard]] bool IsDrawnFor(QSize bufferSize) const { return !m_dirty && m_renderedFor == bufferSize; }
    // True when, besides, the next Paint into such a buffer can reuse what it kept.
    [[nodiscard]] bool HasRenderingFor(QSize bufferSize) const;

    // Draws over `buffer` (ARGB32 premultiplied) with the stack's rectangle in the buffer's
    // coordinates: the kept rendering when there is one, else renders, and keeps the result when
    // `keep` is set (without it, the next Paint renders again). False when no pixel could have
    // changed (a transparent fill, missing pictures).
    bool Paint(QImage &buffer, bool keep = true);

private:
    // Returns the part of the buffer the layers may have changed.
    QRect Render(QImage &buffer);
    // Nothing was drawn, or what was is drawn again as cheaply as a copy would be made.
    [[nodiscard]] bool NothingToKeep() const;
    // Fills over an opaque fill: the same pixels whatever lies beneath, and drawn again for less
    // than a kept copy of a window-sized frame costs.
    [[nodiscard]] bool DrawnAlikeOverAnything() const;

    QRect m_rect;
    std::vector<Layer> m_layers;
    std::optional<Border> m_outline;
    // The buffer's pixels after rendering over the part the layers changed: a label's stack
    // reaches to the window's corner but draws a few pixels, and the rest need not be kept.
    QRect m_drawn;
    QImage m_rendering;
    QSize m_renderedFor;
    bool m_dirty = true;
};

} // namespace uikit
