/*
 * Draws fills, pictures and effect passes in order into an image buffer and can remember the
 * result. Changing the layers or outline sets the dirty flag; the next Paint goes through Render,
 * records the changed part and the buffer size, and may keep those pixels. Later calls with the
 * same buffer size put them back or, for plain fills over an opaque one, draw again. Kept pixels
 * include what lay beneath, so a caller whose backdrop changed has to call MarkForRedraw first.
 */
#include "LayerStack.h"

#include "BandedDrawing.h"
#include "ModuleImages.h"

#include <QPainter>

#include <algorithm>

namespace uikit {

namespace {
// Joins the lambdas Render hands to std::visit into one callable; a layer type without a matching
// lambda fails to compile.
template <class... Fs> struct Overloaded : Fs... {
    using Fs::operator()...;
};
template <class... Fs> Overloaded(Fs...) -> Overloaded<Fs...>;

QImage imageOf(const ImageLayer &layer)
{
    QImage image = LoadModuleImage(layer.module.c_str(), layer.id);
    if (!image.isNull())
        ApplyEffect(image, image.rect(), layer.effect);
    return image;
}

void drawOutline(QPainter &painter, const QRect &rect, const Border &border)
{
    // Keeps the strips inside the rectangle: thickness 5 on one 3 pixels high becomes 3, and zero
    // or less draws nothing.
    const int t = std::min({border.thickness, rect.width(), rect.height()});
    if (t <= 0)
        return;
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QColor first = QColor::fromRgba(border.first), second = QColor::fromRgba(border.second);
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), t), first);
    painter.fillRect(QRect(rect.left(), rect.top(), t, rect.height()), first);
    // bottom() is the last row itself, so with top 0, height 10 and t 2 the strip starts at 9 - 2
    // + 1 = 8. Drawn later, `second` covers the corners it shares with `first`.
    painter.fillRect(QRect(rect.left(), rect.bottom() - t + 1, rect.width(), t), second);
    painter.fillRect(QRect(rect.right() - t + 1, rect.top(), t, rect.height()), second);
}
} // namespace

void LayerStack::AddFill(QRgb argb)
{
    m_layers.emplace_back(FillLayer{argb});
    m_dirty = true;
}

void LayerStack::AddImage(const char *module, int id, QPoint offset, Effect effect)
{
    m_layers.emplace_back(ImageLayer{module ? module : "", id, offset, effect});
    m_dirty = true;
}

void LayerStack::AddEffectPass(Effect effect)
{
    m_layers.emplace_back(EffectPass{effect});
    m_dirty = true;
}

void LayerStack::SetOutline(int thickness, QRgb first, QRgb second)
{
    m_outline = Border{thickness, first, second};
    m_dirty = true;
}

LayerStack LayerStack::Merge(const LayerStack &first, const LayerStack &second)
{
    LayerStack merged(first.m_rect);
    merged.m_layers = first.m_layers;
    merged.m_layers.insert(merged.m_layers.end(), second.m_layers.begin(), second.m_layers.end());
    merged.m_outline = first.m_outline ? first.m_outline : second.m_outline;
    return merged;
}

LayerStack LayerStack::ButtonBase(const QRect &rect, QRgb argb)
{
    LayerStack base(rect);
    base.AddFill(argb);
    return base;
}

LayerStack LayerStack::MovedTo(QPoint topLeft) const
{
    // Image offsets count from the corner, so the layers move along unchanged; the new stack
    // starts dirty and takes over no kept pixels.
    LayerStack moved(m_rect.translated(topLeft - m_rect.topLeft()));
    moved.m_layers = m_layers;
    moved.m_outline = m_outline;
    return moved;
}

bool LayerStack::HasRenderingFor(QSize bufferSize) const
{
    return IsDrawnFor(bufferSize) && (NothingToKeep() || !m_rendering.isNull());
}

bool LayerStack::Paint(QImage &buffer, bool keep)
{
    const QRect area = m_rect.intersected(buffer.rect());
    if (area.isEmpty())
        return false;
    if (!HasRenderingFor(buffer.size())) {
        // NothingToKeep reads m_drawn, so the result of Render has to be stored first.
        m_drawn = Render(buffer);
        m_rendering = NothingToKeep() || !keep ? QImage() : buffer.copy(m_drawn);
        m_renderedFor = buffer.size();
        m_dirty = false;
        return !m_drawn.isEmpty();
    }
    if (DrawnAlikeOverAnything())
        return !Render(buffer).isEmpty();
    if (m_drawn.isEmpty())
        return false;
    QPainter painter(&buffer);
    // The kept pixels are already blended with what lay beneath; blending them again would count
    // half-transparent layers twice.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(m_drawn.topLeft(), m_rendering);
    return true;
}

bool LayerStack::NothingToKeep() const
{
    return m_drawn.isEmpty() || DrawnAlikeOverAnything();
}

bool LayerStack::DrawnAlikeOverAnything() const
{
    const auto isFill = [](const Layer &layer) { return std::holds_alternative<FillLayer>(layer); };
    // 0xFF000000 followed by 0x80FFFFFF qualifies, the reverse order does not. The outline needs
    // no test, as Render draws it again over the same fills.
    return !m_layers.empty() && isFill(m_layers.front()) && qAlpha(std::get<FillLayer>(m_layers.front()).argb) == 255 &&
           std::all_of(m_layers.begin(), m_layers.end(), isFill);
}

QRect LayerStack::Render(QImage &buffer)
{
    const QRect area = m_rect.intersected(buffer.rect());
    QRect drawn;
    for (const Layer &layer : m_layers) {
        std::visit(Overloaded{
                       [&](const FillLayer &fill) {
                           if (qAlpha(fill.argb) == 0)
                               return; // drawn over, it would leave every pixel as it is
                           QPainter painter(&buffer);
                           painter.fillRect(area, QColor::fromRgba(fill.argb));
                           drawn = area;
                       },
                       [&](const ImageLayer &image) {
                           const QImage picture = imageOf(image);
                           if (picture.isNull())
                               return; // a missing picture draws nothing and reports nothing
                           // In a stack covering columns 0 to 99, a picture 200 wide gets a target
                           // 100 wide; an offset of 10 then puts columns 100 to 109 outside the
                           // clip.
                           const QSize size(std::min(picture.width(), m_rect.width()),
                                            std::min(picture.height(), m_rect.height()));
                           const QRect target(m_rect.topLeft() + image.offset, size);
                           QPainter painter(&buffer);
                           painter.setRenderHint(QPainter::Antialiasing);
                           painter.setRenderHint(QPainter::SmoothPixmapTransform);
                           painter.setClipRect(area);
                           platform::DrawImageInBands(painter, target, picture);
                           drawn |= target.intersected(area);
                       },
                       [&](const EffectPass &pass) {
                           // Also recolours what the buffer held there before this stack drew.
                           ApplyEffect(buffer, area, pass.effect);
                           drawn = area;
                       },
                   },
                   layer);
    }
    if (m_outline) {
        QPainter painter(&buffer);
        painter.setClipRect(area);
        // Gets the whole rectangle, not `area`: an edge beyond the buffer is cut off instead of
        // moving to the buffer's border.
        drawOutline(painter, m_rect, *m_outline);
        drawn = area;
    }
    return drawn;
}

} // namespace uikit
