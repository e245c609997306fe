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
}

bool Style::CanReuseBuffer(QSize size) const
{
    if (!m_covers || m_buffer.size() != size)
        return false;
    for (const uikit::LayerStack &stack : m_stacks) {
        if (!stack.HasRenderingFor(size))
            return false;
    }
    return true;
}

void Style::Paint(QImage &target, const QRect &rect)
{
    const QRect area = rect.intersected(target.rect());
    if (area.isEmpty())
        return;
    // Over the whole of a target of the buffer's own format, the buffer and the target end up
    // with the same pixels: they share them (QImage copies on write) instead of copying twice.
    const bool whole = rect == target.rect() && target.format() == QImage::Format_ARGB32_Premultiplied;
    if (whole && CanReuseBuffer(rect.size())) {
        target = m_buffer;
        return;
    }
    if (!CanReuseBuffer(rect.size())) {
        QImage buffer;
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
        QRegion covered;
        bool drew = false;
        for (uikit::LayerStack &stack : m_stacks) {
            drew = stack.Paint(buffer) || drew;
            covered += stack.Rect();
        }
        if (!drew) {
            // Nothing to keep (a button's transparent background look): the target's pixels
            // stay the target's, and holding a share of them would make the next look copy them.
            m_buffer = QImage();
            m_covers = false;
            if (whole)
                target = std::move(buffer);
            return;
        }
        m_covers = QRegion(buffer.rect()).subtracted(covered).isEmpty();
        m_buffer = std::move(buffer);
        if (whole) {
            target = m_buffer;
            return;
        }
    }
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(area.topLeft(), m_buffer, area.translated(-rect.topLeft()));
}
