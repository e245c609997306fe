/*
 * Checks the launcher's look by grabbing the dialog or a single tile and comparing pixels. SetUp
 * waits for the window to be exposed before a test takes its first grab. Port set-up's scripted
 * answer, sent through ReturnReady, moves the tiles between locked and unlocked, and the tests
 * then read both the colours and the texts again. The last test paints a second dialog from the
 * build's decoded pictures and expects the same image as the first.
 */
#include "CaptionButtons.h"
#include "DecodedPictures.h"
#include "LauncherFixture.h"
#include "LauncherResources.h"
#include "ModuleImages.h"
#include "ModuleResources.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include <cstdlib>

namespace {
class LauncherSkinTest : public LauncherTest {
protected:
    void SetUp() override
    {
        LauncherTest::SetUp();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dialog.get()));
    }
    // RGB32 reads back with full alpha, so its pixels can be compared directly with qRgb values.
    [[nodiscard]] QImage Screenshot() const { return m_dialog->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    [[nodiscard]] QImage TileShot(int id) const
    {
        return Button(id)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The top edge of the first mark, in client coordinates, serves as the row where the title bar
    // ends and the texture starts.
    [[nodiscard]] int TitleBarBottom() const
    {
        return m_dialog->ScreenToClient(m_dialog->m_stcMarks[0].GetWindowRect()).top();
    }
};

// Allows a difference of one between neighbouring channels, for rounding: (100, 101, 102) passes,
// (100, 102, 102) does not.
bool IsGrey(QRgb pixel)
{
    return std::abs(qRed(pixel) - qGreen(pixel)) <= 1 && std::abs(qGreen(pixel) - qBlue(pixel)) <= 1;
}

// Stops at the first coloured pixel. An image without pixels counts as grey.
bool AllGrey(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!IsGrey(image.pixel(x, y)))
                return false;
        }
    }
    return true;
}

TEST_F(LauncherSkinTest, BlackFrameIsTwoPixelsOnTheLeftBelowTheTitleBarAndOneElsewhere)
{
    const QImage shot = Screenshot();
    const int W = shot.width();
    const int H = shot.height();
    const int T = TitleBarBottom();
    // The coordinates below count client pixels, so the test stops if the grab has another size,
    // as it would on a scaled screen.
    ASSERT_EQ(QSize(W, H), m_dialog->m_rcClient.size());
    const QRgb black = qRgb(0, 0, 0);
    for (int x = 0; x < W; ++x) {
        ASSERT_EQ(shot.pixel(x, 0), black) << x;
        ASSERT_EQ(shot.pixel(x, H - 1), black) << x;
    }
    for (int y = 0; y < H; ++y) {
        ASSERT_EQ(shot.pixel(0, y), black) << y;
        ASSERT_EQ(shot.pixel(W - 1, y), black) << y;
    }
    // Checks both directions: with T at 40, row 39 must not be black in this column and row 40
    // must be.
    for (int y = 1; y < H - 1; ++y)
        ASSERT_EQ(shot.pixel(1, y) == black, y >= T) << y; // the title bar starts at x 1, the texture at 2
    // Inside the frame: the title bar's light grey, then the dark texture.
    EXPECT_GT(qGray(shot.pixel(1, 1)), 180);
    EXPECT_GT(qGray(shot.pixel(W - 2, T - 1)), 180);
    // This is the first pixel right of the two-pixel frame. Not black shows that the frame has
    // ended, and below 60 that the light bar has.
    EXPECT_NE(shot.pixel(2, T), black);
    EXPECT_LT(qGray(shot.pixel(2, T)), 60);
    EXPECT_NE(shot.pixel(W - 2, H - 2), black);
}

