// "1.Search Printer" and "2.Change Setting" from the dialog, against printers played on loopback
// and a scripted USB link.
#include "Eth2SetupFixture.h"

#include "FakeNetPrinter.h"
#include "LoopbackPeer.h"

#include "DiscoveryPacket.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>

namespace {

using lomex::test::LoopbackPeer;
using lomex::test::ReplyBytes;
using ::testing::ElementsAre;
using Bytes = std::vector<std::uint8_t>;

constexpr lomex::Ipv4Bytes kPeerAddress{127, 0, 0, 2};
constexpr lomex::Ipv4Bytes kOtherPrinter{127, 0, 0, 3};

const QString kSearchComplete = "The printer has finished searching.";
const QString kQuestion = "Do you want to change the Network Settings?.";
const QString kPortMessage = "Please enter PORT number between 1024 ~ 65534.";
const QString kChangeComplete = "Update Complete.\nPlease wait beep the buzzer and automatically restart printer.";

std::vector<QString> ListColumn(const CEth2_SetUp &dialog, int column)
{
    std::vector<QString> texts;
    for (int row = 0; row < dialog.m_listPrinters.GetItemCount(); ++row)
        texts.push_back(dialog.m_listPrinters.GetItemText(row, column));
    return texts;
}

class Eth2SetupNetworkTest : public Eth2SetupTest {
protected:
    void SetUp() override
    {
        Eth2SetupTest::SetUp();
        UseServices(peer.Constants(std::chrono::milliseconds(200)));
    }

    // A dialog whose row of printer 0x5E has been clicked, with the port box then set.
    std::unique_ptr<CEth2_SetUp> DialogWithChosenPrinter(const QString &port)
    {
        auto dialog = OpenDialog();
        dialog->AddPrinterRow(Printer(0x5E));
        dialog->OnClickPrinterList(0);
        dialog->SetDlgItemText(IDC_PORT, port);
        return dialog;
    }

    LoopbackPeer peer{kPeerAddress};
};

TEST_F(Eth2SetupNetworkTest, SearchListsRepliesInArrivalOrderBeforeTheCompleteBox)
{
    peer.Start(
        [](LoopbackPeer &self, const LoopbackPeer::Received &) {
            self.SendFrom(kOtherPrinter, ReplyBytes(2001, 31));
            self.SendFrom(kPeerAddress, ReplyBytes(2002, 32));
            self.SendFrom(kOtherPrinter, ReplyBytes(2003, 31)); // answers again: its row shows the latest
        },
        1);
    const auto dialog = OpenDialog();
    dialog->AddPrinterRow(lomex::PrinterNetSettings{}); // an earlier search's row goes
    std::vector<QString> rowsWhenComplete;
    bool busyWhileBoxShows = true;
    onBox = [&](const MessageBoxRequest &) {
        rowsWhenComplete = ListColumn(*dialog, 1);
        busyWhileBoxShows = QApplication::overrideCursor() != nullptr;
    };

    QTest::mouseClick(dialog->m_btnSearch.GetSafeHwnd(), Qt::LeftButton);
    peer.Finish();

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, MessageBoxKind::Dialog);
    EXPECT_EQ(boxes[0].text, kSearchComplete);
    EXPECT_EQ(boxes[0].caption, "Notice");
    EXPECT_THAT(rowsWhenComplete, ElementsAre("2003", "2002"));
    EXPECT_FALSE(busyWhileBoxShows);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_THAT(ListColumn(*dialog, 0), ElementsAre("192.168.0.31", "192.168.0.32"));
    EXPECT_THAT(ListColumn(*dialog, 4), ElementsAre("00:1A:2B:3C:4D:1F", "00:1A:2B:3C:4D:20"));
}

// The printer of the chosen row (0x5E) played with state: it answers, takes the set request and
// applies the commit, unless a case makes it misbehave.
class Eth2SetupChangeTest : public Eth2SetupNetworkTest {
protected:
    lomex::test::FakePrinter printer = lomex::test::NetPrinter({0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}, 94);
    std::vector<Bytes> wire;

