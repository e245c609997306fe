#include "SamplePrintTemplate.h"

#include "CaptionButtons.h"
#include "TaskStyleDialog.h"

#include <QtGlobal>

namespace {
constexpr std::uint32_t kShown = WS_VISIBLE;
constexpr std::uint32_t kInput = WS_VISIBLE | WS_TABSTOP;

constexpr DialogControl kControls[] = {
    {IDC_TASK_CAPTION, ControlKind::StaticText, "", {10, 8, 200, 12}, kShown | SS_NOPREFIX},
    {IDC_STATIC, ControlKind::StaticText, QT_TRANSLATE_NOOP("SamplePrint", "Printer"), {16, 40, 56, 8}, kShown},
    {IDC_SAMPLE_PORT, ControlKind::StaticText, "", {76, 40, 200, 8}, kShown | SS_NOPREFIX},
    {IDC_STATIC, ControlKind::StaticText, QT_TRANSLATE_NOOP("SamplePrint", "Paper"), {16, 58, 56, 8}, kShown},
    {IDC_PAPER, ControlKind::ComboBox, "", {76, 56, 110, 13}, kInput},
    {IDC_STATIC, ControlKind::StaticText, QT_TRANSLATE_NOOP("SamplePrint", "Code page"), {16, 76, 56, 8}, kShown},
    {IDC_CODE_PAGE, ControlKind::ComboBox, "", {76, 74, 140, 13}, kInput},
    {IDC_PRINT,
     ControlKind::PushButton,
     QT_TRANSLATE_NOOP("SamplePrint", "Print"),
     {16, 96, 54, 16},
     kInput | BS_DEFPUSHBUTTON},
    // Three lines: the status before, the status after, and whether the receipt went out.
    {IDC_SAMPLE_STATUS, ControlKind::StaticText, "", {76, 96, 200, 48}, kShown | SS_NOPREFIX},
    {IDOK, ControlKind::PushButton, QT_TRANSLATE_NOOP("SamplePrint", "Close"), {226, 156, 50, 16}, kInput},
    // Last in the tab order: the dialog opens with the focus on its first field, not on closing.
    {IDC_CAPTION_CLOSE, ControlKind::PushButton, "E", {264, 6, 20, 15}, kInput},
};
} // namespace

const DialogTemplate kSamplePrintTemplate{IDD_SAMPLE_PRINT, {290, 180},  "MS Shell Dlg", 9, WS_POPUP | WS_SYSMENU, 0,
                                          kControls,        kTaskModule, "SamplePrint"};
