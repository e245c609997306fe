/*
 * Lays out the port set-up dialog as constant data: a table of controls with their ids, kinds,
 * texts, rectangles and styles, and the template that ties the table to the dialog's id, size,
 * font and window style. No code runs here; a dialog class built on the template finds its
 * controls through the ids. The order of the rows matters as well as their positions, since it
 * sets the tab order.
 */
#include "PortSetupTemplate.h"

#include "CaptionButtons.h"
#include "TaskStyleDialog.h"

#include <QtGlobal>

namespace {
// Labels, the group box and the result text are shown but take no tab stop, so the Tab key passes
// over them.
constexpr std::uint32_t kShown = WS_VISIBLE;
constexpr std::uint32_t kInput = WS_VISIBLE | WS_TABSTOP;

// The texts are only marked for translation here: QT_TRANSLATE_NOOP leaves the English source text
// in the table, and its context must stay the same as the one named at the end of the template.
// Labels share IDC_STATIC, so code cannot address a single one by id; a control that is to be
// filled or read needs its own.
constexpr DialogControl kControls[] = {
    {IDC_TASK_CAPTION, ControlKind::StaticText, "", {10, 8, 200, 12}, kShown | SS_NOPREFIX},
    {IDC_STATIC, ControlKind::StaticText, QT_TRANSLATE_NOOP("PortSetup", "Port"), {16, 40, 56, 8}, kShown},
    {IDC_PORT, ControlKind::ComboBox, "", {76, 38, 200, 13}, kInput},
    {IDC_STATIC, ControlKind::StaticText, QT_TRANSLATE_NOOP("PortSetup", "Network address"), {16, 58, 58, 8}, kShown},
    {IDC_ADDRESS, ControlKind::Edit, "", {76, 56, 144, 13}, kInput | WS_BORDER | ES_AUTOHSCROLL},
    {IDC_SEARCH, ControlKind::PushButton, QT_TRANSLATE_NOOP("PortSetup", "Search"), {226, 55, 50, 15}, kInput},
    {IDC_STATIC, ControlKind::GroupBox, QT_TRANSLATE_NOOP("PortSetup", "Serial line"), {12, 76, 266, 66}, kShown},
    {IDC_STATIC, ControlKind::StaticText, QT_TRANSLATE_NOOP("PortSetup", "Baud rate"), {20, 92, 52, 8}, kShown},
    {IDC_BAUD, ControlKind::ComboBox, "", {76, 90, 70, 13}, kInput},
    {IDC_STATIC, ControlKind::StaticText, QT_TRANSLATE_NOOP("PortSetup", "Data bits"), {156, 92, 44, 8}, kShown},
    {IDC_DATA_BITS, ControlKind::ComboBox, "", {204, 90, 66, 13}, kInput},
    {IDC_STATIC, ControlKind::StaticText, QT_TRANSLATE_NOOP("PortSetup", "Parity"), {20, 108, 52, 8}, kShown},
    {IDC_PARITY, ControlKind::ComboBox, "", {76, 106, 70, 13}, kInput},
    {IDC_STATIC, ControlKind::StaticText, QT_TRANSLATE_NOOP("PortSetup", "Stop bits"), {156, 108, 44, 8}, kShown},
    {IDC_STOP_BITS, ControlKind::ComboBox, "", {204, 106, 66, 13}, kInput},
    {IDC_STATIC, ControlKind::StaticText, QT_TRANSLATE_NOOP("PortSetup", "Handshake"), {20, 124, 52, 8}, kShown},
    {IDC_HANDSHAKE, ControlKind::ComboBox, "", {76, 122, 70, 13}, kInput},
    {IDC_TEST, ControlKind::PushButton, QT_TRANSLATE_NOOP("PortSetup", "Test"), {16, 150, 54, 16}, kInput},
    // Three lines: the port and its status, what the printer is, or why it did not answer.
    {IDC_RESULT, ControlKind::StaticText, "", {76, 150, 200, 50}, kShown | SS_NOPREFIX},
    {IDOK,
     ControlKind::PushButton,
     QT_TRANSLATE_NOOP("PortSetup", "OK"),
     {170, 208, 50, 16},
     kInput | BS_DEFPUSHBUTTON},
    {IDCANCEL, ControlKind::PushButton, QT_TRANSLATE_NOOP("PortSetup", "Cancel"), {226, 208, 50, 16}, kInput},
    // Last in the tab order: the dialog opens with the focus on its first field, not on closing.
    {IDC_CAPTION_CLOSE, ControlKind::PushButton, "E", {264, 6, 20, 15}, kInput},
};
} // namespace

// The header's extern declaration gives this object external linkage; a namespace-scope const
// without it would be local to this source file. The style has no WS_CAPTION, so the title and
// close button are rows of the table.
const DialogTemplate kPortSetupTemplate{IDD_PORT_SETUP, {290, 234},  "MS Shell Dlg", 9, WS_POPUP | WS_SYSMENU, 0,
                                        kControls,      kTaskModule, "PortSetup"};
