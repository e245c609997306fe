#include "StoredGraphics.h"

#include <algorithm>

namespace printersim {
namespace {

unsigned Byte(std::string_view in, std::size_t at)
{
    return static_cast<unsigned char>(in[at]);
}

int Scale(unsigned n)
{
    return n == 2 || n == 50 ? 2 : 1;
}

unsigned GraphicKey(bool nonVolatile, unsigned key1, unsigned key2)
{
    return (nonVolatile ? 0x10000u : 0u) | key1 << 8 | key2;
}

std::optional<Graphic> MakeGraphic(int width, int height, std::string_view data, int xTimes, int yTimes)
{
    const std::size_t bytes = static_cast<std::size_t>((width + 7) / 8) * static_cast<std::size_t>(height);
    if (width <= 0 || height <= 0 || data.size() < bytes)
        return std::nullopt;
    return Graphic{width, height, std::string(data.substr(0, bytes)), xTimes, yTimes};
}

Graphic Scaled(Graphic graphic, int xTimes, int yTimes)
{
    graphic.xTimes = xTimes;
    graphic.yTimes = yTimes;
    return graphic;
}

// An FS q image, x * 8 dots wide and y * 8 high, each column y bytes from the top, as rows.
Graphic ColumnsToRows(std::string_view columns, std::size_t bytesWide, std::size_t bytesHigh)
{
    Graphic image;
    // Only what a paper can show is kept.
    const std::size_t width = std::min<std::size_t>(bytesWide * 8, kWidestPaperDots);
    const std::size_t height = std::min<std::size_t>(bytesHigh * 8, kMaxPaperRows);
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    const std::size_t rowBytes = (width + 7) / 8;
    image.bits.assign(rowBytes * height, '\0');
    for (std::size_t x = 0; x < width; ++x) {
        for (std::size_t y = 0; y < height; ++y) {
            if ((Byte(columns, x * bytesHigh + y / 8) & (0x80u >> (y % 8))) != 0)
                image.bits[y * rowBytes + x / 8] = static_cast<char>(
                    static_cast<unsigned char>(image.bits[y * rowBytes + x / 8]) | (0x80u >> (x % 8)));
        }
    }
    return image;
}

} // namespace

// Monochrome raster graphics kept in the print buffer (fn 112, printed by fn 50), in non-volatile
// memory (fn 67, printed by fn 69, deleted by fn 65 and 66) or as download graphics (fn 83,
// printed by fn 85), under two key bytes.
std::optional<Graphic> StoredGraphics::Function(std::string_view p)
{
    if (p.size() < 2)
        return std::nullopt;
    const unsigned function = Byte(p, 1);
    const auto size = [&](std::size_t at) { return static_cast<int>(Byte(p, at) + 256 * Byte(p, at + 1)); };
    switch (function) {
    case 112: // a bx by c xL xH yL yH data
        if (p.size() >= 10 && Byte(p, 2) == 48)
            m_buffered = MakeGraphic(size(6), size(8), p.substr(10), Scale(Byte(p, 3)), Scale(Byte(p, 4)));
        break;
    case 50: {
        std::optional<Graphic> printed = std::move(m_buffered);
        m_buffered.reset();
        return printed;
    }
    case 67:
    case 83: // a kc1 kc2 b xL xH yL yH c data: the first colour is the one a one-colour head prints
        if (p.size() >= 11 && Byte(p, 2) == 48) {
            if (auto graphic = MakeGraphic(size(6), size(8), p.substr(11), 1, 1))
                m_graphics[GraphicKey(function == 67, Byte(p, 3), Byte(p, 4))] = std::move(*graphic);
        }
        break;
    case 69:
    case 85: // kc1 kc2 x y
        if (p.size() >= 6) {
            const auto found = m_graphics.find(GraphicKey(function == 69, Byte(p, 2), Byte(p, 3)));
            if (found != m_graphics.end())
                return Scaled(found->second, Scale(Byte(p, 4)), Scale(Byte(p, 5)));
        }
        break;
    case 65: // all non-volatile graphics
        std::erase_if(m_graphics, [](const auto &entry) { return entry.first >= 0x10000; });
        break;
    case 66:
        if (p.size() >= 4)
            m_graphics.erase(GraphicKey(true, Byte(p, 2), Byte(p, 3)));
        break;
    default:
        break; // capacity and key list questions: answers this printer does not give
    }
    return std::nullopt;
}

// The older non-volatile bit images, all replaced at once.
void StoredGraphics::DefineBitImages(std::string_view in)
{
    if (in.size() < 3)
        return;
    const unsigned count = Byte(in, 2);
    std::vector<Graphic> images;
    std::size_t at = 3;
    for (unsigned i = 0; i < count && at + 4 <= in.size(); ++i) {
        const std::size_t bytesWide = Byte(in, at) + 256 * std::size_t{Byte(in, at + 1)};
        const std::size_t bytesHigh = Byte(in, at + 2) + 256 * std::size_t{Byte(in, at + 3)};
        const std::size_t length = bytesWide * bytesHigh * 8;
        images.push_back(ColumnsToRows(in.substr(at + 4, length), bytesWide, bytesHigh));
        at += 4 + length;
    }
    if (count > 0)
        m_bitImages = std::move(images);
}

std::optional<Graphic> StoredGraphics::BitImage(unsigned number, unsigned mode) const
{
    if (number == 0 || number > m_bitImages.size())
        return std::nullopt;
    mode %= 48;
    return Scaled(m_bitImages[number - 1], (mode & 1) != 0 ? 2 : 1, (mode & 2) != 0 ? 2 : 1);
}

} // namespace printersim
