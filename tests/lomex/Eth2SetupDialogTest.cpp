/*
 * Drives the setup dialog through its controls and reads back field texts, button states, column
 * sizes, launches and exit codes. Most cases open it modeless with the fixture's OpenDialog, put
 * rows in with AddPrinterRow and send mouse events to the list, so a click takes the same path as
 * a user's. The cases that need an exit code run DoModal instead and queue their input on a timer
 * beforehand. Language and launcher are set before the dialog is made, and message boxes are
 * answered by the fixture's hook, which records them in boxes.
 */
#include "Eth2SetupFixture.h"
#include "WindowDrag.h"

#include "CommonControls.h"
#include "Shell.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QWindow>

#include <gmock/gmock.h>

#include <array>
#include <string>

namespace {

using ::testing::ElementsAre;

ListViewControl *ListOf(const CEth2_SetUp &dialog)
{
    return dialog.m_listPrinters.list();
}

// The rectangle is in viewport coordinates, so the click goes to the viewport and not to the list
// itself. The row has to exist, since topLevelItem gives null for an index out of range.
void ClickRow(CEth2_SetUp &dialog, int row)
{
    ListViewControl *list = ListOf(dialog);
    const QRect rect = list->visualItemRect(list->topLevelItem(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

// Aims three pixels above the viewport's bottom edge, which is free of rows only while the list is
// short. With enough rows to fill the view this would hit one of them.
void ClickBesideRows(CEth2_SetUp &dialog)
{
    ListViewControl *list = ListOf(dialog);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, list->viewport()->height() - 3));
}

TEST_F(Eth2SetupTest, OpensWithPort6001TheChangeCommandDisabledAndTheFlagReset)
{
    // Starts from 1, so that the 0 below can only come from opening the dialog.
    g_settingChanged = 1;
    const auto dialog = OpenDialog();

    EXPECT_EQ(g_settingChanged, 0);
    EXPECT_EQ(dialog->GetDlgItemText(IDC_PORT), "6001");
    EXPECT_FALSE(dialog->m_btnChange.IsWindowEnabled());
    EXPECT_TRUE(dialog->m_btnSearch.IsWindowEnabled());
    EXPECT_TRUE(dialog->m_btnExit.IsWindowEnabled());
    EXPECT_FALSE(dialog->m_btnBrowser.IsWindowVisible());
    EXPECT_FALSE(dialog->m_btnBrowser.IsWindowEnabled());
    EXPECT_TRUE(dialog->m_btnBrowser.GetDisabledLookFlag());
    for (const CStatic *caption : {&dialog->m_stNetwork, &dialog->m_stIp, &dialog->m_stSubnet, &dialog->m_stGateway,
                                   &dialog->m_stPort, &dialog->m_stDhcp})
        EXPECT_FALSE(caption->IsWindowVisible());
}

TEST_F(Eth2SetupTest, ListHasFiveColumnsSizedFromItsClientWidth)
{
    const auto dialog = OpenDialog();
    const int width = dialog->m_listPrinters.GetListClientRect().width();
    ASSERT_GT(width, 0);
    // Each width is rounded down by itself, so the columns may fall short of the client width. At
    // 503 pixels they are 100, 50, 100, 100 and 150, together 500.
    const std::array<int, 5> widths{width / 5, width / 10, width / 5, width / 5, 3 * width / 10};
    for (int column = 0; column < 5; ++column)
        EXPECT_EQ(dialog->m_listPrinters.GetColumnWidth(column), widths[static_cast<std::size_t>(column)]) << column;
    EXPECT_EQ(dialog->m_listPrinters.GetExtendedStyle(), LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
}

// The texts are UTF-8 bytes, which is why the test reads them with fromUtf8.
struct LanguageCase {
    std::uint16_t langId;
    const char *search;
    const char *change;
    const char *exit;
};

class Eth2SetupLanguageTest : public Eth2SetupTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(Eth2SetupLanguageTest, ButtonTextsFollowTheLanguageColumnHeadersStayEnglish)
{
    // Replaces the English set by the fixture, and has to come before OpenDialog for the button
    // texts to follow it. TearDown takes the setting back.
    SetSystemDefaultLangIDForTesting(GetParam().langId);
    const auto dialog = OpenDialog();
    EXPECT_EQ(dialog->m_btnSearch.GetWindowText(), QString::fromUtf8(GetParam().search));
    EXPECT_EQ(dialog->m_btnChange.GetWindowText(), QString::fromUtf8(GetParam().change));
    EXPECT_EQ(dialog->m_btnExit.GetWindowText(), QString::fromUtf8(GetParam().exit));
    QTreeWidgetItem *header = ListOf(*dialog)->headerItem();
    std::vector<QString> headers;
    for (int column = 0; column < header->columnCount(); ++column)
        headers.push_back(header->text(column));
    EXPECT_THAT(headers, ElementsAre("IP", "PORT", "Subnet", "Gateway", "Mac Address"));
}

// 1041 stands beside 1033 with the same texts to show that a language other than Korean gets the
// English ones.
INSTANTIATE_TEST_SUITE_P(Language, Eth2SetupLanguageTest,
                         ::testing::Values(LanguageCase{1042, "1.프린터 검색", "2.설정 변경", "닫기"},
                                           LanguageCase{1033, "1.Search Printer", "2.Change Setting", "EXIT"},
                                           LanguageCase{1041, "1.Search Printer", "2.Change Setting", "EXIT"}),
                         [](const auto &info) { return "LangId" + std::to_string(info.param.langId); });

struct RowCase {
    bool dhcp;
    const char *ipColumn;
};

class Eth2SetupRowClickTest : public Eth2SetupTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(Eth2SetupRowClickTest, ClickedRowFillsTheFields)
{
    // The clicked row differs from row 0 in address, port and MAC, and its port also differs from
    // the 6001 the dialog opens with. Values left over or read from the wrong row therefore fail.
    const auto dialog = OpenDialog();
    dialog->AddPrinterRow(Printer(10, false, 9100));
    dialog->AddPrinterRow(Printer(20, GetParam().dhcp, 6002));
    DhcpBox(*dialog)->setChecked(!GetParam().dhcp); // the click must set the box either way

    ClickRow(*dialog, 1);

    // The DHCP suffix belongs to the list column only; the address control below holds the bare
    // address in both cases.
    EXPECT_EQ(ListOf(*dialog)->topLevelItem(1)->text(0), GetParam().ipColumn);
    EXPECT_EQ(DhcpBox(*dialog)->isChecked(), GetParam().dhcp);
    EXPECT_EQ(dialog->GetDlgItemText(IDC_IP_ADDRESS), "192.168.0.20");
    EXPECT_EQ(dialog->GetDlgItemText(IDC_SUBNET), "255.255.255.0");
    EXPECT_EQ(dialog->GetDlgItemText(IDC_GATEWAY), "192.168.0.1");
    EXPECT_EQ(dialog->GetDlgItemText(IDC_PORT), "6002");
    EXPECT_EQ(dialog->m_nPort, 6002);
    // The MAC ends in the same octet as the address, written in hexadecimal: 20 is 14.
    EXPECT_EQ(dialog->m_strMac, "00:1A:2B:3C:4D:14");
    EXPECT_TRUE(dialog->m_btnChange.IsWindowEnabled());
    EXPECT_TRUE(dialog->m_btnBrowser.IsWindowEnabled());
    EXPECT_FALSE(dialog->m_btnBrowser.GetDisabledLookFlag());
    EXPECT_FALSE(dialog->m_btnBrowser.IsWindowVisible()); // enabled, never shown
}

INSTANTIATE_TEST_SUITE_P(Rows, Eth2SetupRowClickTest,
                         ::testing::Values(RowCase{true, "192.168.0.20 (DHCP)"}, RowCase{false, "192.168.0.20"}),
                         [](const auto &info) { return info.param.dhcp ? "Dhcp" : "FixedAddress"; });

TEST_F(Eth2SetupTest, ClickBesideTheRowsDisablesTheChangeCommand)
{
    const auto dialog = OpenDialog();
    dialog->AddPrinterRow(Printer(10, false, 9100));
    ClickRow(*dialog, 0);
    // The command is disabled when the dialog opens, so without this step the check after the
    // second click would prove nothing.
    ASSERT_TRUE(dialog->m_btnChange.IsWindowEnabled());

    ClickBesideRows(*dialog);

    EXPECT_FALSE(dialog->m_btnChange.IsWindowEnabled());
    EXPECT_EQ(dialog->m_strMac, "00:1A:2B:3C:4D:0A"); // the fields stay as they were
}

TEST_F(Eth2SetupTest, ManyRowsScrollTheListAwayFromTheTop)
{
    const auto dialog = OpenDialog();
    for (std::uint8_t i = 0; i < 30; ++i)
        dialog->AddPrinterRow(Printer(i, false, 9100));
    QScrollBar *bar = ListOf(*dialog)->verticalScrollBar();
    // With no scroll range the expected value below would be 0, and a list that never scrolled
    // would pass.
    ASSERT_GT(bar->maximum(), 0);
    // A scroll bar clamps its value to its maximum, so the result is 20 * 29 = 580 or the maximum,
    // whichever is smaller.
    EXPECT_EQ(bar->value(), std::min(20 * 29, bar->maximum()));
}

// Launch Browser is hidden, so its command is given directly, as the message map would.
TEST_F(Eth2SetupTest, LaunchBrowserOpensTheClickedAddressAsAWebAddress)
{
    // The launcher holds a reference to this vector, so it must be replaced before the test
    // returns.
    std::vector<std::vector<std::string>> launches;
    const platform::ShellLauncher previous =
        platform::SetShellLauncher([&launches](const std::vector<std::string> &argv) {
            launches.push_back(argv);
            return true;
        });
    const auto dialog = OpenDialog();

    dialog->SendCommand(IDC_LAUNCH_BROWSER); // an empty address control: nothing to open
    dialog->SetDlgItemText(IDC_IP_ADDRESS, "192.168.0");
    dialog->SendCommand(IDC_LAUNCH_BROWSER); // a blank field: not an address either
    dialog->AddPrinterRow(Printer(10, true, 9100));
    ClickRow(*dialog, 0);
    dialog->SendCommand(IDC_LAUNCH_BROWSER);
    // Restored ahead of the ASSERT, which leaves the test on failure and would otherwise keep a
    // launcher that refers to a dead vector.
    platform::SetShellLauncher(previous);

    // Three commands were sent and one launch is expected, so the empty and the incomplete address
    // started nothing. The clicked row uses DHCP, yet its suffix must not reach the web address.
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].back(), "http://192.168.0.10/");
}

TEST_F(Eth2SetupTest, ExitReadsThePortBoxAndStaysOpenOnLetters)
{
    CEth2_SetUp dialog;
    g_settingChanged = 0;
    const int result = [&] {
        // DoModal blocks until the dialog closes, so the steps are queued first and run inside its
        // event loop. The second IDOK must succeed, or the loop would not end.
        QTimer::singleShot(0, &dialog, [&] {
            // The third character is the letter O, not a zero. The spaces around 7000 further down
            // are accepted.
            dialog.SetDlgItemText(IDC_PORT, "60O1");
            dialog.SendCommand(IDOK);
            EXPECT_TRUE(dialog.isVisible());
            dialog.SetDlgItemText(IDC_PORT, " 7000 ");
            dialog.SendCommand(IDOK);
        });
        return dialog.DoModal();
    }();
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, MessageBoxKind::Application);
    EXPECT_EQ(boxes[0].text, "정수를 입력하십시오.");
    EXPECT_EQ(dialog.m_nPort, 7000);
    EXPECT_EQ(g_settingChanged, 0);
}

