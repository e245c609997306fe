#include "CodePage853.h"

namespace printersim {

// Sixteen to a row, as in the chart.
// clang-format off
const std::array<char32_t, 128> kCodePage853 = {
    // 0x80
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'ĉ', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Ĉ',
    // 0x90
    U'É', U'ċ', U'Ċ', U'ô', U'ö', U'ò', U'û', U'ù', U'İ', U'Ö', U'Ü', U'ĝ', U'£', U'Ĝ', U'×', U'ĵ',
    // 0xA0
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'Ğ', U'ğ', U'Ĥ', U'ĥ', 0, U'½', U'Ĵ', U'ş', U'«', U'»',
    // 0xB0
    U'░', U'▒', U'▓', U'│', U'┤', U'Á', U'Â', U'À', U'Ş', U'╣', U'║', U'╗', U'╝', U'Ż', U'ż', U'┐',
    // 0xC0
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'Ŝ', U'ŝ', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'¤',
    // 0xD0
    0, 0, U'Ê', U'Ë', U'È', U'ı', U'Í', U'Î', U'Ï', U'┘', U'┌', U'█', U'▄', 0, U'Ì', U'▀',
    // 0xE0
    U'Ó', U'ß', U'Ô', U'Ò', U'Ġ', U'ġ', U'µ', U'Ħ', U'ħ', U'Ú', U'Û', U'Ù', U'Ŭ', U'ŭ', 0, U'´',
    // 0xF0
    U'\u00AD', 0, U'ℓ', U'ŉ', U'˘', U'§', U'÷', U'¸', U'°', U'¨', U'˙', 0, U'³', U'²', U'■', U'\u00A0',
};
// clang-format on

} // namespace printersim
