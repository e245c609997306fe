#pragma once
// Whether what changed between two pictures of a control is a focus mark: a dotted rectangle
// near the control's edge, one pixel wide, every other pixel of each side changed, nothing
// changed anywhere else.

#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

#include <string>

namespace focustest {

// How far inside the edge the mark may run.
inline constexpr int kNearEdge = 6;

inline ::testing::AssertionResult IsFocusMark(const QImage &before, const QImage &after)
{
    if (before.size() != after.size() || before.isNull())
        return ::testing::AssertionFailure() << "pictures of different sizes";
    const QImage a = before.convertToFormat(QImage::Format_ARGB32);
    const QImage b = after.convertToFormat(QImage::Format_ARGB32);
    const auto differs = [&](int x, int y) { return a.pixel(x, y) != b.pixel(x, y); };

    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (differs(x, y))
                box |= QRect(x, y, 1, 1);
    if (box.isEmpty())
        return ::testing::AssertionFailure() << "no pixel changed";
    const auto where = [](QRect r) {
        return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
               std::to_string(r.height());
    };
    if (box.left() > kNearEdge || box.top() > kNearEdge || box.right() < a.width() - 1 - kNearEdge ||
        box.bottom() < a.height() - 1 - kNearEdge)
        return ::testing::AssertionFailure() << "the changed pixels span " << where(box) << ", not near the edge of "
                                             << a.width() << "x" << a.height();

    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const bool onEdge = x == box.left() || x == box.right() || y == box.top() || y == box.bottom();
            if (differs(x, y) && !onEdge)
                return ::testing::AssertionFailure() << "pixel " << x << "," << y << " changed inside " << where(box);
        }

    // Along each side, changed and unchanged pixels take turns from one corner to the other.
    const auto dotted = [&](QPoint from, QPoint step, int length) {
        bool previous = !differs(from.x(), from.y());
        for (int i = 0; i < length; ++i) {
            const QPoint p = from + step * i;
            if (differs(p.x(), p.y()) == previous)
                return false;
            previous = !previous;
        }
        return true;
    };
    if (!dotted(box.topLeft(), {1, 0}, box.width()) || !dotted(box.bottomLeft(), {1, 0}, box.width()) ||
        !dotted(box.topLeft(), {0, 1}, box.height()) || !dotted(box.topRight(), {0, 1}, box.height()))
        return ::testing::AssertionFailure() << "the rectangle " << where(box) << " is not dotted every other pixel";
    return ::testing::AssertionSuccess();
}

} // namespace focustest
