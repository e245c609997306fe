/*
 * Holds the launcher's two dialogs as constant tables, with a lookup for its one string. Each
 * table gives the controls of a dialog by number, kind, text, rectangle and style. The template
 * that follows adds the dialog's own number, size, font and window styles, and ties it to
 * kLauncherModule.
 */
#include "LauncherResources.h"

#include "CaptionButtons.h"

namespace {
constexpr std::uint32_t kTaskButton = WS_VISIBLE | WS_TABSTOP;

// The large buttons are 70 by 70 on a grid with a step of 85 across and 92 down: columns start at
// 25, 110, 195 and 280, rows at 36 and 128. The labels and the title line have style 0, so the
// template does not mark them visible.
constexpr DialogControl kMainControls[] = {
    {IDC_BTN_PORT_SETUP, ControlKind::OwnerDrawButton, "Port Setup", {25, 36, 70, 70}, kTaskButton},
    {IDC_BTN_CORVAIN, ControlKind::OwnerDrawButton, "Corvain", {110, 36, 70, 70}, kTaskButton},
    {IDC_BTN_GRIVEL, ControlKind::OwnerDrawButton, "Grivel", {195, 36, 70, 70}, kTaskButton},
    {IDC_BTN_WICKEN, ControlKind::OwnerDrawButton, "Wicken", {110, 128, 70, 70}, kTaskButton},
    {IDC_BTN_TASMER, ControlKind::OwnerDrawButton, "Tasmer", {25, 128, 70, 70}, kTaskButton},
    {IDC_BTN_EXIT, ControlKind::OwnerDrawButton, "EXIT", {195, 128, 70, 70}, kTaskButton},
    {IDC_CAPTION_MINIMIZE, ControlKind::PushButton, "M", {305, 7, 20, 15}, kTaskButton},
    {IDC_CAPTION_CLOSE, ControlKind::PushButton, "E", {347, 7, 20, 15}, kTaskButton},
    {IDC_TITLE_LINE, ControlKind::StaticBlackRect, "", {0, 26, 374, 1}, 0},
    {IDC_LABEL_PORT_SETUP, ControlKind::StaticText, "Port Setup", {35, 109, 35, 8}, 0},
    {IDC_LABEL_CORVAIN, ControlKind::StaticText, "Corvain", {120, 109, 38, 8}, 0},
    {IDC_LABEL_GRIVEL, ControlKind::StaticText, "Grivel", {204, 109, 36, 8}, 0},
    {IDC_LABEL_TASMER, ControlKind::StaticText, "Tasmer", {30, 201, 44, 8}, 0},
    {IDC_LABEL_WICKEN, ControlKind::StaticText, "Wicken", {121, 201, 34, 8}, 0},
    {IDC_LABEL_EXIT, ControlKind::StaticText, "EXIT", {220, 201, 16, 8}, 0},
    {IDC_CAPTION_HELP, ControlKind::PushButton, "?", {326, 7, 20, 15}, kTaskButton},
    {IDC_BTN_DELTOR, ControlKind::OwnerDrawButton, "Deltor", {280, 36, 70, 70}, kTaskButton},
    {IDC_LABEL_DELTOR, ControlKind::StaticText, "Deltor", {286, 109, 40, 8}, 0},
};

// The icon control's text is its picture number, equal to IDR_MAINFRAME, so the two must change
// together.
constexpr DialogControl kAboutControls[] = {
    {IDC_STATIC, ControlKind::StaticIcon, "128", {10, 16, 20, 20}, WS_VISIBLE},
    {IDC_VERSION_LINE, ControlKind::StaticText, "ORVIK Tool, Ver", {44, 13, 125, 8}, WS_VISIBLE | SS_NOPREFIX},
    {IDC_MAKER, ControlKind::StaticText, "KRV", {44, 23, 104, 8}, WS_VISIBLE},
    {IDOK, ControlKind::PushButton, "OK", {116, 47, 52, 18}, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
    {IDC_HOMEPAGE_LINK, ControlKind::Link, "<a>homepage</a>", {44, 31, 125, 10}, WS_VISIBLE | WS_TABSTOP},
    {IDC_MANUAL, ControlKind::PushButton, "Manual", {53, 47, 52, 18}, WS_VISIBLE | WS_TABSTOP},
};
} // namespace

const DialogTemplate kMainDialogTemplate{
    IDD_ORVIK100SET_DIALOG, {375, 219},    "MS Shell Dlg", 9, WS_POPUP | WS_VISIBLE | WS_SYSMENU,
    WS_EX_APPWINDOW,        kMainControls, kLauncherModule};

// Popup with a thin border and a system menu, no caption bar.
const DialogTemplate kAboutDialogTemplate{
    IDD_ABOUTBOX, {178, 69}, "MS Shell Dlg", 9, WS_POPUP | WS_BORDER | WS_SYSMENU, 0, kAboutControls, kLauncherModule};

// The result points to a literal: it stays valid for the whole run and must not be freed. 101
// gives the text, while 100, the dialog's own number, gives null.
const char *LoadLauncherString(int id)
{
    return id == IDS_ABOUTBOX ? "ORVIK-100 Set 정보(&A)..." : nullptr;
}
