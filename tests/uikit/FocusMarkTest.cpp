// The focus mark of an owner-drawn button, reached the way a keyboard user reaches it.
#include "FocusMark.h"
#include "FocusMarkCheck.h"
#include "StyleButton.h"

#include "Dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace {
constexpr int IDC_FIELD = 310;
constexpr int IDC_FIRST = 311;
constexpr int IDC_SECOND = 312;
// The tests walk with Tab from the field to the first button and on to the second, and back with
// Backtab, so they depend on this order.
constexpr DialogControl kControls[] = {
    {IDC_FIELD, ControlKind::Edit, "", {10, 10, 60, 12}, WS_VISIBLE | WS_TABSTOP | WS_BORDER},
    {IDC_FIRST, ControlKind::OwnerDrawButton, "First", {10, 30, 40, 20}, WS_VISIBLE | WS_TABSTOP},
    {IDC_SECOND, ControlKind::OwnerDrawButton, "Second", {60, 30, 40, 20}, WS_VISIBLE | WS_TABSTOP},
};
constexpr DialogTemplate kTemplate{601, {120, 60}, "MS Shell Dlg", 8, WS_POPUP | WS_VISIBLE, 0, kControls, "uikittest"};

// Counts the commands of the two buttons.
class CountingDialog : public CDialog {
public:
    CountingDialog() : CDialog(kTemplate)
    {
        MapCommand(IDC_FIRST, [this] { ++firstCommands; });
        MapCommand(IDC_SECOND, [this] { ++secondCommands; });
    }
    int firstCommands = 0;
    int secondCommands = 0;
};

// Two buttons with picture 1 as their face, behind an edit field, in an active window.
class FocusMarkTest : public ::testing::Test {
protected:
    // Leaves the focus on the edit field with both buttons unmarked, so the first Tab of a test
    // lands on the first button. The dialog has to be created before its controls can be attached.
    void SetUp() override
    {
        ASSERT_TRUE(m_dialog.Create());
        m_dialog.activateWindow();
        // A widget reports hasFocus() only in the active window; without this wait the focus
        // checks could run too early.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_dialog));
        for (auto [button, id] : {std::pair{&m_first, IDC_FIRST}, std::pair{&m_second, IDC_SECOND}}) {
            button->Attach(m_dialog.GetDlgItem(id));
            const QRect client = button->GetClientRect();
            // The look is one pixel narrower and lower than the client area, so a 60 x 30 button
            // would get a 59 x 29 stack.
            uikit::LayerStack face(QRect(0, 0, client.width() - 1, client.height() - 1));
            face.AddImage("uikittest", 1);
            button->SetNormalLook(uikit::LayerStack::Merge(uikit::LayerStack::ButtonBase(face.Rect(), 0), face));
        }
        field()->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(field()->hasFocus());
    }

