/*
 * Checks a skinned dialog's caption: which buttons the flags bind, what each click sends, what
 * initialisation records, and how the buttons are drawn. The derived dialog passes its flags to
 * the base during initialisation and logs system commands before handing them on, so tests see
 * both the command and its effect. The drawing tests compare rendered button pixels with the
 * dialog surface behind them, and follow the cached renderings through a frame change and the next
 * erase.
 */
#include "StyleDialog.h"
#include "ModalRun.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {
constexpr DialogControl kCaptionControls[] = {
    {1007, ControlKind::PushButton, "M", {100, 4, 20, 15}, WS_VISIBLE | WS_TABSTOP},
    {1008, ControlKind::PushButton, "E", {142, 4, 20, 15}, WS_VISIBLE | WS_TABSTOP},
    {1017, ControlKind::PushButton, "?", {121, 4, 20, 15}, WS_VISIBLE | WS_TABSTOP},
};
// The maximise box in the template must not survive the base's initialisation.
constexpr DialogTemplate kTemplate{700,
                                   {170, 80},
                                   "MS Shell Dlg",
                                   9,
                                   WS_POPUP | WS_VISIBLE | WS_SYSMENU | WS_MAXIMIZEBOX,
                                   WS_EX_APPWINDOW,
                                   kCaptionControls,
                                   "skintest"};

// The flags come in through the constructor but are handed over only in OnInitDialog, so each test
// can pick its buttons before calling Create or running the dialog.
class CaptionDialog : public StyleDialog {
public:
    explicit CaptionDialog(std::uint32_t flags) : StyleDialog(kTemplate), m_flags(flags) {}

    BOOL OnInitDialog() override
    {
        // Flags and title must both be in place before the base call, which binds the buttons and
        // sets the window text from them.
        m_captionFlags = m_flags;
        m_strTitle = "Skin Test";
        return StyleDialog::OnInitDialog();
    }
    void OnSysCommand(UINT nID, long lParam) override
    {
        // Logged before the base acts, so the entry is there whatever the command does to the
        // dialog.
        sysCommands.emplace_back(nID, lParam);
        StyleDialog::OnSysCommand(nID, lParam);
    }

    std::vector<std::pair<UINT, long>> sysCommands;

private:
    std::uint32_t m_flags;
};

// Gives null for a button that was not bound, which the flag tests use as their sign. Other
// callers need a dialog whose flags include the button.
QAbstractButton *buttonOf(const StyleButton &button)
{
    return qobject_cast<QAbstractButton *>(button.GetSafeHwnd());
}

class CaptionFlagsTest : public ::testing::TestWithParam<std::uint32_t> {};

// Each line compares bound with flagged, so a missing button and an unwanted one both fail.
TEST_P(CaptionFlagsTest, OnlyTheFlaggedCaptionButtonsAreBound)
{
    CaptionDialog dialog(GetParam());
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(buttonOf(dialog.m_btnClose) != nullptr, (GetParam() & CAPTION_CLOSE) != 0);
    EXPECT_EQ(buttonOf(dialog.m_btnMinimize) != nullptr, (GetParam() & CAPTION_MINIMIZE) != 0);
    EXPECT_EQ(buttonOf(dialog.m_btnHelp) != nullptr, (GetParam() & CAPTION_HELP) != 0);
    if (GetParam() & CAPTION_CLOSE) {
        EXPECT_EQ(dialog.m_btnClose.GetDlgCtrlID(), 1008);
    }
}

// No flag, each bit alone, then 14 = 2 + 4 + 8, all three together. The generator names the cases
// Flags0 to Flags14, so a failure tells which value it was.
INSTANTIATE_TEST_SUITE_P(Flags, CaptionFlagsTest, ::testing::Values(0u, 2u, 4u, 8u, 14u),
                         [](const auto &info) { return "Flags" + std::to_string(info.param); });

TEST(StyleDialog, CloseButtonEndsLikeEscape)
{
    CaptionDialog byButton(14);
    // The click runs inside the modal run, and its result is the dialog's end code. The Escape run
    // gets a fresh dialog, as this one has already ended.
    EXPECT_EQ(runModal(byButton, [&] { QTest::mouseClick(buttonOf(byButton.m_btnClose), Qt::LeftButton); }), IDCANCEL);
    CaptionDialog byKey(14);
    EXPECT_EQ(runModal(byKey, [&] { QTest::keyClick(&byKey, Qt::Key_Escape); }), IDCANCEL);
}

TEST(StyleDialog, MinimiseButtonMinimisesWithoutAMinimiseBox)
{
    CaptionDialog dialog(14);
    ASSERT_TRUE(dialog.Create());
    // A precondition: with a minimise box in the style, the test would not show that the button
    // works without one.
    ASSERT_FALSE(dialog.GetStyle() & WS_MINIMIZEBOX);
    QTest::mouseClick(buttonOf(dialog.m_btnMinimize), Qt::LeftButton);
    EXPECT_TRUE(dialog.isMinimized());
}

