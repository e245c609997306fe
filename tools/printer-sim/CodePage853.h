#pragma once

#include <array>

namespace printersim {

// PC853 (Turkish, Maltese, Esperanto) from 0x80 on, from its public code chart: glibc's iconv has
// no converter for it. 0 where the chart has no character.
extern const std::array<char32_t, 128> kCodePage853;

} // namespace printersim
