#pragma once

#include <QCoreApplication>
#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QWindow>

// Presses the left button at `from` (widget coordinates), moves to `to` and lets go there. The
// events enter through the window, which hands them to whatever lies under the pointer, a control
// or the widget's own surface. The pointer stays where it was moved to while the window moves.
inline void DragThroughWindow(QWidget *widget, QPoint from, QPoint to)
{
    QWindow *window = widget->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    const QPoint pointer = widget->mapToGlobal(to);
    QTest::mouseMove(window, to);
    QTest::mouseRelease(window, Qt::LeftButton, {}, widget->mapFromGlobal(pointer));
    QCoreApplication::processEvents();
}
