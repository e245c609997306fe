#pragma once
// The sample print dialog's template: the printer of the settings file, the paper and the code
// page, Print and what the printer said before and after, Close.

#include "DialogTemplate.h"

inline constexpr int IDD_SAMPLE_PRINT = 3300;
inline constexpr int IDC_SAMPLE_PORT = 3301;
inline constexpr int IDC_PAPER = 3302;
inline constexpr int IDC_CODE_PAGE = 3303;
inline constexpr int IDC_PRINT = 3304;
inline constexpr int IDC_SAMPLE_STATUS = 3305;

extern const DialogTemplate kSamplePrintTemplate;
