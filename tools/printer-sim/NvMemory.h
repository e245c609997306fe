#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace printersim {

// The non-volatile memory a printer keeps its logos in: graphics under two-byte keys (GS ( L) and,
// in an area of the same size beside it, the older numbered bit images (FS q). Only their data
// counts.
class NvMemory {
public:
    explicit NvMemory(std::size_t capacity) : m_capacity(capacity) {}

    // A graphic under the same key is replaced. False, and nothing changes, when it does not fit.
    bool DefineGraphic(const std::string &key, std::size_t bytes);
    void DeleteGraphic(const std::string &key) { m_graphics.erase(key); }
    void DeleteAllGraphics() { m_graphics.clear(); }
    // All bit images at once, replacing the ones before. False, and nothing changes, when they do
    // not fit.
    bool DefineBitImages(std::size_t bytes);

    std::size_t Capacity() const { return m_capacity; }
    std::size_t Free() const; // for graphics
    std::size_t BitImageBytes() const { return m_bitImages; }
    std::vector<std::string> Keys() const;

private:
    std::size_t m_capacity;
    std::map<std::string, std::size_t> m_graphics;
    std::size_t m_bitImages = 0;
};

} // namespace printersim
