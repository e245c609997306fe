#pragma once
// The numeric values the dialogs are written against: results, message-box types, window styles,
// system commands, hit-test codes. Only the values this system uses.

#include <cstdint>

using BOOL = int;
using UINT = unsigned int;
// As in include/MsgWindow.h, so code that includes both sees one type.
using LRESULT = std::intptr_t;
inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

// Dialog and message-box results.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDC_STATIC = -1;

// Message-box types.
inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_YESNO = 0x4;
inline constexpr UINT MB_ICONERROR = 0x10;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONWARNING = 0x30;
inline constexpr UINT MB_ICONINFORMATION = 0x40;

// Window styles (dialog and controls).
inline constexpr std::uint32_t WS_POPUP = 0x80000000u;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000u;
inline constexpr std::uint32_t WS_DISABLED = 0x08000000u;
inline constexpr std::uint32_t WS_CAPTION = 0x00C00000u;
inline constexpr std::uint32_t WS_BORDER = 0x00800000u;
inline constexpr std::uint32_t WS_SYSMENU = 0x00080000u;
inline constexpr std::uint32_t WS_MINIMIZEBOX = 0x00020000u;
inline constexpr std::uint32_t WS_MAXIMIZEBOX = 0x00010000u;
inline constexpr std::uint32_t WS_TABSTOP = 0x00010000u; // same bit as the maximise box; controls only
inline constexpr std::uint32_t WS_EX_APPWINDOW = 0x00040000u;

// Kind-specific control styles.
inline constexpr std::uint32_t BS_DEFPUSHBUTTON = 0x1u;
inline constexpr std::uint32_t SS_NOPREFIX = 0x80u;
inline constexpr std::uint32_t ES_AUTOHSCROLL = 0x80u;
inline constexpr std::uint32_t LVS_SINGLESEL = 0x4u;
inline constexpr std::uint32_t LVS_NOCOLUMNHEADER = 0x4000u;
inline constexpr std::uint32_t LVS_EX_GRIDLINES = 0x1u;
inline constexpr std::uint32_t LVS_EX_FULLROWSELECT = 0x20u;

// System commands (low four bits are the system's own; mask with 0xFFF0 before comparing).
inline constexpr UINT SC_SIZE = 0xF000;
inline constexpr UINT SC_MOVE = 0xF010;
inline constexpr UINT SC_MINIMIZE = 0xF020;
inline constexpr UINT SC_MAXIMIZE = 0xF030;
inline constexpr UINT SC_CLOSE = 0xF060;
inline constexpr UINT SC_RESTORE = 0xF120;

// Menu item kinds for the system menu.
inline constexpr UINT MF_STRING = 0x0;
inline constexpr UINT MF_SEPARATOR = 0x800;

// Hit-test results.
inline constexpr LRESULT HTCLIENT = 1;
inline constexpr LRESULT HTCAPTION = 2;

// Window-position flags.
inline constexpr UINT SWP_FRAMECHANGED = 0x20;

// Show commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_RESTORE = 9;

// Notifications (the list view's and the link control's click).
inline constexpr int NM_CLICK = -2;
// A drop-down list's choice changed (the user picked an entry).
inline constexpr int CBN_SELCHANGE = 1;
// CB_ERR: no entry is chosen.
inline constexpr int CB_ERR = -1;
