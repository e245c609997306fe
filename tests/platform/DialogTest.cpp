/*
 * Drives template dialogs as a user would, with keys, clicks and drags, and checks where controls
 * land, which handlers run and how the dialog ends. The constant templates feed small dialog
 * classes that record what their handlers receive. A dialog is created before its controls are
 * looked up; tests that need an ending run it modally and act from inside that loop. Message boxes
 * go to a recorder, except in one test that answers a real box. The last part checks how an
 * address control reads text.
 */
#include "Dialog.h"
#include "CommonControls.h"
#include "Controls.h"
#include "MessageBox.h"
#include "ModalRun.h"
#include "ModuleResources.h"
#include "WindowDrag.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {
constexpr int IDC_VALUE = 201;
constexpr int IDC_HIDDEN_LABEL = 202;
constexpr int IDC_LIST = 203;
constexpr int IDC_CHECK = 204;
constexpr int IDC_ACTION = 206;
constexpr int IDC_ICON = 207;

// Positions and sizes are in dialog units, not pixels. The label lacks WS_VISIBLE and the check
// box carries WS_DISABLED, so the placement test meets both states. Cancel and OK use the standard
// numbers, which the results of the modal runs are compared with.
constexpr DialogControl kControls[] = {
    {IDC_VALUE, ControlKind::Edit, "", {10, 10, 40, 12}, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {IDC_HIDDEN_LABEL, ControlKind::StaticText, "Label", {10, 30, 30, 8}, 0},
    {IDC_LIST, ControlKind::ListView, "", {60, 2, 100, 42}, WS_VISIBLE | WS_BORDER | LVS_SINGLESEL},
    {IDC_CHECK, ControlKind::CheckBox, "Check", {10, 44, 9, 13}, WS_VISIBLE | WS_DISABLED | WS_TABSTOP},
    {IDC_ACTION, ControlKind::PushButton, "Act", {4, 47, 40, 18}, WS_VISIBLE | WS_TABSTOP},
    {IDC_ICON, ControlKind::StaticIcon, "128", {30, 28, 20, 20}, WS_VISIBLE},
    {IDCANCEL, ControlKind::PushButton, "Cancel", {60, 47, 52, 18}, WS_VISIBLE | WS_TABSTOP},
    {IDOK, ControlKind::PushButton, "OK", {116, 47, 52, 18}, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
};
constexpr DialogTemplate kTemplate{
    500, {170, 70}, "MS Shell Dlg", 8, WS_POPUP | WS_VISIBLE | WS_SYSMENU, WS_EX_APPWINDOW, kControls, "dialogtest"};

// Both buttons carry number 7, so a lookup by number could not tell them apart. The template also
// has no WS_SYSMENU, which the test for a missing system menu relies on.
constexpr DialogControl kTwinControls[] = {
    {7, ControlKind::PushButton, "A", {0, 0, 10, 10}, WS_VISIBLE},
    {7, ControlKind::PushButton, "B", {20, 0, 10, 10}, WS_VISIBLE},
};
constexpr DialogTemplate kTwinTemplate{501, {40, 20}, "MS Shell Dlg", 8, WS_POPUP, 0, kTwinControls, "dialogtest"};

class TestDialog : public CDialog {
public:
    // Handlers are tied to control numbers here, before any control exists; the controls come with
    // Create or DoModal.
    explicit TestDialog(const DialogTemplate &t = kTemplate) : CDialog(t)
    {
        OnCommandId(IDC_ACTION, &TestDialog::OnAction);
        OnNotifyId(IDC_LIST, NM_CLICK, &TestDialog::OnClickList);
    }

    // Records the command first and then passes it on. The base call has to stay: the close
    // command must still end the dialog.
    void OnSysCommand(UINT nID, long lParam) override
    {
        sysCommands.emplace_back(nID, lParam);
        CDialog::OnSysCommand(nID, lParam);
    }

    // A value other than zero, so a field that was never loaded and a member that was wrongly
    // cleared both show.
    int m_nValue = 6001;
    CListCtrl m_list;
    int actions = 0;
    std::vector<int> clickedItems;
    std::vector<std::pair<UINT, long>> sysCommands;

protected:
    // One function serves both directions: it fills the field from the member when the dialog
    // starts and reads the field back on UpdateData(TRUE) or OK. It also binds the list, which has
    // to happen before a test uses m_list.
    void DoDataExchange(CDataExchange *pDX) override
    {
        DDX_Control(pDX, IDC_LIST, m_list);
        DDX_Text(pDX, IDC_VALUE, m_nValue);
    }

private:
    void OnAction() { ++actions; }
    // The row is -1 for a click beside the rows.
    void OnClickList(int item) { clickedItems.push_back(item); }
};

// A frameless dialog with a title bar of its own: the top band of its surface, found from the
// screen point the dialog layer passes, as a skinned dialog's hit test finds its caption.
class CaptionBandDialog : public TestDialog {
public:
    static constexpr int kBandHeight = 20;
    LRESULT OnNcHitTest(QPoint screenPoint) override
    {
        // The point arrives in screen coordinates and has to be mapped before the comparison. The
        // rectangle covers y 0 to 19, so y 20 is client area already.
        return QRect(0, 0, width(), kBandHeight).contains(mapFromGlobal(screenPoint)) ? HTCAPTION : HTCLIENT;
    }
};

// Clicks on the native window instead of the widget, so the event is routed as a real one is. The
// window has to exist, so the dialog must have been created.
void rightClick(QWidget *dialog, QPoint at)
{
    QTest::mouseClick(dialog->windowHandle(), Qt::RightButton, {}, at);
}

// The expected state of one control, with its rectangle in pixels relative to the dialog.
struct PlacementCase {
    int id;
    QRect pixels;
    bool visible;
    bool enabled;
};

class ControlPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(ControlPlacementTest, ControlIsFoundByNumberAtItsPixelRectangle)
{
    TestDialog dialog;
    ASSERT_TRUE(dialog.Create());
    const PlacementCase &c = GetParam();
    QWidget *control = dialog.GetDlgItem(c.id);
    ASSERT_NE(control, nullptr);
    // OK shows the conversion: 116 * 6 / 4 = 174, 47 * 13 / 8 = 76.375 gives 76, 52 * 6 / 4 = 78
    // and 18 * 13 / 8 = 29.25 gives 29. The check box shows the halves going up: 13.5 becomes 14
    // and 71.5 becomes 72.
    EXPECT_EQ(control->geometry(), c.pixels);
    // Asks whether the control would show with its dialog, so the answer does not depend on the
    // dialog being on the screen.
    EXPECT_EQ(control->isVisibleTo(&dialog), c.visible);
    EXPECT_EQ(control->isEnabled(), c.enabled);
}

// 8 points: x * 6 / 4, y * 13 / 8, rounded half away from zero.
INSTANTIATE_TEST_SUITE_P(TestTemplate, ControlPlacementTest,
                         ::testing::Values(PlacementCase{IDOK, {174, 76, 78, 29}, true, true},
                                           PlacementCase{IDC_VALUE, {15, 16, 60, 20}, true, true},
                                           PlacementCase{IDC_HIDDEN_LABEL, {15, 49, 45, 13}, false, true},
                                           PlacementCase{IDC_CHECK, {15, 72, 14, 21}, true, false}),
                         [](const auto &info) { return "Control" + std::to_string(info.param.id); });

TEST(Dialog, SizeKindsAndUnknownNumbers)
{
    TestDialog dialog;
    ASSERT_TRUE(dialog.Create());
    // The template's size is converted like a control's: 170 * 6 / 4 = 255, and 70 * 13 / 8 =
    // 113.75 gives 114.
    EXPECT_EQ(dialog.size(), QSize(255, 114));
    EXPECT_NE(dialog.GetDlgItemAs<QLineEdit>(IDC_VALUE), nullptr);
    EXPECT_NE(dialog.GetDlgItemAs<QCheckBox>(IDC_CHECK), nullptr);
    EXPECT_NE(dialog.GetDlgItemAs<QLabel>(IDC_HIDDEN_LABEL), nullptr);
    EXPECT_EQ(dialog.GetDlgItem(999), nullptr);
    EXPECT_EQ(dialog.GetDlgItemText(IDC_VALUE), "6001"); // OnInitDialog loaded the member
}

TEST(Dialog, StaticIconShowsTheModulesOwnIcon)
{
    TestDialog dialog;
    ASSERT_TRUE(dialog.Create());
    const auto *icon = dialog.GetDlgItemAs<QLabel>(IDC_ICON);
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->pixmap().isNull());
    // An icon belongs to a module and a number together: another number or another module name
    // gives a null icon, not a substitute.
    EXPECT_FALSE(platform::LoadModuleIcon("dialogtest", 128).isNull());
    EXPECT_TRUE(platform::LoadModuleIcon("dialogtest", 129).isNull());
    EXPECT_TRUE(platform::LoadModuleIcon("othermodule", 128).isNull());
}

TEST(Dialog, TwoControlsWithOneNumberFailCreation)
{
    TestDialog dialog(kTwinTemplate);
    // No step is queued to close this dialog. The result of -1 has to come from the failed
    // creation, before any modal loop runs.
    EXPECT_EQ(dialog.DoModal(), -1);
}

TEST(Dialog, EscapeEndsWithCancel)
{
    TestDialog dialog;
    EXPECT_EQ(runModal(dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); }), IDCANCEL);
}

