#pragma once
// The pictures a printer keeps until asked to print them: GS ( L / GS 8 L graphics (in the print
// buffer, non-volatile or downloaded, under two key bytes) and the older FS q bit images.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace printersim {

// About 5 m of paper at 8 dots per mm; a longer session keeps its newest rows.
inline constexpr int kMaxPaperRows = 40000;
// The widest paper there is a picture of.
inline constexpr std::size_t kWidestPaperDots = 576;

struct Graphic {
    int width = 0;
    int height = 0;
    std::string bits; // rows of (width + 7) / 8 bytes, the high bit leftmost
    int xTimes = 1;   // how many dots across and down each bit prints as
    int yTimes = 1;
};

class StoredGraphics {
public:
    // GS ( L and GS 8 L, from m fn on; the graphic to print, at its scale, when the function
    // prints one.
    std::optional<Graphic> Function(std::string_view parameters);
    // FS q n [xL xH yL yH d...]n, whole.
    void DefineBitImages(std::string_view command);
    // FS p n m: bit image n (from 1), m bit 0 doubling the width and bit 1 the height.
    std::optional<Graphic> BitImage(unsigned number, unsigned mode) const;
    // ESC @ empties the print buffer; stored graphics stay.
    void EmptyBuffer() { m_buffered.reset(); }

private:
    std::optional<Graphic> m_buffered;
    std::map<unsigned, Graphic> m_graphics; // by key: non-volatile ones from 0x10000 on
    std::vector<Graphic> m_bitImages;       // FS q's, numbered from 1
};

} // namespace printersim