// Lays the title picture over the grab at (16, 16). Opaque pixels must show the picture's own
// colour and fully transparent ones the bar's; partly transparent pixels are left out, since their
// blended colour matches neither.
TEST_F(LauncherSkinTest, TitleIsDrawnSixteenPixelsFromTheCorner)
{
    const QImage title = uikit::LoadModuleImage(kLauncherModule, IDB_TITLE);
    ASSERT_FALSE(title.isNull());
    const QImage shot = Screenshot();
    int opaque = 0;
    for (int y = 0; y < title.height(); ++y) {
        const QRgb bar = shot.pixel(200, 16 + y); // the same row of the gradient, clear of the title
        for (int x = 0; x < title.width(); ++x) {
            const int alpha = qAlpha(title.pixel(x, y));
            if (alpha == 255) {
                ++opaque;
                EXPECT_EQ(shot.pixel(16 + x, 16 + y), title.pixel(x, y)) << x << "," << y;
            } else if (alpha == 0) {
                EXPECT_EQ(shot.pixel(16 + x, 16 + y), bar) << x << "," << y;
            }
        }
    }
    // Without this, a picture with hardly an opaque pixel would pass with almost nothing compared.
    EXPECT_GT(opaque, 20);
}

TEST_F(LauncherSkinTest, PressedTileShiftsOnePixelAndHoverChangesNothing)
{
    const QImage normal = TileShot(IDC_BTN_PORT_SETUP);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(Button(IDC_BTN_PORT_SETUP), &enter);
    EXPECT_EQ(TileShot(IDC_BTN_PORT_SETUP), normal);

    // setDown changes only the button's state and emits no click, so no task starts.
    Button(IDC_BTN_PORT_SETUP)->setDown(true);
    const QImage pressed = TileShot(IDC_BTN_PORT_SETUP);
    Button(IDC_BTN_PORT_SETUP)->setDown(false);

    // A face of one flat colour would pass the shift check below even if pressing did nothing.
    ASSERT_NE(pressed, normal);
    // Inside the tile's opaque face; around it the dialog's background shows, which stays put.
    constexpr int face = 12;
    // The margin also leaves room for the shifted read: in a tile 100 wide, x runs from 12 to 87
    // and the pressed image is read from 13 to 88.
    for (int y = face; y + face < normal.height(); ++y) {
        for (int x = face; x + face < normal.width(); ++x)
            ASSERT_EQ(pressed.pixel(x + 1, y + 1), normal.pixel(x, y)) << x << "," << y;
    }
}

TEST_F(LauncherSkinTest, LockedTileIsGreyUntilUnlocked)
{
    EXPECT_TRUE(AllGrey(TileShot(IDC_BTN_CORVAIN)));
    m_dialog->m_btnCorvain.EnableWindow(TRUE); // the look follows the flag, not the window
    EXPECT_TRUE(AllGrey(TileShot(IDC_BTN_CORVAIN)));
    // Put back, so that the unlocking below starts from a tile that is locked in both respects.
    m_dialog->m_btnCorvain.EnableWindow(FALSE);

    // A ready value of 1 from port set-up unlocks the tile, and its colours must come back without
    // the test touching the button.
    ReturnReady(IDC_BTN_PORT_SETUP, "Harnel", 1);
    EXPECT_FALSE(AllGrey(TileShot(IDC_BTN_CORVAIN))) << "the seaside photograph has colour";
    EXPECT_FALSE(AllGrey(TileShot(IDC_BTN_PORT_SETUP))) << "the blue gear";
}

