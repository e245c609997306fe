/*
 * Drives the launcher window through system commands, a caption button, its system menu and
 * synthetic drags, then checks what the user would see. AboutOpenedBy is the common probe: it runs
 * an action and yields a value if the about box opened. Command number 16 ties the parameterised
 * cases to the menu item, which carries it as its data.
 */
#include "LauncherFixture.h"
#include "LauncherResources.h"

#include <QMenu>
#include <QTest>

#include <string>

namespace {
struct SysCommandCase {
    UINT command;
    bool opensAbout;
};

class SystemCommandTest : public LauncherTest, public ::testing::WithParamInterface<SysCommandCase> {};

TEST_P(SystemCommandTest, OnlyCommandsThatMaskTo16OpenTheAboutBox)
{
    const auto seen = AboutOpenedBy([&] { m_dialog->SendSysCommand(GetParam().command, 0); });
    EXPECT_EQ(seen.has_value(), GetParam().opensAbout);
    EXPECT_TRUE(m_dialog->isVisible());
}

// The low four bits of a command don't count: 31 & 0xFFF0 is 16 and opens the box, while 15 masks
// to 0 and 32 stays 32.
INSTANTIATE_TEST_SUITE_P(Commands, SystemCommandTest,
                         ::testing::Values(SysCommandCase{15, false}, SysCommandCase{16, true},
                                           SysCommandCase{31, true}, SysCommandCase{32, false}),
                         [](const auto &info) { return "Command" + std::to_string(info.param.command); });

using LauncherWindowTest = LauncherTest;

TEST_F(LauncherWindowTest, HelpCaptionButtonOpensTheAboutBox)
{
    const auto seen = AboutOpenedBy([&] { Click(IDC_CAPTION_HELP); });
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->versionLine, "ORVIK Tool, Ver 2.07");
}

TEST_F(LauncherWindowTest, SystemMenuEndsWithTheAboutItem)
{
    const QList<QAction *> actions = m_dialog->GetSystemMenu(FALSE)->menu()->actions();
    // Guards the size() - 2 index below, which needs a separator and an item.
    ASSERT_GE(actions.size(), 2);
    EXPECT_TRUE(actions[actions.size() - 2]->isSeparator());
    QAction *about = actions.back();
    EXPECT_EQ(about->text(), "ORVIK-100 Set 정보(&A)...");
    EXPECT_EQ(about->data().toUInt(), 16u);
    EXPECT_TRUE(AboutOpenedBy([&] { about->trigger(); }).has_value());
}

TEST_F(LauncherWindowTest, DraggingFromAnyPointOfTheSurfaceMovesTheWindow)
{
    m_dialog->move(100, 100);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dialog.get()));
    const QPoint start = m_dialog->pos();
    for (const QPoint from : {QPoint(300, 20), QPoint(10, 400), QPoint(620, 300)}) {
        SendMouse(m_dialog.get(), QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        SendMouse(m_dialog.get(), QEvent::MouseMove, from + QPoint(5, 7), Qt::NoButton, Qt::LeftButton);
        SendMouse(m_dialog.get(), QEvent::MouseButtonRelease, from + QPoint(5, 7), Qt::LeftButton, Qt::NoButton);
    }
    // Three drags of (5, 7) add up to (15, 21); a start point that ignored its drag would leave
    // the sum short.
    EXPECT_EQ(m_dialog->pos(), start + QPoint(15, 21));
}
} // namespace
