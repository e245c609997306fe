#include "NetworkSetupTemplate.h"

#include "CaptionButtons.h"
#include "TaskStyleDialog.h"

#include <QtGlobal>

namespace {
constexpr std::uint32_t kShown = WS_VISIBLE;
constexpr std::uint32_t kInput = WS_VISIBLE | WS_TABSTOP;

constexpr DialogControl kControls[] = {
    {IDC_TASK_CAPTION, ControlKind::StaticText, "", {10, 8, 200, 12}, kShown | SS_NOPREFIX},
    {IDC_STATIC,
     ControlKind::StaticText,
     QT_TRANSLATE_NOOP("NetworkSetup", "Choose the printer to use over the network:"),
     {16, 38, 200, 8},
     kShown},
    {IDC_PRINTERS, ControlKind::ListView, "", {16, 50, 204, 96}, kInput | WS_BORDER | LVS_SINGLESEL},
    {IDC_NET_SEARCH, ControlKind::PushButton, QT_TRANSLATE_NOOP("NetworkSetup", "Search"), {226, 50, 50, 16}, kInput},
    {IDC_NET_TEST, ControlKind::PushButton, QT_TRANSLATE_NOOP("NetworkSetup", "Test"), {226, 70, 50, 16}, kInput},
    // Three lines: the port and its status, what the printer is, or why it did not answer.
    {IDC_NET_RESULT, ControlKind::StaticText, "", {16, 152, 260, 50}, kShown | SS_NOPREFIX},
    {IDOK,
     ControlKind::PushButton,
     QT_TRANSLATE_NOOP("NetworkSetup", "OK"),
     {170, 208, 50, 16},
     kInput | BS_DEFPUSHBUTTON},
    {IDCANCEL, ControlKind::PushButton, QT_TRANSLATE_NOOP("NetworkSetup", "Cancel"), {226, 208, 50, 16}, kInput},
    // Last in the tab order: the dialog opens with the focus on its first field, not on closing.
    {IDC_CAPTION_CLOSE, ControlKind::PushButton, "E", {264, 6, 20, 15}, kInput},
};
} // namespace

const DialogTemplate kNetworkSetupTemplate{IDD_NETWORK_SETUP, {290, 234},  "MS Shell Dlg", 9, WS_POPUP | WS_SYSMENU, 0,
                                           kControls,         kTaskModule, "NetworkSetup"};
