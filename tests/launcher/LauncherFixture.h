#pragma once
// The launcher's main dialog on the offscreen platform, its tasks bound to the stand-in libraries.

#include "AboutDlg.h"
#include "ORVIK100SetDlg.h"
#include "TaskCalls.h"
#include "TaskRecorder.h"

#include <QAbstractButton>
#include <QEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

// The stand-in libraries, bound once for the whole test program.
const TaskEntries &TestTaskEntries();

class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    [[nodiscard]] QAbstractButton *Button(int id) const;
    void Click(int id) const;
    // Scripts what Harnel or Wicken returns next and starts it.
    void ReturnReady(int buttonId, const char *library, std::uint8_t ready) const;

    std::unique_ptr<CORVIK100SetDlg> m_dialog;
};

// What an About box showed while `action` ran, or nothing when none opened. `inside` runs while
// the box is open; the box is then closed with OK.
struct AboutSeen {
    QString versionLine;
    QString maker;
    QString link;
};
std::optional<AboutSeen> AboutOpenedBy(const std::function<void()> &action,
                                       const std::function<void(CAboutDlg &)> &inside = {});

// Mouse events straight to a widget (QTest's move carries no button state).
void SendMouse(QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons);
