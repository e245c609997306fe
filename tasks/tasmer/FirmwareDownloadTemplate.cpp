#include "FirmwareDownloadTemplate.h"

#include "CaptionButtons.h"
#include "TaskStyleDialog.h"

#include <QtGlobal>

namespace {
constexpr std::uint32_t kShown = WS_VISIBLE;
constexpr std::uint32_t kInput = WS_VISIBLE | WS_TABSTOP;

constexpr DialogControl kControls[] = {
    {IDC_TASK_CAPTION, ControlKind::StaticText, "", {10, 8, 200, 12}, kShown | SS_NOPREFIX},
    {IDC_STATIC, ControlKind::StaticText, QT_TRANSLATE_NOOP("FirmwareDownload", "Printer"), {16, 40, 50, 8}, kShown},
    {IDC_FW_PORT, ControlKind::StaticText, "", {70, 40, 240, 8}, kShown | SS_NOPREFIX},
    {IDC_STATIC, ControlKind::StaticText, QT_TRANSLATE_NOOP("FirmwareDownload", "File"), {16, 58, 50, 8}, kShown},
    {IDC_FW_FILE, ControlKind::StaticText, "", {70, 58, 180, 18}, kShown | SS_NOPREFIX},
    {IDC_FW_CHOOSE,
     ControlKind::PushButton,
     QT_TRANSLATE_NOOP("FirmwareDownload", "Choose..."),
     {254, 55, 56, 15},
     kInput | BS_DEFPUSHBUTTON},
    // Three lines: the model, "1.04 -> 1.11", and a downgrade's warning.
    {IDC_FW_PLAN, ControlKind::StaticText, "", {70, 80, 240, 28}, kShown | SS_NOPREFIX},
    {IDC_FW_DOWNLOAD,
     ControlKind::PushButton,
     QT_TRANSLATE_NOOP("FirmwareDownload", "Download"),
     {16, 112, 50, 16},
     kInput},
    {IDC_FW_PROGRESS, ControlKind::StaticText, "", {70, 115, 240, 8}, kShown | SS_NOPREFIX},
    // What came of it, and what to do: up to four lines.
    {IDC_FW_STATUS, ControlKind::StaticText, "", {16, 134, 294, 40}, kShown | SS_NOPREFIX},
    {IDOK, ControlKind::PushButton, QT_TRANSLATE_NOOP("FirmwareDownload", "Close"), {254, 180, 56, 16}, kInput},
    // Last in the tab order: the dialog opens with the focus on its first field, not on closing.
    {IDC_CAPTION_CLOSE, ControlKind::PushButton, "E", {294, 6, 20, 15}, kInput},
};
} // namespace

const DialogTemplate kFirmwareDownloadTemplate{IDD_FIRMWARE_DOWNLOAD, {320, 204}, "MS Shell Dlg", 9,
                                               WS_POPUP | WS_SYSMENU, 0,          kControls,      kTaskModule,
                                               "FirmwareDownload"};
