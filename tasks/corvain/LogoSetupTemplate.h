#pragma once
// The logo set-up dialog's template: the picture and its preview as the printer will print it,
// the paper and whether to fit it, the way to black and white and its settings, the key or the older form, and Store,
// Print, Delete and the list of stored logos.

#include "DialogTemplate.h"

inline constexpr int IDD_LOGO_SETUP = 3400;
inline constexpr int IDC_PICTURE_PATH = 3401;
inline constexpr int IDC_CHOOSE = 3402;
inline constexpr int IDC_PREVIEW = 3403;
inline constexpr int IDC_LOGO_PAPER = 3404;
inline constexpr int IDC_DITHER = 3405;
inline constexpr int IDC_THRESHOLD = 3406;
inline constexpr int IDC_BRIGHTNESS = 3407;
inline constexpr int IDC_CONTRAST = 3408;
inline constexpr int IDC_KEY = 3409;
inline constexpr int IDC_UPDATE = 3410;
inline constexpr int IDC_STORE = 3411;
inline constexpr int IDC_PRINT_LOGO = 3412;
inline constexpr int IDC_DELETE = 3413;
inline constexpr int IDC_LOGO_STATUS = 3414;
inline constexpr int IDC_OLDER_FORM = 3415;
inline constexpr int IDC_LIST_LOGOS = 3416;
inline constexpr int IDC_FIT = 3417;

extern const DialogTemplate kLogoSetupTemplate;
