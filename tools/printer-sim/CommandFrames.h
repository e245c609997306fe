#pragma once
// Where one command ends in what a host sends, for the answering side (bytes inside a graphic or a
// barcode are never taken for a question) and the receipt picture alike.

#include <cstddef>
#include <string_view>

namespace printersim {

// The bytes commands start with.
inline constexpr unsigned char kDle = 0x10;
inline constexpr unsigned char kEsc = 0x1B;
inline constexpr unsigned char kFs = 0x1C;
inline constexpr unsigned char kGs = 0x1D;

// What CommandLength returns while the rest of the command has not come yet.
inline constexpr std::size_t kCommandIncomplete = 0;

// The bytes the command (or the single data byte) at the start of `in` takes; kCommandIncomplete
// when `in` ends before it does. An ESC, GS or FS command that is none of the reference's takes
// its prefix and code byte, and `unknown` (when given) says so; what follows is data.
std::size_t CommandLength(std::string_view in, bool *unknown = nullptr);

} // namespace printersim
