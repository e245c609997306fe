/*
 * Lays out the Ethernet settings dialog as one constant table of controls, wrapped in the template
 * that the dialog's constructor hands to its base class. The identifiers tie each row to the
 * members and handlers bound in the dialog class. BuildSkin takes each label picture's corner from
 * the placed static, so moving a label row here moves its picture too.
 */
#include "Eth2SetupTemplate.h"

namespace {

// Fits only buttons on show; the browser button spells out its style to leave out WS_VISIBLE.
constexpr std::uint32_t kButton = WS_VISIBLE | WS_TABSTOP;
// The labels are drawn by the skin from pictures; their statics only give the places.
constexpr std::uint32_t kHiddenLabel = SS_NOPREFIX;

// Row order is the Tab order: TabStops walks this table, skips hidden or disabled controls and
// takes four stops from each address row. Rectangles are left, top, width, height: EXIT ends at
// 423 + 69 = 492, inside the dialog's width of 508.
constexpr DialogControl kControls[] = {
    {IDC_PRINTER_LIST,
     ControlKind::ListView,
     "",
     {7, 11, 486, 106},
     WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_SINGLESEL},
    {IDC_LABEL_NETWORK, ControlKind::StaticText, "Network Setting", {11, 124, 52, 8}, kHiddenLabel},
    {IDC_STATIC, ControlKind::GroupBox, "", {7, 133, 409, 62}, WS_VISIBLE},
    {IDC_LABEL_IP, ControlKind::StaticText, "IP", {17, 144, 10, 8}, kHiddenLabel},
    {IDC_LABEL_SUBNET, ControlKind::StaticText, "Subnet", {135, 144, 24, 9}, kHiddenLabel},
    {IDC_LABEL_GATEWAY, ControlKind::StaticText, "Gateway", {246, 144, 30, 8}, kHiddenLabel},
    {IDC_LABEL_PORT, ControlKind::StaticText, "PORT", {353, 144, 19, 8}, kHiddenLabel},
    {IDC_IP_ADDRESS, ControlKind::IpAddress, "", {17, 160, 100, 18}, WS_VISIBLE | WS_TABSTOP},
    {IDC_SUBNET, ControlKind::IpAddress, "", {133, 160, 100, 18}, WS_VISIBLE | WS_TABSTOP},
    {IDC_GATEWAY, ControlKind::IpAddress, "", {246, 160, 100, 18}, WS_VISIBLE | WS_TABSTOP},
    {IDC_PORT, ControlKind::Edit, "", {353, 160, 56, 18}, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {IDC_DHCP, ControlKind::CheckBox, "", {17, 179, 9, 13}, WS_VISIBLE | WS_TABSTOP},
    {IDC_LABEL_DHCP, ControlKind::StaticText, "DHCP", {30, 181, 19, 8}, kHiddenLabel},
    {IDC_SEARCH_PRINTER, ControlKind::PushButton, "1.Search Printer", {423, 129, 69, 22}, kButton},
    {IDC_CHANGE_SETTING, ControlKind::PushButton, "2.Change Setting", {423, 163, 69, 22}, kButton},
    {IDOK, ControlKind::PushButton, "EXIT", {423, 197, 69, 22}, kButton | BS_DEFPUSHBUTTON},
    // Created without the visible style, and never shown.
    {IDC_LAUNCH_BROWSER, ControlKind::PushButton, "Launch Browser", {347, 197, 69, 22}, WS_TABSTOP},
};

} // namespace

// No title bar and no frame; the skin paints the whole window.
const DialogTemplate kEth2SetupTemplate{
    .id = IDD_ETH2_SETUP,
    .size = {508, 228},
    .fontName = "MS Shell Dlg",
    .pointSize = 8,
    .style = WS_POPUP | WS_SYSMENU,
    .exStyle = 0,
    .controls = kControls,
    .module = kLomexResourceModule,
};
