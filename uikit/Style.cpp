#include "Style.h"

#include <QPainter>
#include <QRegion>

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
    if (!CanReuseBuffer(rect.size())) {
        // Pixels outside the target stay transparent in the buffer.
        QImage buffer(rect.size(), QImage::Format_ARGB32_Premultiplied);
        buffer.fill(Qt::transparent);
        {
            QPainter painter(&buffer);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(area.topLeft() - rect.topLeft(), target, area);
        }
        QRegion covered;
        for (uikit::LayerStack &stack : m_stacks) {
            stack.Paint(buffer);
            covered += stack.Rect();
        }
        m_covers = QRegion(buffer.rect()).subtracted(covered).isEmpty();
        m_buffer = std::move(buffer);
    }
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(area.topLeft(), m_buffer, area.translated(-rect.topLeft()));
}
