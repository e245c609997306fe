#pragma once
// The network configuration dialog's template: the printers a search found, a search, a test
// of the chosen one and its result, OK and Cancel.

#include "DialogTemplate.h"

inline constexpr int IDD_NETWORK_SETUP = 3200;
inline constexpr int IDC_PRINTERS = 3201;
inline constexpr int IDC_NET_SEARCH = 3202;
inline constexpr int IDC_NET_TEST = 3203;
inline constexpr int IDC_NET_RESULT = 3204;

extern const DialogTemplate kNetworkSetupTemplate;
