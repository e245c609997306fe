// The dialog's look, read back from the pixels of the offscreen window.
#include "Eth2SetupFixture.h"

#include <QAbstractButton>

namespace {

// Full opacity is required too, so a transparent pixel with zero colour does not count as black.
bool IsBlack(QRgb pixel)
{
    return qAlpha(pixel) == 255 && qRed(pixel) == 0 && qGreen(pixel) == 0 && qBlue(pixel) == 0;
}

// A brightness threshold only: white passes, and the channels need not be equal.
bool IsPanelGrey(QRgb pixel)
{
    return qRed(pixel) >= 225 && qGreen(pixel) >= 225 && qBlue(pixel) >= 225;
}

class Eth2SetupSkinTest : public Eth2SetupTest {
protected:
    // The picture is taken once, as the dialog opens; changes a test makes later do not show in
    // it.
    void SetUp() override
    {
        Eth2SetupTest::SetUp();
        dialog = OpenDialog();
        screenshot = dialog->grab().toImage();
        width = screenshot.width();
        height = screenshot.height();
    }

    std::unique_ptr<CEth2_SetUp> dialog;
    QImage screenshot;
    int width = 0;
    int height = 0;
};

TEST_F(Eth2SetupSkinTest, FrameIsOneBlackPixelAroundWithTheBackgroundStartingAtColumnTwo)
{
    // Equal sizes mean one image pixel per dialog pixel, which the coordinates below rely on.
    ASSERT_EQ(screenshot.size(), dialog->size());
    for (const QPoint point : {QPoint(0, 0), QPoint(width - 1, 0), QPoint(0, height - 1), QPoint(width - 1, height - 1),
                               QPoint(1, height / 2), QPoint(width / 2, 0), QPoint(width / 2, height - 1)})
        EXPECT_TRUE(IsBlack(screenshot.pixel(point))) << point.x() << "," << point.y();
    // Column 1 was still black at this height, so the background begins exactly here.
    EXPECT_FALSE(IsBlack(screenshot.pixel(2, height / 2)));
}

TEST_F(Eth2SetupSkinTest, PanelLiesSevenPixelsInFromTheSidesAndElevenFromTheTop)
{
    // Above the list and right of it, no control covers the panel's edges.
    const int y = height / 2;
    // Each pair of points brackets an edge rather than pinning it. With the panel 7 pixels in,
    // width - 10 lies on it and width - 4 outside; from the top, 13 lies on it and 9 above.
    EXPECT_TRUE(IsPanelGrey(screenshot.pixel(width - 10, y)));
    EXPECT_FALSE(IsPanelGrey(screenshot.pixel(width - 4, y)));
    const int x = width / 2;
    EXPECT_TRUE(IsPanelGrey(screenshot.pixel(x, 13)));
    EXPECT_FALSE(IsPanelGrey(screenshot.pixel(x, 9)));
    EXPECT_TRUE(IsPanelGrey(screenshot.pixel(x, height - 14)));
    EXPECT_FALSE(IsPanelGrey(screenshot.pixel(x, height - 9)));
}

TEST_F(Eth2SetupSkinTest, PressedButtonShowsItsFaceOnePixelRightAndDown)
{
    StyleButton &button = dialog->m_btnSearch;
    const QImage normal = button.Render();
    // Pressed without a release, so that the button holds its pressed look while it is rendered.
    QTest::mousePress(button.GetSafeHwnd(), Qt::LeftButton);
    ASSERT_EQ(button.CurrentLook(), StyleButton::Look::Pressed);
    const QImage pressed = button.Render();
    QTest::mouseRelease(button.GetSafeHwnd(), Qt::LeftButton);

    ASSERT_EQ(normal.size(), pressed.size());
    int differing = 0;
    // Pixel (x, y) of the normal face is compared with (x + 1, y + 1) of the pressed one. The
    // bounds leave out the pressed picture's last row and column: at a width of 10, x ends at 7
    // and the pressed column at 8.
    for (int y = 0; y + 2 < normal.height(); ++y)
        for (int x = 0; x + 2 < normal.width(); ++x)
            differing += normal.pixel(x, y) != pressed.pixel(x + 1, y + 1);
    EXPECT_EQ(differing, 0);
    // A face of one colour would match itself under any shift, so the pictures must also differ as
    // a whole.
    EXPECT_NE(normal, pressed);
}

TEST_F(Eth2SetupSkinTest, HoveringChangesNothingThatCanBeSeen)
{
    StyleButton &button = dialog->m_btnExit;
    const QImage normal = button.Render();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(button.GetSafeHwnd(), &enter);
    // Shows that the event was taken in; otherwise equal pictures could simply mean that nothing
    // happened.
    ASSERT_EQ(button.CurrentLook(), StyleButton::Look::Hot);
    EXPECT_EQ(button.Render(), normal);
}

TEST_F(Eth2SetupSkinTest, ChangeSettingLooksTheSameEnabledOrNot)
{
    ASSERT_FALSE(dialog->m_btnChange.IsWindowEnabled());
    const QImage disabled = dialog->m_btnChange.Render();
    // Enabled directly, without a row click, so only the enabled state differs between the two
    // pictures.
    dialog->m_btnChange.EnableWindow(TRUE);
    EXPECT_EQ(dialog->m_btnChange.Render(), disabled);
}

TEST_F(Eth2SetupSkinTest, LaunchBrowserStartsGrey)
{
    const QImage face = dialog->m_btnBrowser.Render();
    const QRgb middle = face.pixel(face.width() / 2, face.height() / 2);
    // Equal red, green and blue make a grey. The search button must differ at the same
    // coordinates, so the grey is not shared by both buttons.
    EXPECT_EQ(qRed(middle), qGreen(middle));
    EXPECT_EQ(qGreen(middle), qBlue(middle));
    EXPECT_FALSE(dialog->m_btnSearch.Render().pixel(face.width() / 2, face.height() / 2) == middle);
}

// Each caption picture sits one pixel right and down of its hidden static.
TEST_F(Eth2SetupSkinTest, CaptionStacksStartOneInsideTheirStatics)
{
    ASSERT_EQ(dialog->m_bgStyle.StackCount(), 9u);
    const CStatic *captions[] = {&dialog->m_stNetwork, &dialog->m_stIp,   &dialog->m_stSubnet,
                                 &dialog->m_stGateway, &dialog->m_stPort, &dialog->m_stDhcp};
    // The six captions are stacks 3 to 8, in the order of the array above.
    for (std::size_t i = 0; i < 6; ++i) {
        const QRect stack = dialog->m_bgStyle.Stack(3 + i).Rect();
        // The static's rectangle is in screen coordinates and the stack's in client ones, so it is
        // converted before comparing.
        const QPoint corner = dialog->ScreenToClient(captions[i]->GetWindowRect()).topLeft();
        EXPECT_EQ(stack.topLeft(), corner + QPoint(1, 1)) << i;
        // Each stack reaches to one pixel short of the right and bottom sides. In a dialog 500
        // wide, a stack starting at 40 is 459 wide.
        EXPECT_EQ(stack.left() + stack.width(), width - 1) << i;
        EXPECT_EQ(stack.top() + stack.height(), height - 1) << i;
    }
}

} // namespace