TEST(Dialog, EnterRunsTheDefaultButtonAndRefusedIntegerKeepsTheDialogOpen)
{
    // Takes the place of the real box, which would wait for a user in the middle of the test.
    MessageBoxRecorder recorder;
    TestDialog dialog;
    bool stayedOpen = false;
    const int result = runModal(dialog, [&] {
        auto *edit = dialog.GetDlgItemAs<QLineEdit>(IDC_VALUE);
        edit->setText("12a");
        QTest::keyClick(edit, Qt::Key_Return);
        // Has to be read inside the run, because after it the dialog is closed in either case.
        stayedOpen = dialog.isVisible();
        // Blanks around the number and a minus sign are accepted, so this second Enter ends the
        // dialog. The single recorded box belongs to "12a" alone.
        edit->setText(" -42 ");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].kind, MessageBoxKind::Application);
    EXPECT_EQ(recorder.boxes[0].text, QString::fromUtf8("정수를 입력하십시오."));
    EXPECT_EQ(recorder.boxes[0].type, MB_OK);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_nValue, -42);
}

TEST(Dialog, RefusedIntegerLeavesTheMemberAndFailsTheExchange)
{
    MessageBoxRecorder recorder;
    TestDialog dialog;
    ASSERT_TRUE(dialog.Create());
    // Empty text is no integer either. It is refused with a message and not read as 0, and the
    // member keeps 6001.
    dialog.SetDlgItemText(IDC_VALUE, "");
    EXPECT_FALSE(dialog.UpdateData(TRUE));
    EXPECT_EQ(dialog.m_nValue, 6001);
    EXPECT_EQ(recorder.boxes.size(), 1u);
}

