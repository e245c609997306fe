// The caption buttons of a skinned dialog with the keyboard: the focus mark over their
// pictures, and Space doing what a click does.
#include "FocusMarkCheck.h"
#include "StyleDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// The order here sets the tab order, not the position: Tab goes from minimise to close to help,
// though help sits between the other two on screen.
constexpr DialogControl kControls[] = {
    {IDC_CAPTION_MINIMIZE, ControlKind::PushButton, "M", {100, 4, 20, 15}, WS_VISIBLE | WS_TABSTOP},
    {IDC_CAPTION_CLOSE, ControlKind::PushButton, "E", {142, 4, 20, 15}, WS_VISIBLE | WS_TABSTOP},
    {IDC_CAPTION_HELP, ControlKind::PushButton, "?", {121, 4, 20, 15}, WS_VISIBLE | WS_TABSTOP},
};
constexpr DialogTemplate kTemplate{701, {170, 80}, "MS Shell Dlg", 9, WS_POPUP | WS_VISIBLE | WS_SYSMENU,
                                   0,   kControls, "skintest"};

// Counts what the buttons trigger, so a key press can be checked by its effect.
class CaptionDialog : public StyleDialog {
public:
    CaptionDialog() : StyleDialog(kTemplate) {}
    BOOL OnInitDialog() override
    {
        // The flags must be set before the base initialises, as it binds only the buttons they
        // name.
        m_captionFlags = CAPTION_CLOSE | CAPTION_MINIMIZE | CAPTION_HELP;
        return StyleDialog::OnInitDialog();
    }
    void OnSysCommand(UINT nID, long lParam) override
    {
        if (nID == SC_CAPTION_HELP)
            ++helpCommands;
        StyleDialog::OnSysCommand(nID, lParam);
    }
    // Does not call the base, so the dialog stays open and the test can go on tabbing after a
    // cancel.
    void OnCancel() override { ++cancels; }

    int helpCommands = 0;
    int cancels = 0;
};

class CaptionFocusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dialog.Create());
        m_dialog.activateWindow();
        // Keyboard focus needs an active window; without this wait the focus checks could run too
        // early.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_dialog));
    }
    static QImage Picture(const StyleButton &button) { return button.GetSafeHwnd()->grab().toImage(); }

    CaptionDialog m_dialog;
};

TEST_F(CaptionFocusTest, EachCaptionButtonTabbedToShowsTheMarkOverItsPictureAlone)
{
    StyleButton *const buttons[] = {&m_dialog.m_btnMinimize, &m_dialog.m_btnClose, &m_dialog.m_btnHelp};
    std::vector<QImage> plain;
    for (const StyleButton *button : buttons)
        plain.push_back(Picture(*button));

    // Help is last in the tab order, so the first Tab wraps round to minimise and the loop index
    // matches the focused button.
    m_dialog.m_btnHelp.GetSafeHwnd()->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(Picture(m_dialog.m_btnHelp), plain[2]) << "a click brings no mark";
    for (std::size_t focused = 0; focused < std::size(buttons); ++focused) {
        // The key goes to whichever widget has the focus now, as each round moves it on.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(buttons[focused]->GetSafeHwnd()->hasFocus()) << focused;
        // All the buttons are compared every round, which also shows that the mark leaves the
        // button focused before.
        for (std::size_t i = 0; i < std::size(buttons); ++i) {
            SCOPED_TRACE(buttons[i]->GetSafeHwnd()->objectName().toStdString());
            if (i == focused)
                EXPECT_TRUE(focustest::IsFocusMark(plain[i], Picture(*buttons[i])));
            else
                EXPECT_EQ(Picture(*buttons[i]), plain[i]);
        }
    }
}

TEST_F(CaptionFocusTest, SpaceOnATabbedCaptionButtonDoesWhatItsClickDoes)
{
    // Starting on minimise makes the first Tab land on close. Minimise itself is never pressed, as
    // that would put the window away.
    m_dialog.m_btnMinimize.GetSafeHwnd()->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(m_dialog.m_btnClose.GetSafeHwnd()->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(m_dialog.cancels, 1);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(m_dialog.m_btnHelp.GetSafeHwnd()->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(m_dialog.helpCommands, 1);
    // Still one: the second Space reached help and not close again.
    EXPECT_EQ(m_dialog.cancels, 1);
}
} // namespace
