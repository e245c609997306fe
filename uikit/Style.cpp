#include "Style.h"

#include <QPainter>
#include <QRegion>

#include <utility>

void Style::AddStack(const uikit::LayerStack &stack)
{
    m_stacks.push_back(stack);
    m_buffer = QImage();
}

void Style::Clear()
{
    m_stacks.clear();
    m_buffer = QImage();
}

void Style::MarkForRedraw()
{
    for (uikit::LayerStack &stack : m_stacks)
        stack.MarkForRedraw();
}

void Style::MarkForRedraw(std::size_t index)
{
    m_stacks.at(index).MarkForRedraw();
    m_marksStacksAlone = true;
}

bool Style::CanReuseBuffer(QSize size) const
{
    if (!m_covers || m_buffer.size() != size)
        return false;
    for (const uikit::LayerStack &stack : m_stacks) {
        if (!stack.IsDrawnFor(size))
            return false;
    }
    return true;
}

bool Style::StacksCover(QSize size) const
{
    QRegion uncovered(QRect(QPoint(0, 0), size));
    for (const uikit::LayerStack &stack : m_stacks)
        uncovered -= stack.Rect();
    return uncovered.isEmpty();
}

void Style::Paint(QImage &target, const QRect &rect)
{
    const QRect area = rect.intersected(target.rect());
    if (area.isEmpty())
        return;
    // Over the whole of a target of the buffer's own format, the buffer and the target end up
    // with the same pixels: they share them (QImage copies on write) instead of copying twice.
    const bool whole = rect == target.rect() && target.format() == QImage::Format_ARGB32_Premultiplied;
    const bool reuse = CanReuseBuffer(rect.size());
    QImage buffer;
    if (reuse) {
        buffer = m_buffer;
    } else {
        if (whole) {
            buffer = std::move(target);
        } else {
            // Pixels outside the target stay transparent in the buffer.
            buffer = QImage(rect.size(), QImage::Format_ARGB32_Premultiplied);
            buffer.fill(Qt::transparent);
            QPainter painter(&buffer);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(area.topLeft() - rect.topLeft(), target, area);
        }
        const bool covers = StacksCover(rect.size());
        const bool keepEach = m_stacks.size() < 2 || !covers || m_marksStacksAlone;
        bool drew = false;
        for (uikit::LayerStack &stack : m_stacks)
            drew = stack.Paint(buffer, keepEach) || drew;
        // A buffer is kept only where it saves work: one stack's kept rendering is copied as
        // quickly as the buffer would be (a button's look), and where nothing was drawn (its
        // transparent background look) the target's pixels are the target's. Holding a share of
        // the target's pixels would also make the next look painted there copy them.
        if (drew && m_stacks.size() > 1) {
            m_covers = covers;
            m_buffer = buffer;
        } else {
            m_covers = false;
            m_buffer = QImage();
        }
    }
    if (whole) {
        target = std::move(buffer);
        return;
    }
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(area.topLeft(), buffer, area.translated(-rect.topLeft()));
}