    void Serve()
    {
        lomex::DiscoveryConstants constants = peer.Constants(std::chrono::milliseconds(150));
        constants.confirmWait = std::chrono::milliseconds(1000);
        UseServices(constants);
        peer.Start(
            [this](LoopbackPeer &self, const LoopbackPeer::Received &datagram) {
                wire.push_back(datagram.bytes);
                printer.Handle(self, datagram.bytes);
            },
            1000, std::chrono::milliseconds(700));
    }
};

TEST_F(Eth2SetupChangeTest, ConfirmedChangeShowsTheCompletionAndRaisesTheFlag)
{
    Serve();
    const auto dialog = DialogWithChosenPrinter("6001");
    DhcpBox(*dialog)->setChecked(true);
    dialog->SetDlgItemText(IDC_IP_ADDRESS, "10.1.2.3");

    QTest::mouseClick(dialog->m_btnChange.GetSafeHwnd(), Qt::LeftButton);
    peer.Finish();

    EXPECT_THAT(BoxTexts(), ElementsAre(kQuestion, kChangeComplete));
    EXPECT_EQ(boxes[0].type & MB_YESNO, MB_YESNO);
    const auto set = std::find_if(wire.begin(), wire.end(), [](const Bytes &bytes) { return bytes[2] == 0x02; });
    ASSERT_NE(set, wire.end());
    EXPECT_THAT(Bytes(set->begin() + 3, set->begin() + 7), ElementsAre(10, 1, 2, 3));
    EXPECT_THAT(Bytes(set->begin() + 15, set->begin() + 24),
                ElementsAre(0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 1, 0x17, 0x71));
    Bytes commit = *set;
    commit[2] = 0x04;
    EXPECT_EQ(std::count(wire.begin(), wire.end(), commit), 1);
    EXPECT_TRUE(printer.settings.dhcp);
    EXPECT_EQ(g_settingChanged, 1);
    EXPECT_FALSE(dialog->m_btnChange.IsWindowEnabled());
    EXPECT_TRUE(dialog->m_btnSearch.IsWindowEnabled());
}

// A printer that takes the settings but never applies them: the user reads what is known, not
// "Update Complete"; the settings went out, so the flag is raised all the same.
TEST_F(Eth2SetupChangeTest, UnconfirmedChangeSaysWhatIsKnown)
{
    printer.appliesCommit = false;
    Serve();
    const auto dialog = DialogWithChosenPrinter("6001");

    dialog->SendCommand(IDC_CHANGE_SETTING);
    peer.Finish();

    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].caption, "Notice");
    EXPECT_THAT(boxes[1].text.toStdString(),
                ::testing::HasSubstr("The printer 00:1A:2B:3C:4D:5E answered but still reports the old settings"));
    EXPECT_EQ(g_settingChanged, 1);
    EXPECT_FALSE(dialog->m_btnChange.IsWindowEnabled());
}

