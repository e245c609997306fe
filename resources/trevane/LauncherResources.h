#pragma once
// The launcher's own resources: its two dialog templates, its string table and the numbers of its
// pictures (":/trevane/png/<number>.png", icon ":/trevane/icon/128.png").

#include "DialogTemplate.h"

#include <QByteArrayView>

inline constexpr const char *kLauncherModule = "trevane";

inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDD_ORVIK100SET_DIALOG = 102;
inline constexpr int IDS_ABOUTBOX = 101;
inline constexpr int IDR_MAINFRAME = 128; // the program's icon

// Controls of template 102.
inline constexpr int IDC_BTN_PORT_SETUP = 1000;
inline constexpr int IDC_BTN_CORVAIN = 1001;
inline constexpr int IDC_BTN_GRIVEL = 1002;
inline constexpr int IDC_BTN_DELTOR = 1003;
inline constexpr int IDC_BTN_WICKEN = 1004;
inline constexpr int IDC_BTN_TASMER = 1005;
inline constexpr int IDC_BTN_EXIT = 1006;
inline constexpr int IDC_TITLE_LINE = 1009;
inline constexpr int IDC_LABEL_PORT_SETUP = 1010;
inline constexpr int IDC_LABEL_CORVAIN = 1011;
inline constexpr int IDC_LABEL_GRIVEL = 1012;
inline constexpr int IDC_LABEL_TASMER = 1013;
inline constexpr int IDC_LABEL_WICKEN = 1014;
inline constexpr int IDC_LABEL_EXIT = 1015;
inline constexpr int IDC_LABEL_DELTOR = 1016;

// Controls of template 100.
inline constexpr int IDC_VERSION_LINE = 1018;
inline constexpr int IDC_MAKER = 1019;
inline constexpr int IDC_HOMEPAGE_LINK = 1021;
inline constexpr int IDC_MANUAL = 1007;

// Pictures.
inline constexpr int IDB_BACKGROUND = 139;
inline constexpr int IDB_TITLE_BAR = 149;
inline constexpr int IDB_TITLE = 150;
inline constexpr int IDB_TILE_PORT_SETUP = 140;
inline constexpr int IDB_TILE_EXIT = 142;
inline constexpr int IDB_TILE_CORVAIN = 143;
inline constexpr int IDB_TILE_GRIVEL = 144;
inline constexpr int IDB_TILE_TASMER = 145;
inline constexpr int IDB_TILE_WICKEN = 146;
inline constexpr int IDB_TILE_DELTOR = 165;
inline constexpr int IDB_LABEL_EXIT = 152;
inline constexpr int IDB_LABEL_TASMER = 153;
inline constexpr int IDB_LABEL_CORVAIN = 154;
inline constexpr int IDB_LABEL_WICKEN = 155;
inline constexpr int IDB_LABEL_PORT_SETUP = 156;
inline constexpr int IDB_LABEL_GRIVEL = 157;
inline constexpr int IDB_LABEL_DELTOR = 166;

extern const DialogTemplate kMainDialogTemplate;  // 102
extern const DialogTemplate kAboutDialogTemplate; // 100

// The string table; null for a number it does not hold.
const char *LoadLauncherString(int id);

// The launcher's pictures and icon as the build decoded them, for platform::DecodedPictures.
QByteArrayView LauncherDecodedPictures();
