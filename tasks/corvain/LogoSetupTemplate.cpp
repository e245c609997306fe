#include "LogoSetupTemplate.h"

#include "CaptionButtons.h"
#include "TaskStyleDialog.h"

#include <QtGlobal>

namespace {
constexpr std::uint32_t kShown = WS_VISIBLE;
constexpr std::uint32_t kInput = WS_VISIBLE | WS_TABSTOP;
constexpr std::uint32_t kNumber = kInput | WS_BORDER | ES_AUTOHSCROLL;

constexpr DialogControl kControls[] = {
    {IDC_TASK_CAPTION, ControlKind::StaticText, "", {10, 8, 200, 12}, kShown | SS_NOPREFIX},
    {IDC_STATIC, ControlKind::StaticText, QT_TRANSLATE_NOOP("LogoSetup", "Picture"), {16, 38, 40, 8}, kShown},
    {IDC_PICTURE_PATH, ControlKind::StaticText, "", {58, 38, 190, 8}, kShown | SS_NOPREFIX},
    {IDC_CHOOSE, ControlKind::PushButton, QT_TRANSLATE_NOOP("LogoSetup", "Choose..."), {254, 35, 56, 15}, kInput},
    {IDC_PREVIEW, ControlKind::StaticText, "", {16, 56, 160, 128}, kShown | SS_NOPREFIX},
    {IDC_STATIC, ControlKind::StaticText, QT_TRANSLATE_NOOP("LogoSetup", "Paper"), {184, 58, 42, 8}, kShown},
    {IDC_LOGO_PAPER, ControlKind::ComboBox, "", {228, 56, 82, 13}, kInput},
    {IDC_STATIC, ControlKind::StaticText, QT_TRANSLATE_NOOP("LogoSetup", "Method"), {184, 76, 42, 8}, kShown},
    {IDC_DITHER, ControlKind::ComboBox, "", {228, 74, 82, 13}, kInput},
    {IDC_STATIC, ControlKind::StaticText, QT_TRANSLATE_NOOP("LogoSetup", "Threshold"), {184, 94, 42, 8}, kShown},
    {IDC_THRESHOLD, ControlKind::Edit, "128", {228, 92, 40, 13}, kNumber},
    {IDC_STATIC, ControlKind::StaticText, QT_TRANSLATE_NOOP("LogoSetup", "Brightness"), {184, 112, 42, 8}, kShown},
    {IDC_BRIGHTNESS, ControlKind::Edit, "0", {228, 110, 40, 13}, kNumber},
    {IDC_STATIC, ControlKind::StaticText, QT_TRANSLATE_NOOP("LogoSetup", "Contrast"), {184, 130, 42, 8}, kShown},
    {IDC_CONTRAST, ControlKind::Edit, "0", {228, 128, 40, 13}, kNumber},
    {IDC_STATIC, ControlKind::StaticText, QT_TRANSLATE_NOOP("LogoSetup", "Key"), {184, 148, 42, 8}, kShown},
    {IDC_KEY, ControlKind::Edit, "L1", {228, 146, 40, 13}, kNumber},
    // Printers without stored graphics keep one older bit image, which has no key.
    {IDC_OLDER_FORM,
     ControlKind::CheckBox,
     QT_TRANSLATE_NOOP("LogoSetup", "Older form (FS q)"),
     {184, 164, 126, 10},
     kInput},
    // A logo keeps its own size unless this scales it to the paper's width.
    {IDC_FIT, ControlKind::CheckBox, QT_TRANSLATE_NOOP("LogoSetup", "Fit width"), {184, 180, 42, 10}, kInput},
    // The default button: Enter in a number field applies what was typed, as the preview shows it.
    {IDC_UPDATE,
     ControlKind::PushButton,
     QT_TRANSLATE_NOOP("LogoSetup", "Preview"),
     {228, 178, 56, 15},
     kInput | BS_DEFPUSHBUTTON},
    // Two lines: what was done or why not.
    {IDC_LOGO_STATUS, ControlKind::StaticText, "", {16, 198, 294, 18}, kShown | SS_NOPREFIX},
    {IDC_STORE, ControlKind::PushButton, QT_TRANSLATE_NOOP("LogoSetup", "Store"), {16, 222, 50, 16}, kInput},
    {IDC_PRINT_LOGO, ControlKind::PushButton, QT_TRANSLATE_NOOP("LogoSetup", "Print"), {70, 222, 50, 16}, kInput},
    {IDC_DELETE, ControlKind::PushButton, QT_TRANSLATE_NOOP("LogoSetup", "Delete"), {124, 222, 50, 16}, kInput},
    {IDC_LIST_LOGOS, ControlKind::PushButton, QT_TRANSLATE_NOOP("LogoSetup", "Stored..."), {178, 222, 50, 16}, kInput},
    {IDOK, ControlKind::PushButton, QT_TRANSLATE_NOOP("LogoSetup", "Close"), {254, 222, 56, 16}, kInput},
    // Last in the tab order: the dialog opens with the focus on its first field, not on closing.
    {IDC_CAPTION_CLOSE, ControlKind::PushButton, "E", {294, 6, 20, 15}, kInput},
};
} // namespace

const DialogTemplate kLogoSetupTemplate{IDD_LOGO_SETUP, {320, 246},  "MS Shell Dlg", 9, WS_POPUP | WS_SYSMENU, 0,
                                        kControls,      kTaskModule, "LogoSetup"};
