/*
 * Checks which look an owner-drawn StyleButton shows and what pixels that look gives. The fixture
 * attaches the button to a real dialog and sets only the normal look. The tests then change the
 * button's state through Qt or the wrapper's own calls and compare single pixels of Render() or of
 * a widget grab. The picture's red top-left pixel serves as the probe: its colour tells the effect
 * applied and its place tells the shift.
 */
#include "StyleButton.h"
#include "Dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {
constexpr int IDC_TILE = 300;
constexpr DialogControl kControls[] = {
    {IDC_TILE, ControlKind::OwnerDrawButton, "Tile", {10, 10, 40, 20}, WS_VISIBLE | WS_TABSTOP},
};
constexpr DialogTemplate kTemplate{600, {80, 50}, "MS Shell Dlg", 8, WS_POPUP | WS_VISIBLE, 0, kControls, "uikittest"};

const QRgb kRed = qRgb(255, 0, 0);
// 0.3 * 255 = 76.5, rounded to 77 in all three channels.
const QRgb kGreyRed = qRgb(77, 77, 77);    // greyscale of red
// Red is already full and stays at 255; the two zero channels become 0.05 * 255 = 12.75, rounded
// to 13.
const QRgb kBrightRed = qRgb(255, 13, 13); // brighten of red

// A dialog with one owner-drawn button whose normal look is picture 1 (4 x 3, red top-left pixel)
// in the kit's button stack.
class StyleButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dialog.Create());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_dialog));
        m_button.Attach(m_dialog.GetDlgItem(IDC_TILE));
        const QRect client = m_button.GetClientRect();
        // Kept as a member because the hot look test builds a second look from the same layers.
        m_normal = uikit::LayerStack(QRect(0, 0, client.width() - 1, client.height() - 1));
        m_normal.AddImage("uikittest", 1);
        m_button.SetNormalLook(uikit::LayerStack::Merge(uikit::LayerStack::ButtonBase(m_normal.Rect(), 0), m_normal));
    }

    QAbstractButton *button() const { return qobject_cast<QAbstractButton *>(m_button.GetSafeHwnd()); }
    // The surface is in dialog coordinates, so the button's position is added to a point given in
    // the button's own.
    QRgb surfaceUnderButton(QPoint at) const { return m_dialog.Surface().pixel(button()->pos() + at); }
    void sendToButton(QEvent::Type type, Qt::MouseButtons buttons)
    {
        // Any point inside the button would do, but press and release must both fall inside it to
        // make a click.
        const QPointF local(5, 5);
        QMouseEvent event(type, local, button()->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(button(), &event);
    }

    CDialog m_dialog{kTemplate};
    StyleButton m_button;
    uikit::LayerStack m_normal{QRect()};
};

TEST_F(StyleButtonTest, NormalLookShowsTheImageOverTheDialogSurface)
{
    const QImage shown = m_button.Render();
    EXPECT_EQ(m_button.CurrentLook(), StyleButton::Look::Normal);
    EXPECT_EQ(shown.pixel(0, 0), kRed);
    // The picture covers only 4 x 3 pixels and the button base is transparent, so nothing is drawn
    // at (10, 10).
    EXPECT_EQ(shown.pixel(10, 10), surfaceUnderButton({10, 10})) << "transparent parts show the dialog";
}

TEST_F(StyleButtonTest, PressedShiftsTheImageOnePixelRightAndDown)
{
    button()->setDown(true);
    const QImage shown = m_button.Render();
    EXPECT_EQ(m_button.CurrentLook(), StyleButton::Look::Pressed);
    EXPECT_EQ(shown.pixel(1, 1), kRed);
    // The shift leaves the first row and column without picture pixels, so the dialog shows
    // through there.
    EXPECT_EQ(shown.pixel(0, 0), surfaceUnderButton({0, 0}));
}

TEST_F(StyleButtonTest, DisabledLookFlagWinsOverTheWindowState)
{
    // Pixel (0, 0) tests two things at once: it must be grey, and it must be painted at all, which
    // the one-pixel shift of the pressed look would prevent.
    m_button.SetDisabledLookFlag(TRUE);
    button()->setDown(true);
    EXPECT_EQ(m_button.Render().pixel(0, 0), kGreyRed) << "flag set, window enabled and pressed";

    m_button.SetDisabledLookFlag(FALSE);
    button()->setDown(false);
    m_button.EnableWindow(FALSE);
    EXPECT_EQ(m_button.Render().pixel(0, 0), kRed) << "flag clear, window disabled";
    EXPECT_TRUE(m_button.GetDisabledLookFlag() == FALSE);
}

TEST_F(StyleButtonTest, PointerOverShowsTheHotLookUntilALaterHotLookReplacesIt)
{
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(button(), &enter);
    EXPECT_EQ(m_button.CurrentLook(), StyleButton::Look::Hot);
    // No hot look has been set yet, so the button shows its normal look brightened.
    EXPECT_EQ(m_button.Render().pixel(0, 0), kBrightRed);

    // Same layers as the normal look, so plain red instead of bright red shows that this look took
    // over while the pointer was still on the button.
    m_button.SetHotLook(uikit::LayerStack::Merge(uikit::LayerStack::ButtonBase(m_normal.Rect(), 0), m_normal));
    EXPECT_EQ(m_button.Render().pixel(0, 0), kRed);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button(), &leave);
    EXPECT_EQ(m_button.CurrentLook(), StyleButton::Look::Normal);
}

TEST_F(StyleButtonTest, DoubleClickCountsAsAClick)
{
    QSignalSpy clicks(button(), &QAbstractButton::clicked);
    // Qt delivers the second press of a double click as MouseButtonDblClick in place of a press.
    // Each of the two releases must complete a click, hence the count of 2.
    sendToButton(QEvent::MouseButtonPress, Qt::LeftButton);
    sendToButton(QEvent::MouseButtonRelease, Qt::NoButton);
    sendToButton(QEvent::MouseButtonDblClick, Qt::LeftButton);
    sendToButton(QEvent::MouseButtonRelease, Qt::NoButton);
    EXPECT_EQ(clicks.count(), 2);
}

TEST_F(StyleButtonTest, PaintingGoesThroughTheLooks)
{
    m_button.SetDisabledLookFlag(TRUE);
    // Goes through the widget's own painting instead of calling Render() directly.
    const QImage grabbed = button()->grab().toImage();
    EXPECT_EQ(grabbed.pixel(0, 0), kGreyRed);
}
} // namespace
