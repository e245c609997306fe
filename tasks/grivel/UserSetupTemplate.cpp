/*
 * Lays out the user set-up dialog as a constant table: one row for each control, with its ID,
 * kind, text, rectangle and style bits. The rows carry no behaviour; code reaches a control by its
 * ID from the header. Texts are marked for translation in the "UserSetup" context, which the
 * template also names, so the two must stay the same.
 */
#include "UserSetupTemplate.h"

#include "CaptionButtons.h"
#include "TaskStyleDialog.h"

#include <QtGlobal>

namespace {
constexpr std::uint32_t kShown = WS_VISIBLE;
constexpr std::uint32_t kInput = WS_VISIBLE | WS_TABSTOP;
// ES_AUTOHSCROLL lets a text longer than the box scroll. The style does not limit typing to
// digits, so the value still has to be checked when it is read.
constexpr std::uint32_t kNumber = kInput | WS_BORDER | ES_AUTOHSCROLL;

// Row order is the tab order: down the left column, down the right one, then the buttons.
// Rectangles are x, y, width and height in dialog units. Input rows are 18 apart, and a label sits
// 2 lower than its box (58 beside 56) to line up with the text in it. The labels share IDC_STATIC,
// so they cannot be told apart by ID.
constexpr DialogControl kControls[] = {
    {IDC_TASK_CAPTION, ControlKind::StaticText, "", {10, 8, 200, 12}, kShown | SS_NOPREFIX},
    {IDC_STATIC, ControlKind::StaticText, QT_TRANSLATE_NOOP("UserSetup", "Printer"), {16, 38, 56, 8}, kShown},
    {IDC_US_PORT, ControlKind::StaticText, "", {76, 38, 230, 8}, kShown | SS_NOPREFIX},
    {IDC_STATIC, ControlKind::StaticText, QT_TRANSLATE_NOOP("UserSetup", "Paper"), {16, 58, 56, 8}, kShown},
    {IDC_US_PAPER, ControlKind::ComboBox, "", {76, 56, 80, 13}, kInput},
    {IDC_STATIC, ControlKind::StaticText, QT_TRANSLATE_NOOP("UserSetup", "Density"), {16, 76, 56, 8}, kShown},
    {IDC_US_DENSITY, ControlKind::ComboBox, "", {76, 74, 80, 13}, kInput},
    {IDC_STATIC, ControlKind::StaticText, QT_TRANSLATE_NOOP("UserSetup", "Speed"), {16, 94, 56, 8}, kShown},
    {IDC_US_SPEED, ControlKind::ComboBox, "", {76, 92, 80, 13}, kInput},
    {IDC_STATIC, ControlKind::StaticText, QT_TRANSLATE_NOOP("UserSetup", "Code page"), {16, 112, 56, 8}, kShown},
    {IDC_US_CODE_PAGE, ControlKind::Edit, "", {76, 110, 40, 13}, kNumber},
    {IDC_US_AUTO_CUT, ControlKind::CheckBox, QT_TRANSLATE_NOOP("UserSetup", "Auto-cut"), {16, 130, 70, 10}, kInput},
    {IDC_US_BUZZER, ControlKind::CheckBox, QT_TRANSLATE_NOOP("UserSetup", "Buzzer"), {90, 130, 66, 10}, kInput},
    {IDC_STATIC, ControlKind::StaticText, QT_TRANSLATE_NOOP("UserSetup", "Baud"), {170, 58, 44, 8}, kShown},
    {IDC_US_BAUD, ControlKind::ComboBox, "", {216, 56, 90, 13}, kInput},
    {IDC_STATIC, ControlKind::StaticText, QT_TRANSLATE_NOOP("UserSetup", "Frame"), {170, 76, 44, 8}, kShown},
    {IDC_US_FRAME, ControlKind::ComboBox, "", {216, 74, 90, 13}, kInput},
    {IDC_STATIC, ControlKind::StaticText, QT_TRANSLATE_NOOP("UserSetup", "Handshake"), {170, 94, 44, 8}, kShown},
    {IDC_US_HANDSHAKE, ControlKind::ComboBox, "", {216, 92, 90, 13}, kInput},
    {IDC_US_READ,
     ControlKind::PushButton,
     QT_TRANSLATE_NOOP("UserSetup", "Read"),
     {16, 148, 50, 16},
     kInput | BS_DEFPUSHBUTTON},
    {IDC_US_WRITE, ControlKind::PushButton, QT_TRANSLATE_NOOP("UserSetup", "Write"), {70, 148, 50, 16}, kInput},
    {IDC_US_DEFAULTS, ControlKind::PushButton, QT_TRANSLATE_NOOP("UserSetup", "Defaults"), {124, 148, 50, 16}, kInput},
    {IDC_US_SAVE, ControlKind::PushButton, QT_TRANSLATE_NOOP("UserSetup", "Save..."), {202, 148, 50, 16}, kInput},
    {IDC_US_LOAD, ControlKind::PushButton, QT_TRANSLATE_NOOP("UserSetup", "Load..."), {256, 148, 50, 16}, kInput},
    // A line for each value written: what the printer holds after its restart.
    {IDC_US_STATUS, ControlKind::StaticText, "", {16, 170, 290, 64}, kShown | SS_NOPREFIX},
    {IDOK, ControlKind::PushButton, QT_TRANSLATE_NOOP("UserSetup", "Close"), {256, 240, 50, 16}, kInput},
    // Last in the tab order: the dialog opens with the focus on its first field, not on closing.
    {IDC_CAPTION_CLOSE, ControlKind::PushButton, "E", {294, 6, 20, 15}, kInput},
};
} // namespace

// The 320 by 264 size has to hold every rectangle above: Close ends at 240 + 16 = 256 and the
// caption's close button at 294 + 20 = 314. A control added lower or further right needs a larger
// size here.
const DialogTemplate kUserSetupTemplate{IDD_USER_SETUP, {320, 264},  "MS Shell Dlg", 9, WS_POPUP | WS_SYSMENU, 0,
                                        kControls,      kTaskModule, "UserSetup"};
