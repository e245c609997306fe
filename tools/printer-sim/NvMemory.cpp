/*
 * Keeps only byte counts, not data, and checks each definition against the capacity before storing
 * it.
 */
#include "NvMemory.h"

namespace printersim {

bool NvMemory::DefineGraphic(const std::string &key, std::size_t bytes)
{
    const auto old = m_graphics.find(key);
    // The replaced graphic's bytes count as free: with 10 free and 30 held under this key, up to
    // 40 fit.
    const std::size_t freed = old == m_graphics.end() ? 0 : old->second;
    if (bytes > Free() + freed)
        return false;
    m_graphics[key] = bytes;
    return true;
}

bool NvMemory::DefineBitImages(std::size_t bytes)
{
    if (bytes > m_capacity)
        return false;
    m_bitImages = bytes;
    return true;
}

std::vector<std::string> NvMemory::Keys() const
{
    std::vector<std::string> keys;
    for (const auto &entry : m_graphics)
        keys.push_back(entry.first);
    return keys;
}

std::size_t NvMemory::Free() const
{
    std::size_t used = 0;
    for (const auto &entry : m_graphics)
        used += entry.second;
    return m_capacity - used;
}

} // namespace printersim
