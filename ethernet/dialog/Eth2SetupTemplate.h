/*
 * Holds the numbers shared by the dialog's template, its message and data binding, and its skin.
 * Dialog, control and picture numbers are separate sets that overlap, so 24001 is both the dialog
 * and its search button. A number needs to be unique only within its own set.
 */
#pragma once
// Template 24001 of the Ethernet settings dialog, its control numbers and the numbers of its
// pictures in the module's own resource tree (":/lomex/png/<number>.png").

#include "DialogTemplate.h"

inline constexpr int IDD_ETH2_SETUP = 24001;
inline constexpr const char *kLomexResourceModule = "lomex";

// EXIT has no number here because it uses the standard IDOK.
inline constexpr int IDC_PRINTER_LIST = 24000;
inline constexpr int IDC_SEARCH_PRINTER = 24001;
inline constexpr int IDC_CHANGE_SETTING = 24002;
inline constexpr int IDC_SUBNET = 24003;
inline constexpr int IDC_IP_ADDRESS = 24004;
inline constexpr int IDC_GATEWAY = 24005;
inline constexpr int IDC_DHCP = 24006;
inline constexpr int IDC_PORT = 24007;
inline constexpr int IDC_LABEL_NETWORK = 24009;
inline constexpr int IDC_LABEL_IP = 24010;
inline constexpr int IDC_LABEL_SUBNET = 24011;
inline constexpr int IDC_LABEL_GATEWAY = 24012;
inline constexpr int IDC_LABEL_PORT = 24013;
inline constexpr int IDC_LABEL_DHCP = 24014;
inline constexpr int IDC_LAUNCH_BROWSER = 24015;

// Picture numbers don't follow the control numbers: 24010 is the IP label's control but the PORT
// label's picture, so the skin pairs them by name.
inline constexpr int IDB_PANEL = 24002;
inline constexpr int IDB_ETH2_BACKGROUND = 24003;
inline constexpr int IDB_FACE_EXIT = 24004;
inline constexpr int IDB_FACE_SEARCH = 24005;
inline constexpr int IDB_FACE_SET_VALUE = 24006;
inline constexpr int IDB_LABEL_GATEWAY = 24007;
inline constexpr int IDB_LABEL_IP = 24008;
inline constexpr int IDB_LABEL_NETWORK = 24009;
inline constexpr int IDB_LABEL_PORT = 24010;
inline constexpr int IDB_LABEL_SUBNET = 24011;
inline constexpr int IDB_LABEL_DHCP = 24012;
inline constexpr int IDB_FACE_LAUNCH_BROWSER = 24013;

extern const DialogTemplate kEth2SetupTemplate;