// Each tile and caption button says what it does, to the pointer (tooltip) and to a screen reader
// (accessible name); a locked tile also says why it is locked, until port set-up unlocks it.
TEST_F(LauncherSkinTest, TilesAndCaptionButtonsSayWhatTheyDoAndWhyTheyAreLocked)
{
    const std::pair<int, const char *> named[] = {
        {IDC_BTN_PORT_SETUP, "Port set-up"},
        {IDC_BTN_CORVAIN, "Logo set-up"},
        {IDC_BTN_GRIVEL, "User set-up"},
        {IDC_BTN_DELTOR, "Printing a sample"},
        {IDC_BTN_WICKEN, "Network configuration"},
        {IDC_BTN_TASMER, "Firmware download"},
        {IDC_BTN_EXIT, "Exit"},
        {IDC_CAPTION_CLOSE, "Close"},
        {IDC_CAPTION_MINIMIZE, "Minimise"},
        {IDC_CAPTION_HELP, "About"},
    };
    for (const auto &[id, name] : named) {
        SCOPED_TRACE(name);
        ASSERT_NE(Button(id), nullptr);
        EXPECT_EQ(Button(id)->accessibleName().toStdString(), name);
        // Only the start is compared, because a locked tile's tooltip goes on with the reason.
        // After unlocking, the whole text is compared.
        EXPECT_TRUE(Button(id)->toolTip().startsWith(QString::fromUtf8(name))) << Button(id)->toolTip().toStdString();
    }
    const QString why = QStringLiteral("Set up the port first");
    // The Wicken tile is not in this list: it can be used before the port is set up.
    for (const int locked : {IDC_BTN_CORVAIN, IDC_BTN_GRIVEL, IDC_BTN_DELTOR, IDC_BTN_TASMER}) {
        EXPECT_EQ(Button(locked)->accessibleDescription(), why);
        EXPECT_TRUE(Button(locked)->toolTip().contains(why));
    }
    EXPECT_TRUE(Button(IDC_BTN_PORT_SETUP)->accessibleDescription().isEmpty());

    ReturnReady(IDC_BTN_PORT_SETUP, "Harnel", 1);
    EXPECT_TRUE(Button(IDC_BTN_CORVAIN)->accessibleDescription().isEmpty());
    EXPECT_EQ(Button(IDC_BTN_CORVAIN)->toolTip(), QStringLiteral("Logo set-up"));
    // A later answer of 0 locks the tile again, so the reason has to return and not just vanish
    // once.
    ReturnReady(IDC_BTN_PORT_SETUP, "Harnel", 0);
    EXPECT_EQ(Button(IDC_BTN_CORVAIN)->accessibleDescription(), why);
}

// The program paints with the pictures the build decoded: each must be its PNG's picture, and
// the window the same to the pixel as one painted from the PNGs (this test's dialog).
TEST_F(LauncherSkinTest, PicturesDecodedByTheBuildAreThePngsAndPaintTheSameWindow)
{
    // Grabbed before the decoded pictures are registered, so this image is the one painted from
    // the PNGs.
    const QImage fromPngs = Screenshot();
    const platform::DecodedPictures decoded(kLauncherModule, LauncherDecodedPictures());
    ASSERT_TRUE(decoded.Registered());
    int pictures = 0;
    for (const auto kind : {platform::ResourceKind::Png, platform::ResourceKind::Icon}) {
        const QString folder =
            kind == platform::ResourceKind::Png ? QStringLiteral(":/trevane/png") : QStringLiteral(":/trevane/icon");
        for (const QString &name : QDir(folder).entryList()) {
            // The resource id is the file name up to its first dot, so a name beginning "130."
            // gives 130.
            const int id = QFileInfo(name).baseName().toInt();
            const std::optional<QImage> packed = platform::DecodedPictures::Find(kLauncherModule, kind, id);
            ASSERT_TRUE(packed.has_value()) << name.toStdString();
            EXPECT_EQ(*packed, platform::DecodePicture(platform::ModuleResourceBytes(kLauncherModule, kind, id)))
                << name.toStdString();
            ++pictures;
        }
    }
    // Guards the loops above: an empty or missing resource folder would pass them with nothing
    // compared.
    EXPECT_EQ(pictures, 27); // 26 pictures and the icon

    // Made while `decoded` is still in scope, so this dialog paints with the registered pictures.
    CORVIK100SetDlg dialog(TestTaskEntries());
    ASSERT_TRUE(dialog.Create());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.grab().toImage().convertToFormat(QImage::Format_RGB32), fromPngs);
}
} // namespace