TEST(Dialog, CommandsReachTheirHandlers)
{
    TestDialog dialog;
    const int result = runModal(dialog, [&] {
        QTest::mouseClick(dialog.GetDlgItem(IDC_ACTION), Qt::LeftButton);
        // Sends the command by its number without a click. With the click above it makes the two
        // actions expected.
        dialog.SendCommand(IDC_ACTION);
        QTest::mouseClick(dialog.GetDlgItem(IDCANCEL), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.actions, 2);
    EXPECT_EQ(result, IDCANCEL);
}

TEST(Dialog, ListClickCarriesTheRowUnderThePointerOrMinusOne)
{
    TestDialog dialog;
    ASSERT_TRUE(dialog.Create());
    dialog.m_list.InsertColumn(0, "IP", 80);
    dialog.m_list.InsertColumn(1, "PORT", 40);
    for (int row = 0; row < 2; ++row) {
        dialog.m_list.InsertItem(row, QString("10.0.0.%1").arg(row));
        dialog.m_list.SetItemText(row, 1, "9100");
    }
    QTreeWidget *list = dialog.m_list.list();
    // Item rectangles are relative to the viewport, so the click has to go to the viewport too and
    // not to the list around it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(1)).center());
    const QPoint besideTheRows(5, list->visualItemRect(list->topLevelItem(1)).bottom() + 4);
    // The free area below the rows has to be large enough for the second click. Otherwise that
    // click would miss the list and prove nothing.
    ASSERT_LT(besideTheRows.y(), list->viewport()->height());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, besideTheRows);
    EXPECT_EQ(dialog.clickedItems, (std::vector<int>{1, -1}));
    EXPECT_EQ(dialog.m_list.GetItemText(1, 0), "10.0.0.1");
}

namespace {
constexpr int IDC_CHOICE = 210;
constexpr DialogControl kComboControls[] = {
    {IDC_CHOICE, ControlKind::ComboBox, "", {4, 4, 60, 60}, WS_VISIBLE | WS_TABSTOP},
    {IDOK, ControlKind::PushButton, "OK", {70, 4, 40, 14}, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
};
constexpr DialogTemplate kComboTemplate{502, {120, 24}, "MS Shell Dlg", 8, WS_POPUP, 0, kComboControls, "dialogtest"};

class ComboDialog : public CDialog {
public:
    // The handler receives the index of the chosen entry.
    ComboDialog() : CDialog(kComboTemplate) { OnNotifyId(IDC_CHOICE, CBN_SELCHANGE, &ComboDialog::OnChoice); }
    CComboBox m_choice;
    std::vector<int> choices;

protected:
    void DoDataExchange(CDataExchange *pDX) override { DDX_Control(pDX, IDC_CHOICE, m_choice); }

private:
    void OnChoice(int index) { choices.push_back(index); }
};
} // namespace

// Only the user's choice notifies; choosing from code, or a number that names no entry, does not.
TEST(Dialog, DropDownListNotifiesTheUsersChoiceOnly)
{
    ComboDialog dialog;
    ASSERT_TRUE(dialog.Create());
    for (const char *text : {"9600", "19200", "38400"})
        dialog.m_choice.AddString(text);
    EXPECT_EQ(dialog.m_choice.GetCount(), 3);
    // Choosing from code returns the index now selected. The empty list of choices further down
    // shows that neither this nor adding entries notified.
    EXPECT_EQ(dialog.m_choice.SetCurSel(1), 1);
    EXPECT_EQ(dialog.GetDlgItemText(IDC_CHOICE), "19200");
    EXPECT_EQ(dialog.m_choice.FindStringExact("38400"), 2);
    // The whole text has to match; the beginning of an entry is not enough.
    EXPECT_EQ(dialog.m_choice.FindStringExact("3840"), CB_ERR);
    EXPECT_TRUE(dialog.choices.empty());

    // The dialog is shown and the list focused first, so that the key reaches it as a user's
    // would.
    dialog.show();
    dialog.GetDlgItem(IDC_CHOICE)->setFocus();
    // One step down from entry 1 selects entry 2, which is reported once.
    QTest::keyClick(dialog.GetDlgItem(IDC_CHOICE), Qt::Key_Down);
    EXPECT_EQ(dialog.choices, (std::vector<int>{2}));
    EXPECT_EQ(dialog.m_choice.GetCurSel(), 2);

    // Later entries move up: "19200" goes from index 1 to index 0, and two entries remain.
    dialog.m_choice.DeleteString(0);
    EXPECT_EQ(dialog.m_choice.GetLBText(0), "19200");
    EXPECT_EQ(dialog.m_choice.GetCount(), 2);
    // Only 0 and 1 are left, so 3 names no entry. The call fails and also clears the selection, so
    // the next query gives CB_ERR.
    EXPECT_EQ(dialog.m_choice.SetCurSel(3), CB_ERR);
    EXPECT_EQ(dialog.m_choice.GetCurSel(), CB_ERR);
    dialog.m_choice.ResetContent();
    EXPECT_EQ(dialog.m_choice.GetCount(), 0);

    // Never bound to a control of a dialog. Its calls must answer with an error or an empty text
    // and not touch a missing widget.
    CComboBox unbound;
    EXPECT_EQ(unbound.AddString("x"), CB_ERR);
    EXPECT_EQ(unbound.GetCurSel(), CB_ERR);
    EXPECT_EQ(unbound.GetLBText(0), QString());
}

TEST(Dialog, SystemCommandsReachOnSysCommand)
{
    TestDialog dialog;
    const int result = runModal(dialog, [&] {
        CMenu *menu = dialog.GetSystemMenu(FALSE);
        ASSERT_NE(menu, nullptr);
        menu->AppendMenu(MF_SEPARATOR);
        menu->AppendMenu(MF_STRING, 16, "About...");
        // The entry just added is the last one. Triggering it sends its number, 16, as a system
        // command.
        menu->menu()->actions().last()->trigger();
        // The low four bits of a system command are not part of its number: 0x13 & 0xFFF0 is 0x10,
        // which is 16, the same command as the About entry. The handler still receives the
        // unmasked value.
        dialog.SendSysCommand(0x13, 0);
        for (QAction *action : menu->menu()->actions()) {
            // The close entry is found by the command number it carries, which does not depend on
            // its caption or its place in the menu.
            if (action->data().toUInt() == SC_CLOSE)
                action->trigger();
        }
    });
    ASSERT_EQ(dialog.sysCommands.size(), 3u);
    EXPECT_EQ(dialog.sysCommands[0], (std::pair<UINT, long>{16, 0}));
    EXPECT_EQ(dialog.sysCommands[1].first & 0xFFF0, 16u);
    EXPECT_EQ(dialog.sysCommands[2].first, SC_CLOSE);
    EXPECT_EQ(result, IDCANCEL);
}

TEST(Dialog, SystemMenuOpensByRightClickOnTheCaptionAndByAltSpace)
{
    CaptionBandDialog dialog;
    ASSERT_TRUE(dialog.Create());
    dialog.move(100, 100);
    // Alt+Space is a key for the active window, so the test waits until the dialog is that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QMenu *menu = dialog.GetSystemMenu(FALSE)->menu();

    // x 248 lies to the right of the list, which covers x 90 to 239, so the click meets the
    // dialog's own surface inside the caption band.
    rightClick(&dialog, {248, 8});
    EXPECT_TRUE(menu->isVisible()) << "right click on the caption";
    // Closed again so that the next check cannot pass or fail because of the menu opened before.
    menu->hide();

    rightClick(&dialog, {248, 50});
    EXPECT_FALSE(menu->isVisible()) << "right click below the caption";

    QTest::keyClick(&dialog, Qt::Key_Space, Qt::AltModifier);
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
}

TEST(Dialog, NoSystemMenuWithoutTheStyle)
{
    TestDialog dialog(kTwinTemplate);
    EXPECT_EQ(dialog.GetSystemMenu(FALSE), nullptr);
}

// One drag in window coordinates, and how far the window itself must have moved after it.
struct DragCase {
    const char *name;
    QPoint from;
    QPoint to;
    QPoint moved;
    int actions; // clicks the Act button received
};

void PrintTo(const DragCase &c, std::ostream *os)
{
    *os << c.name;
}

class CaptionDragTest : public ::testing::TestWithParam<DragCase> {};

// The caption band is the top 20 pixels; the list reaches into it (x 90 to 239), the Act button
// lies at x 6 to 65, y 76 to 104.
TEST_P(CaptionDragTest, OnlyThePressOnTheCaptionItselfMovesTheWindow)
{
    const DragCase &c = GetParam();
    CaptionBandDialog dialog;
    ASSERT_TRUE(dialog.Create());
    dialog.move(100, 100);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Read back after the window is on the screen, as it may have been placed elsewhere than
    // asked.
    const QPoint start = dialog.pos();

    DragThroughWindow(&dialog, c.from, c.to);
    // A moved window follows the pointer exactly: from (80, 8) to (110, 48) is (30, 40). Where a
    // control or the plain surface takes the press, the distance is zero.
    EXPECT_EQ(dialog.pos(), start + c.moved);
    EXPECT_EQ(dialog.actions, c.actions);
    EXPECT_TRUE(dialog.isVisible());
}

// The list starts at y 3, as 2 * 13 / 8 = 3.25 gives 3, so a press at (200, 5) lies in the caption
// band but belongs to the list. The last two cases show that a button keeps its own rule: released
// on it, it clicks once; released outside it, not at all.
INSTANTIATE_TEST_SUITE_P(TestTemplate, CaptionDragTest,
                         ::testing::Values(DragCase{"captionLeftOfTheList", {80, 8}, {110, 48}, {30, 40}, 0},
                                           DragCase{"captionRightOfTheList", {248, 8}, {240, 30}, {-8, 22}, 0},
                                           DragCase{"surfaceBelowTheCaption", {248, 50}, {278, 90}, {0, 0}, 0},
                                           DragCase{"listInsideTheCaption", {200, 5}, {230, 45}, {0, 0}, 0},
                                           DragCase{"buttonPressedAndReleasedOnIt", {20, 85}, {40, 95}, {0, 0}, 1},
                                           DragCase{"buttonPressedAndDraggedOff", {20, 85}, {120, 45}, {0, 0}, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

// This class does not override the hit test. The drag is the one that moves the dialog with a
// caption band by (30, 40).
TEST(Dialog, SurfaceDoesNotDragWithoutACaption)
{
    TestDialog dialog;
    ASSERT_TRUE(dialog.Create());
    dialog.move(100, 100);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QPoint start = dialog.pos();
    DragThroughWindow(&dialog, {80, 8}, {110, 48});
    EXPECT_EQ(dialog.pos(), start);
}

TEST(MessageBoxes, HookSeesBothKindsAndAnswers)
{
    // Answers every box with IDNO, the value that MessageBox must return below.
    MessageBoxRecorder recorder(IDNO);
    TestDialog dialog;
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.MessageBox("line one\nline two", "Notice", MB_YESNO), IDNO);
    AfxSetAppName("Lomex");
    AfxMessageBox("socket() error");
    // The name outlasts this test, so it is cleared before the checks, where a failed assertion
    // would leave the function early.
    AfxSetAppName({});
    ASSERT_EQ(recorder.boxes.size(), 2u);
    EXPECT_EQ(recorder.boxes[0].kind, MessageBoxKind::Dialog);
    EXPECT_EQ(recorder.boxes[0].text, "line one\nline two");
    EXPECT_EQ(recorder.boxes[0].caption, "Notice");
    EXPECT_EQ(recorder.boxes[0].type, MB_YESNO);
    EXPECT_EQ(recorder.boxes[1].kind, MessageBoxKind::Application);
    EXPECT_EQ(recorder.boxes[1].caption, "Lomex");
    EXPECT_EQ(recorder.boxes[1].type, MB_OK);
}

TEST(MessageBoxes, RealYesNoBoxHasYesAsDefault)
{
    QString shownText;
    bool yesIsDefault = false;
    // Queued before the box is opened because ShowMessageBox does not return until it is answered.
    // The timer fires inside the box's own event loop.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shownText = box->text();
        // Read while the box still exists; the results are kept in outer variables for the checks
        // after it.
        yesIsDefault = box->defaultButton() == box->button(QMessageBox::Yes);
        // Return presses the default button, so the answer IDYES below confirms the same thing by
        // its effect.
        QTest::keyClick(box, Qt::Key_Return);
    });
    const int answer = ShowMessageBox({MessageBoxKind::Dialog, "a\nb", "Notice", MB_YESNO}, nullptr);
    EXPECT_EQ(answer, IDYES);
    EXPECT_TRUE(yesIsDefault);
    EXPECT_EQ(shownText, "a\nb");
}
} // namespace

namespace {
// The text put in, the address shown afterwards, and the number of parts that received a value.
struct AddressCase {
    const char *text;
    const char *shown;
    int filled;
};

void PrintTo(const AddressCase &c, std::ostream *os)
{
    *os << '"' << c.text << '"';
}

class IpAddressTextTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(IpAddressTextTest, FieldsAreReadFromTheirLeadingDigits)
{
    IpAddressControl control;
    control.SetText(GetParam().text);
    std::array<std::uint8_t, 4> fields{};
    EXPECT_EQ(control.GetAddress(fields), GetParam().filled);
    EXPECT_EQ(control.Text(), GetParam().shown);
    // Blank means that no part has a value, even though the text then reads 0.0.0.0.
    EXPECT_EQ(control.IsBlank(), GetParam().filled == 0);
}

// A part ends at its first character that is not a digit, so "10 (DHCP)" gives 10, and a part
// without leading digits stays unfilled. A number above 255 is limited to 255 and still counts as
// filled.
INSTANTIATE_TEST_SUITE_P(Texts, IpAddressTextTest,
                         ::testing::Values(AddressCase{"192.168.0.10", "192.168.0.10", 4},
                                           AddressCase{"192.168.0.10 (DHCP)", "192.168.0.10", 4},
                                           AddressCase{"10.1", "10.1.0.0", 2}, AddressCase{"", "0.0.0.0", 0},
                                           AddressCase{"300.1.2.3", "255.1.2.3", 4},
                                           AddressCase{"a.b.c.d", "0.0.0.0", 0}));
} // namespace