    QWidget *field() const { return m_dialog.GetDlgItem(IDC_FIELD); }
    // Grabs what the widget itself paints, which lets a test compare it with Render(), the picture
    // made without going through the widget.
    static QImage Picture(const StyleButton &button) { return button.GetSafeHwnd()->grab().toImage(); }
    static void Tab(Qt::Key key = Qt::Key_Tab)
    {
        // The key goes to the widget that has the focus at that moment, so one must have it.
        // Backtab carries Shift, as it does from a real keyboard.
        QTest::keyClick(QApplication::focusWidget(), key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    }

    // Declared before the buttons, so it is destroyed after them and they never outlive the window
    // they are attached to.
    CountingDialog m_dialog;
    StyleButton m_first;
    StyleButton m_second;
};

TEST_F(FocusMarkTest, TabBringsADottedRectangleInsideTheEdgeAndTakesItAwayWhenTheFocusMovesOn)
{
    // Both pictures are taken while the field has the focus. They are the unmarked state that
    // every later step is compared with, exactly where no mark may remain.
    const QImage first = Picture(m_first);
    const QImage second = Picture(m_second);

    Tab();
    ASSERT_TRUE(m_first.GetSafeHwnd()->hasFocus());
    EXPECT_TRUE(focustest::IsFocusMark(first, Picture(m_first)));
    EXPECT_TRUE(focustest::IsFocusMark(first, m_first.Render())) << "what the button shows is what it paints";
    EXPECT_EQ(Picture(m_second), second);

    Tab();
    ASSERT_TRUE(m_second.GetSafeHwnd()->hasFocus());
    EXPECT_EQ(Picture(m_first), first);
    EXPECT_TRUE(focustest::IsFocusMark(second, Picture(m_second)));

    Tab(Qt::Key_Backtab);
    EXPECT_TRUE(focustest::IsFocusMark(first, Picture(m_first)));
    EXPECT_EQ(Picture(m_second), second);

    // Out of the buttons altogether: no mark anywhere.
    Tab(Qt::Key_Backtab);
    ASSERT_TRUE(field()->hasFocus());
    EXPECT_EQ(Picture(m_first), first);
    EXPECT_EQ(Picture(m_second), second);
}

TEST_F(FocusMarkTest, FocusNotFromTheKeyboardShowsNoMarkUntilTheNextTab)
{
    const QImage first = Picture(m_first);
    const QImage second = Picture(m_second);
    for (const Qt::FocusReason reason : {Qt::MouseFocusReason, Qt::OtherFocusReason}) {
        SCOPED_TRACE(reason);
        // Tab moves the focus to the second button at the end of each pass, so this call really
        // moves it back in the second pass too.
        m_first.GetSafeHwnd()->setFocus(reason);
        ASSERT_TRUE(m_first.GetSafeHwnd()->hasFocus());
        EXPECT_EQ(Picture(m_first), first);
        Tab();
        // The mark is looked for on the second button, because that is where Tab has taken the
        // focus from the first.
        EXPECT_TRUE(focustest::IsFocusMark(second, Picture(m_second)));
    }
}

TEST_F(FocusMarkTest, MarkStaysWhileTheWindowIsAwayAndBack)
{
    const QImage first = Picture(m_first);
    Tab();
    // What a window manager sends when the window loses the focus and gets it back.
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    // Sent straight to the button, so the application's focus does not move. The returning focus
    // has a reason other than Tab, yet the mark that Tab brought must still be there.
    QApplication::sendEvent(m_first.GetSafeHwnd(), &out);
    QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(m_first.GetSafeHwnd(), &in);
    EXPECT_TRUE(focustest::IsFocusMark(first, Picture(m_first)));
}

TEST_F(FocusMarkTest, SpaceAndEnterOnAFocusedButtonRunItsCommandLikeAClick)
{
    struct Case {
        Qt::Key key;
        const char *name;
    };
    for (const Case &c : {Case{Qt::Key_Space, "Space"}, Case{Qt::Key_Return, "Return"}, Case{Qt::Key_Enter, "Enter"}}) {
        SCOPED_TRACE(c.name);
        // Each key starts again from the field with both counters at zero, so two Tabs reach the
        // second button and one press must count exactly once.
        field()->setFocus(Qt::MouseFocusReason);
        m_dialog.firstCommands = m_dialog.secondCommands = 0;
        Tab();
        Tab();
        // The second button is used so that a key press going to the first button by mistake would
        // show in firstCommands.
        ASSERT_TRUE(m_second.GetSafeHwnd()->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), c.key,
                        c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(m_dialog.secondCommands, 1);
        EXPECT_EQ(m_dialog.firstCommands, 0);
    }
}

// Inverting a premultiplied pixel twice gives it back, and the result is premultiplied too.
TEST(FocusMarkDots, InvertingEveryPremultipliedPixelTwiceGivesItBack)
{
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    // The row is the alpha and the column the colour value, each channel capped at alpha to keep
    // the pixel premultiplied. At column 200, row 100 the pixel is (100, 55, 100, 100).
    for (int alpha = 0; alpha < 256; ++alpha)
        for (int c = 0; c < 256; ++c)
            image.setPixel(c, alpha,
                           qRgba(std::min(c, alpha), std::min(255 - c, alpha), std::min(c / 2, alpha), alpha));
    const QImage original = image;
    // A mark over the whole picture touches its outermost ring: grow the client rectangle so.
    const QRect client = image.rect().adjusted(-uikit::kFocusMarkInset, -uikit::kFocusMarkInset, uikit::kFocusMarkInset,
                                               uikit::kFocusMarkInset);
    uikit::DrawFocusMark(image, client);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const QRgb p = image.pixel(x, y);
            // A premultiplied channel may not exceed its alpha. Inverting against 255 would break
            // this: at alpha 100 a channel of 30 would become 225, while 100 - 30 = 70 stays in
            // range.
            ASSERT_LE(std::max({qRed(p), qGreen(p), qBlue(p)}), qAlpha(p)) << x << "," << y;
            ASSERT_EQ(qAlpha(p), qAlpha(original.pixel(x, y)));
        }
    // The bottom row is opaque: its dots (x + 255 even) are the colours' complements.
    EXPECT_EQ(image.pixel(1, 255), qRgba(254, 1, 255, 255));
    // 2 + 255 is odd, so this pixel is a gap between two dots and keeps its colour.
    EXPECT_EQ(image.pixel(2, 255), original.pixel(2, 255));
    uikit::DrawFocusMark(image, client);
    // The second call must hit the same dots as the first, so the mark can be removed by drawing
    // it again.
    EXPECT_EQ(image, original);
}
} // namespace
