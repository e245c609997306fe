#pragma once
// The models of the printer family as their USB device IDs name them, in the order they are
// tried when the user names none.

#include <array>

namespace nabrel {

inline constexpr std::array<const char *, 4> kFamilyModels = {"ORVIK-100", "ORVIK-100_OEM", "ZENTA30V", "ZENTA30H"};

} // namespace nabrel
