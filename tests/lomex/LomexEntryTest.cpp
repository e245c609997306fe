// The entry's work in a program that has its own Qt application (this test's).
#include "Eth2SetupFixture.h"

#include "LoopbackPeer.h"

#include <QPointer>
#include <QTimer>

#include <memory>

namespace {

using lomex::test::LoopbackPeer;

// Runs `steps` on the dialog the entry shows, inside its modal loop, then ends it with Escape
// if the steps left it open.
void WhileShown(std::function<void(CEth2_SetUp &dialog)> steps)
{
    // The zero-delay timer is only queued here. It fires once an event loop runs, which is the
    // modal loop of the next RunEth2Setting, so WhileShown has to come before that call. The steps
    // are moved into the timer's lambda because this function returns before they run.
    QTimer::singleShot(0, [steps = std::move(steps)] {
        ASSERT_NE(g_pSetUpDialog, nullptr);
        steps(*g_pSetUpDialog);
        if (g_pSetUpDialog->isVisible())
            QTest::keyClick(g_pSetUpDialog, Qt::Key_Escape);
    });
}

void ChooseFirstPrinter(CEth2_SetUp &dialog)
{
    dialog.AddPrinterRow(Printer(10));
    dialog.OnClickPrinterList(0);
}

class LomexEntryTest : public Eth2SetupTest {};

TEST_F(LomexEntryTest, EachCallReplacesTheLastDialogAndStartsWithTheFlagAtZero)
{
    WhileShown([](CEth2_SetUp &) {});
    EXPECT_EQ(RunEth2Setting(), 0);
    // QPointer becomes null by itself when the dialog is destroyed, so the second call can show
    // that the first dialog is gone without touching a dangling pointer.
    const QPointer<CEth2_SetUp> first = g_pSetUpDialog;
    ASSERT_FALSE(first.isNull()); // lives on after its call

    // Starts from 1 so that the zero seen later can only come from the entry's own reset.
    g_settingChanged = 1;
    bool firstGone = false;
    // Both start values would fail the checks below if the steps never ran.
    int flagAtStart = -1;
    // Capturing locals by reference works because the steps run inside RunEth2Setting, before this
    // scope ends.
    WhileShown([&](CEth2_SetUp &dialog) {
        firstGone = first.isNull();
        flagAtStart = g_settingChanged;
        dialog.SendCommand(IDOK);
    });
    EXPECT_EQ(RunEth2Setting(), 0);
    EXPECT_TRUE(firstGone);
    EXPECT_EQ(flagAtStart, 0);
    EXPECT_NE(g_pSetUpDialog, nullptr);
}

TEST_F(LomexEntryTest, ClosingWithExitOrEscapeWithoutAChangeGivesZero)
{
    WhileShown([](CEth2_SetUp &dialog) { dialog.SendCommand(IDOK); });
    EXPECT_EQ(RunEth2Setting(), 0);
    EXPECT_EQ(g_pSetUpDialog->ModalResult(), IDOK);

    WhileShown([](CEth2_SetUp &dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_EQ(RunEth2Setting(), 0);
    EXPECT_EQ(g_pSetUpDialog->ModalResult(), IDCANCEL);
}

TEST_F(LomexEntryTest, ChangeOverTheNetworkThenExitGivesOne)
{
    LoopbackPeer peer({127, 0, 0, 2});
    UseServices(peer.Constants(std::chrono::milliseconds(100)));
    // The 2 matches the two requests counted at the end of the test.
    peer.Start({}, 2);
    WhileShown([](CEth2_SetUp &dialog) {
        ChooseFirstPrinter(dialog);
        dialog.SendCommand(IDC_CHANGE_SETTING);
        dialog.SendCommand(IDOK);
    });
    EXPECT_EQ(RunEth2Setting(), 1);
    EXPECT_EQ(peer.Finish().size(), 2u); // the set request and its commit
}

TEST_F(LomexEntryTest, ChangeOverUsbGivesZero)
{
    link->attached = {"ORVIK-100"};
    // The explicit length keeps the two zero bytes: five characters plus two make 7, while a plain
    // literal would end after "V1.05".
    link->Answer(std::string("V1.05\0\0", 7));
    WhileShown([](CEth2_SetUp &dialog) {
        ChooseFirstPrinter(dialog);
        dialog.SendCommand(IDC_CHANGE_SETTING);
        dialog.SendCommand(IDOK);
    });
    EXPECT_EQ(RunEth2Setting(), 0);
    // These two checks are ASSERTs because back() on an empty list and request[2] on a short one
    // would be undefined.
    ASSERT_FALSE(link->writes.empty());
    const std::vector<std::uint8_t> &request = link->writes.back().bytes;
    ASSERT_EQ(request.size(), lomex::kDiscoveryPacketSize);
    EXPECT_EQ(request[2], 0x32); // the set request went out over USB
}

TEST(LomexApp, NamesTheApplicationAfterTheLibraryFile)
{
    // The folder, the leading "lib" and the ending ".so" come off. A name that has neither, such
    // as lomex-dialog, stays whole.
    EXPECT_EQ(ApplicationNameFromPath("/opt/tools/libLomex.so"), "Lomex");
    EXPECT_EQ(ApplicationNameFromPath("libLomex.so"), "Lomex");
    EXPECT_EQ(ApplicationNameFromPath("/usr/bin/lomex-dialog"), "lomex-dialog");
}

TEST_F(LomexEntryTest, FailIsShownWhenPngPicturesCannotBeDecoded)
{
    const CLomexApp app([] { return false; });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, MessageBoxKind::Application);
    EXPECT_EQ(boxes[0].text, "Fail");
}

TEST_F(LomexEntryTest, AnApplicationObjectsEndGivesBackTheOneBeforeIt)
{
    const auto pngAvailable = [] { return true; };
    // The test compares with whatever was current at the start, so it holds whether that was null
    // or an object.
    CLomexApp *const before = AfxGetLomexApp();
    {
        const CLomexApp outer(pngAvailable);
        EXPECT_EQ(AfxGetLomexApp(), &outer);
        {
            const CLomexApp inner(pngAvailable);
            EXPECT_EQ(AfxGetLomexApp(), &inner);
        }
        EXPECT_EQ(AfxGetLomexApp(), &outer);
    }
    EXPECT_EQ(AfxGetLomexApp(), before);

    // Ended oldest first: the newer one stays, and at its end nothing gone is left behind.
    auto older = std::make_unique<CLomexApp>(pngAvailable);
    auto newer = std::make_unique<CLomexApp>(pngAvailable);
    // The older object goes while the newer is current, so the newer one must not bring back a
    // pointer to it when its own turn comes.
    older.reset();
    EXPECT_EQ(AfxGetLomexApp(), newer.get());
    newer.reset();
    EXPECT_EQ(AfxGetLomexApp(), before);
    EXPECT_TRUE(boxes.empty());
}

} // namespace
