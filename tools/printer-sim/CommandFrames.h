#pragma once
// Where one command ends in what a host sends: the answering side needs it so that bytes inside a
// graphic or a barcode are never taken for a question.

#include <cstddef>
#include <string_view>

namespace printersim {

// What CommandLength returns while the rest of the command has not come yet.
inline constexpr std::size_t kCommandIncomplete = 0;

// The bytes the command (or the single data byte) at the start of `in` takes; kCommandIncomplete
// when `in` ends before it does. A command this printer does not know takes its first byte only.
std::size_t CommandLength(std::string_view in);

} // namespace printersim
