#pragma once
// The port set-up dialog's template: the port, a network address with a search, the serial line
// settings, a test of the printer and its result, OK and Cancel.

#include "DialogTemplate.h"

inline constexpr int IDD_PORT_SETUP = 3100;
inline constexpr int IDC_PORT = 3102;
inline constexpr int IDC_ADDRESS = 3104;
inline constexpr int IDC_SEARCH = 3105;
inline constexpr int IDC_BAUD = 3108;
inline constexpr int IDC_DATA_BITS = 3110;
inline constexpr int IDC_PARITY = 3112;
inline constexpr int IDC_STOP_BITS = 3114;
inline constexpr int IDC_HANDSHAKE = 3116;
inline constexpr int IDC_TEST = 3117;
inline constexpr int IDC_RESULT = 3118;

extern const DialogTemplate kPortSetupTemplate;
