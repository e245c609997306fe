#pragma once
// The caption buttons of a skinned dialog: the flags that ask for them, their control numbers in
// a dialog template, their pictures. Plain constants, so templates use them without the skin.

#include "WindowConstants.h"

#include <cstdint>

inline constexpr std::uint32_t CAPTION_CLOSE = 2;
inline constexpr std::uint32_t CAPTION_MINIMIZE = 4;
inline constexpr std::uint32_t CAPTION_HELP = 8;

inline constexpr int IDC_CAPTION_CLOSE = 1008;    // "E"
inline constexpr int IDC_CAPTION_MINIMIZE = 1007; // "M"
inline constexpr int IDC_CAPTION_HELP = 1017;     // "?"

inline constexpr int IDB_CAPTION_CLOSE = 148;
inline constexpr int IDB_CAPTION_MINIMIZE = 147;
inline constexpr int IDB_CAPTION_HELP = 158;

// The system command the help button sends; the launcher's handler opens its About box for it.
inline constexpr UINT SC_CAPTION_HELP = 16;