// A field that would leave the printer unreachable: nothing is sent, the fields and the button stay.
TEST_F(Eth2SetupChangeTest, UnreachableSettingsKeepTheFields)
{
    Serve();
    const auto dialog = DialogWithChosenPrinter("6001");
    dialog->SetDlgItemText(IDC_SUBNET, "255.0.255.0");

    dialog->SendCommand(IDC_CHANGE_SETTING);
    peer.Finish();

    EXPECT_TRUE(wire.empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_THAT(boxes[0].text.toStdString(), ::testing::HasSubstr("The subnet mask 255.0.255.0 is not a run of ones"));
    EXPECT_EQ(dialog->GetDlgItemText(IDC_SUBNET), "255.0.255.0");
    EXPECT_TRUE(dialog->m_btnChange.IsWindowEnabled());
    EXPECT_EQ(g_settingChanged, 0);
}

// EXIT while the change waits for the printer: the wait ends at once and the dialog closes after it.
TEST_F(Eth2SetupChangeTest, ExitDuringTheWaitCancelsItAndCloses)
{
    printer.appliesCommit = false;
    Serve();
    lomex::DiscoveryConstants constants = peer.Constants(std::chrono::milliseconds(150));
    constants.confirmWait = std::chrono::seconds(60);
    UseServices(constants);
    const auto dialog = DialogWithChosenPrinter("6001");
    onBox = [](const MessageBoxRequest &) {};
    QTimer::singleShot(1500, dialog.get(), [&dialog] { dialog->SendCommand(IDOK); });

    const auto started = std::chrono::steady_clock::now();
    dialog->SendCommand(IDC_CHANGE_SETTING);
    peer.Finish();

    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20)) << "not the 60 s wait";
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_THAT(boxes[1].text.toStdString(), ::testing::HasSubstr("the wait for its answer was cancelled"));
}

struct RefusedPort {
    const char *text;
    MessageBoxKind kind;
    const char *message;
};

class Eth2SetupRefusedPortTest : public Eth2SetupNetworkTest, public ::testing::WithParamInterface<RefusedPort> {};

// On the network way the port is checked before any question and before anything is sent.
TEST_P(Eth2SetupRefusedPortTest, RefusedPortEndsTheChangeBeforeTheQuestion)
{
    peer.Start({}, 1, std::chrono::milliseconds(300));
    const auto dialog = DialogWithChosenPrinter(GetParam().text);

    dialog->SendCommand(IDC_CHANGE_SETTING);

    EXPECT_TRUE(peer.Finish().empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, GetParam().kind);
    EXPECT_EQ(boxes[0].text, QString::fromUtf8(GetParam().message));
    EXPECT_TRUE(dialog->m_btnChange.IsWindowEnabled());
    EXPECT_EQ(g_settingChanged, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ports, Eth2SetupRefusedPortTest,
    ::testing::Values(RefusedPort{"1023", MessageBoxKind::Dialog, "Please enter PORT number between 1024 ~ 65534."},
                      RefusedPort{"65535", MessageBoxKind::Dialog, "Please enter PORT number between 1024 ~ 65534."},
                      RefusedPort{"abc", MessageBoxKind::Application, "정수를 입력하십시오."},
                      RefusedPort{"", MessageBoxKind::Application, "정수를 입력하십시오."}),
    [](const auto &info) { return "Case" + std::to_string(info.index); });

TEST_F(Eth2SetupNetworkTest, AnsweringNoSendsNothingAndDisablesTheCommand)
{
    peer.Start({}, 1, std::chrono::milliseconds(300));
    const auto dialog = DialogWithChosenPrinter("6001");
    answer = IDNO;

    dialog->SendCommand(IDC_CHANGE_SETTING);

    EXPECT_TRUE(peer.Finish().empty());
    EXPECT_THAT(BoxTexts(), ElementsAre(kQuestion));
    EXPECT_FALSE(dialog->m_btnChange.IsWindowEnabled());
    EXPECT_EQ(g_settingChanged, 0);
}

// A USB printer whose firmware is too old: the dialog's own box in the user's language.
TEST_F(Eth2SetupTest, LowFirmwareIsReportedInKorean)
{
    SetSystemDefaultLangIDForTesting(LANG_ID_KOREAN);
    link->attached = {"ZENTA30V"};
    link->Answer(std::string("V1.04\0\0", 7));
    const auto dialog = OpenDialog();

    dialog->SendCommand(IDC_SEARCH_PRINTER);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, MessageBoxKind::Dialog);
    EXPECT_EQ(boxes[0].text, "프린터 펌웨어가 구버전입니다. 버전 1.11이상으로 업데이트 하십시오.");
    EXPECT_EQ(boxes[0].caption, "낮은 버전");
}