TEST(StyleDialog, HelpButtonSendsSystemCommand16)
{
    CaptionDialog dialog(14);
    ASSERT_TRUE(dialog.Create());
    QTest::mouseClick(buttonOf(dialog.m_btnHelp), Qt::LeftButton);
    // Comparing the whole list also proves that the click sent nothing else.
    EXPECT_EQ(dialog.sysCommands, (std::vector<std::pair<UINT, long>>{{16, 0}}));
    EXPECT_TRUE(dialog.isVisible()) << "without a handler of its own the dialog ignores it";
}

TEST(StyleDialog, InitialisationRecordsGeometryTitleAndRemovesMaximise)
{
    CaptionDialog dialog(0);
    ASSERT_TRUE(dialog.Create());
    // 170 x 80 dialog units at 9 points: 297.5 -> 298, 150.
    EXPECT_EQ(dialog.m_rcWindow, QRect(0, 0, 298, 150));
    EXPECT_EQ(dialog.m_rcClient, QRect(0, 0, 298, 150));
    EXPECT_EQ(dialog.GetWindowText(), "Skin Test");
    EXPECT_FALSE(dialog.GetStyle() & WS_MAXIMIZEBOX);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
    // Sent directly, as there is no button for it: removing the box must also stop the command
    // itself from maximising.
    dialog.SendSysCommand(SC_MAXIMIZE, 0);
    EXPECT_FALSE(dialog.isMaximized());
}

class CaptionLookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dialog.Create());
        // The first paint has to be over before the tests start, because its erase clears the
        // refresh mark that one of them checks.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_dialog));
    }
    // Takes a point relative to the close button and reads the dialog surface behind it, which is
    // what a see-through pixel of the button should show.
    QRgb surfaceAt(QPoint at) const { return m_dialog.Surface().pixel(buttonOf(m_dialog.m_btnClose)->pos() + at); }

    CaptionDialog m_dialog{14};
};

TEST_F(CaptionLookTest, LooksComeFromTheOneImage)
{
    StyleButton &close = m_dialog.m_btnClose;
    QImage shown = close.Render();
    EXPECT_EQ(shown.pixel(1, 1), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(0, 0), surfaceAt({0, 0}));
    // The button is 20 units wide, at 1.75 pixels a unit 35 pixels, so column 30 is the first one
    // past the image. Seeing the surface there shows that the image is not stretched.
    EXPECT_EQ(shown.pixel(30, 1), surfaceAt({30, 1})) << "the 30 x 25 image keeps its size";

    // Pressed, the picture moves one pixel right and down: the black pixel of (1, 1) is now at (2,
    // 2), and the surface shows where it was.
    buttonOf(close)->setDown(true);
    shown = close.Render();
    EXPECT_EQ(shown.pixel(1, 1), surfaceAt({1, 1}));
    EXPECT_EQ(shown.pixel(2, 2), qRgb(0, 0, 0));
    buttonOf(close)->setDown(false);

    QEvent enter(QEvent::Enter);
    // The event is delivered directly and at once, so the real pointer's position plays no part.
    QApplication::sendEvent(buttonOf(close), &enter);
    EXPECT_EQ(close.Render().pixel(1, 1), qRgb(13, 13, 13)) << "a black pixel under the pointer";
}

TEST_F(CaptionLookTest, EraseMarksTheCaptionLooksOnceAfterEachFrameChange)
{
    const Style &normal = m_dialog.m_btnClose.LookStyle(StyleButton::Look::Normal);
    const QSize size = buttonOf(m_dialog.m_btnClose)->size();
    EXPECT_EQ(m_dialog.m_bRefresh, 0) << "the first paint's erase cleared it";
    // Rendering fills the cache for this size. Without that the last check would pass even if the
    // erase dropped nothing.
    ASSERT_FALSE(m_dialog.m_btnClose.Render().isNull());
    ASSERT_TRUE(normal.Stack(0).HasRenderingFor(size));

    // No style bit changes; the frame-change flag alone sets the mark.
    m_dialog.ModifyStyle(0, 0, SWP_FRAMECHANGED);
    EXPECT_EQ(m_dialog.m_bRefresh, 1);
    QImage surface(m_dialog.size(), QImage::Format_ARGB32_Premultiplied);
    // Called directly on a surface of the test's own, so the outcome does not wait for a paint
    // event. The erase drops the cached rendering and clears the mark, so later erases leave the
    // cache alone until the next frame change.
    m_dialog.OnEraseBkgnd(surface);
    EXPECT_EQ(m_dialog.m_bRefresh, 0);
    EXPECT_FALSE(normal.Stack(0).HasRenderingFor(size));
}
} // namespace
