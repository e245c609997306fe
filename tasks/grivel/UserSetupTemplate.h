#pragma once
// The user set-up dialog's template: the printer of the settings file, the settings it keeps,
// Read and Write, Defaults, Save and Load, what the printer confirmed, Close.

#include "DialogTemplate.h"

inline constexpr int IDD_USER_SETUP = 3500;
inline constexpr int IDC_US_PORT = 3501;
inline constexpr int IDC_US_PAPER = 3502;
inline constexpr int IDC_US_DENSITY = 3503;
inline constexpr int IDC_US_SPEED = 3504;
inline constexpr int IDC_US_CODE_PAGE = 3505;
inline constexpr int IDC_US_AUTO_CUT = 3506;
inline constexpr int IDC_US_BUZZER = 3507;
inline constexpr int IDC_US_BAUD = 3508;
inline constexpr int IDC_US_FRAME = 3509;
inline constexpr int IDC_US_HANDSHAKE = 3510;
inline constexpr int IDC_US_READ = 3511;
inline constexpr int IDC_US_WRITE = 3512;
inline constexpr int IDC_US_DEFAULTS = 3513;
inline constexpr int IDC_US_SAVE = 3514;
inline constexpr int IDC_US_LOAD = 3515;
inline constexpr int IDC_US_STATUS = 3516;

extern const DialogTemplate kUserSetupTemplate;