TEST_F(Eth2SetupTest, UsbSearchListsTheAttachedPrinter)
{
    link->attached = {"ORVIK-100"};
    link->Answer(std::string("V1.05\0\0", 7));
    Bytes reply = ReplyBytes(9100, 77);
    reply[24] = 100;
    link->readScript.push_back(reply);
    const auto dialog = OpenDialog();

    dialog->SendCommand(IDC_SEARCH_PRINTER);

    EXPECT_THAT(BoxTexts(), ElementsAre(kSearchComplete));
    EXPECT_THAT(ListColumn(*dialog, 0), ElementsAre("192.168.0.77"));
}

// The scripted link, telling whether a printer is open on it right now.
class OpenStateLink final : public lomex::UsbLink {
public:
    explicit OpenStateLink(std::shared_ptr<lomex::test::FakeUsbLink> script) : m_script(std::move(script)) {}
    bool open = false;
    int Open(void *window, const char *model) override
    {
        const int opened = m_script->Open(window, model);
        open = opened != 0;
        return opened;
    }
    int Write(const void *data, unsigned int length, int mode) override { return m_script->Write(data, length, mode); }
    unsigned char Read(void *buffer, unsigned int maxLength) override { return m_script->Read(buffer, maxLength); }
    void Close() override
    {
        open = false;
        m_script->Close();
    }

private:
    std::shared_ptr<lomex::test::FakeUsbLink> m_script;
};

// Every search and change over USB leaves the link closed, on the paths where the core itself
// leaves it open too: the printer is then free for other programs, and nothing is left to close
// at the process's end.
TEST_F(Eth2SetupTest, EachUsbCommandEndsWithTheLinkClosed)
{
    struct Case {
        const char *name;
        std::set<std::size_t> failingWrites; // after the link check's two writes
        int command;
    };
    const Case cases[] = {
        {"search with a reply", {}, IDC_SEARCH_PRINTER},
        {"search whose first write fails", {2}, IDC_SEARCH_PRINTER},
        {"change", {}, IDC_CHANGE_SETTING},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto script = std::make_shared<lomex::test::FakeUsbLink>();
        script->attached = {"ORVIK-100"};
        script->Answer(std::string("V1.05\0\0", 7));
        script->readScript.push_back(ReplyBytes(9100, 77));
        script->failingWrites = c.failingWrites;
        auto link = std::make_shared<OpenStateLink>(script);
        lomex::SetSetupServices({link, clock, {}});
        const auto dialog = OpenDialog();
        dialog->AddPrinterRow(Printer(0x5E));
        dialog->OnClickPrinterList(0);

        dialog->SendCommand(c.command);

        EXPECT_GE(script->writes.size(), 3u); // the command reached the printer
        EXPECT_FALSE(link->open);
    }
}

// Records the pointer's shape each time the command asks the link for a printer.
class PointerWatchingLink final : public lomex::UsbLink {
public:
    std::vector<int> shapes;
    int Open(void *, const char *) override
    {
        const QCursor *cursor = QApplication::overrideCursor();
        shapes.push_back(cursor ? cursor->shape() : -1);
        return 0;
    }
    int Write(const void *, unsigned int, int) override { return 0; }
    unsigned char Read(void *, unsigned int) override { return 0; }
    void Close() override {}
};

TEST_F(Eth2SetupNetworkTest, CommandsShowTheBusyPointerWhileTheyRun)
{
    auto watcher = std::make_shared<PointerWatchingLink>();
    lomex::SetSetupServices({watcher, clock, peer.Constants(std::chrono::milliseconds(50))});
    const auto dialog = DialogWithChosenPrinter("6001");
    answer = IDNO;

    dialog->SendCommand(IDC_SEARCH_PRINTER);
    dialog->SendCommand(IDC_CHANGE_SETTING);

    ASSERT_EQ(watcher->shapes.size(), 8u); // four model names per link check
    for (const int shape : watcher->shapes)
        EXPECT_EQ(shape, Qt::WaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