TEST_F(Eth2SetupTest, EscapeClosesWithCancel)
{
    CEth2_SetUp dialog;
    // Queued before DoModal for the same reason: nothing after that call runs while the dialog is
    // open.
    QTimer::singleShot(0, &dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Eth2SetupTest, DraggingTheBackgroundMovesTheDialogAndDraggingAControlDoesNot)
{
    const auto dialog = OpenDialog();
    dialog->move(100, 100);
    // Read back rather than taken as (100, 100), since the window system may place the window
    // elsewhere.
    const QPoint start = dialog->pos();
    const QPoint background(3, 3);
    // A press over a child would go to that child, so the point must be bare background.
    ASSERT_EQ(dialog->childAt(background), nullptr);

    DragThroughWindow(dialog.get(), background, background + QPoint(25, 15));
    EXPECT_EQ(dialog->pos(), start + QPoint(25, 15));

    // EXIT let go of beside itself does not close the dialog; the list is no handle either.
    for (QWidget *control : {dialog->m_btnExit.GetSafeHwnd(), ListOf(*dialog)->viewport()}) {
        // Drag points are in dialog coordinates, hence mapTo. The position expected afterwards is
        // still the one left by the first drag.
        DragThroughWindow(dialog.get(), control->mapTo(dialog.get(), control->rect().center()), background);
        EXPECT_EQ(dialog->pos(), start + QPoint(25, 15)) << control->metaObject()->className();
    }
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(boxes.empty());
}

} // namespace
