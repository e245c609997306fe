#pragma once
// The integer rule of a dialog's number boxes: decimal digits with an optional sign and optional
// blanks (space, tab) around them. Plain C++, so code without a UI reads numbers the same way.

#include <optional>
#include <string_view>

namespace platform {

// A number outside the 32-bit range is refused as well.
std::optional<int> ParseDialogInteger(std::string_view text);

// What a number box says about text the rule refuses, in every language.
inline constexpr const char *kIntegerRequiredMessage = "정수를 입력하십시오.";

} // namespace platform
