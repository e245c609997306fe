#pragma once
// The firmware download dialog's template: the printer of the settings file, the file chosen,
// what the printer has and would get, Download, how far it got, what came of it, Close.

#include "DialogTemplate.h"

inline constexpr int IDD_FIRMWARE_DOWNLOAD = 3600;
inline constexpr int IDC_FW_PORT = 3601;
inline constexpr int IDC_FW_FILE = 3602;
inline constexpr int IDC_FW_CHOOSE = 3603;
inline constexpr int IDC_FW_PLAN = 3604;
inline constexpr int IDC_FW_DOWNLOAD = 3605;
inline constexpr int IDC_FW_PROGRESS = 3606;
inline constexpr int IDC_FW_STATUS = 3607;

extern const DialogTemplate kFirmwareDownloadTemplate;
