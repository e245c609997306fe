#pragma once
// Task dialogs talk to the printer beside the window: a test that pressed a button waits for that
// work to end, with the window's events running meanwhile, as a user would.

#include "Dialog.h"
#include "TaskStyleDialog.h"

#include <QElapsedTimer>
#include <QTest>

inline void WaitForTaskWork(const CDialog &dialog, int limitMs = 90'000)
{
    const auto *task = dynamic_cast<const TaskStyleDialog *>(&dialog);
    QElapsedTimer waited;
    waited.start();
    while (task != nullptr && task->IsWorking() && waited.elapsed() < limitMs)
        QTest::qWait(5);
}

// A click on the control `id`, then the work it started.
inline void PressAndWait(CDialog &dialog, int id)
{
    QTest::mouseClick(dialog.GetDlgItem(id), Qt::LeftButton);
    WaitForTaskWork(dialog);
}
