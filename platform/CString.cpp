/*
 * Allocates header, characters and terminator as one block and finds the header by stepping back
 * from the character pointer. Copying adds a reference, moving hands the pointer over, and Release
 * drops one. Assigning or appending text builds a new block before the old one is released.
 */
#include "CString.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

struct CString::Header {
    std::atomic<int> refs;
    std::size_t length;
};

char *CString::Allocate(std::string_view a, std::string_view b)
{
    const std::size_t length = a.size() + b.size();
    if (length == 0)
        return nullptr;
    // GetLength returns an int, so a longer text is refused here.
    if (length > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw std::bad_alloc();
    void *block = ::operator new(sizeof(Header) + length + 1);
    auto *header = new (block) Header{1, length};
    char *chars = reinterpret_cast<char *>(header + 1);
    std::memcpy(chars, a.data(), a.size());
    if (!b.empty())
        std::memcpy(chars + a.size(), b.data(), b.size());
    chars[length] = '\0';
    return chars;
}

CString::Header *CString::HeaderOf(char *chars) noexcept
{
    return reinterpret_cast<Header *>(chars) - 1;
}

void CString::Release() noexcept
{
    if (!m_chars)
        return;
    Header *header = HeaderOf(m_chars);
    m_chars = nullptr;
    // acq_rel: the last owner must see every other owner's reads finished before it frees.
    if (header->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        header->~Header();
        ::operator delete(header);
    }
}

CString::CString(const char *text) : CString(std::string_view(text ? text : "")) {}

CString::CString(std::string_view text) : m_chars(Allocate(text)) {}

CString::CString(const CString &other) noexcept : m_chars(other.m_chars)
{
    // Relaxed is enough: the source string already holds a reference, so the block cannot be freed
    // meanwhile.
    if (m_chars)
        HeaderOf(m_chars)->refs.fetch_add(1, std::memory_order_relaxed);
}

CString::CString(CString &&other) noexcept : m_chars(other.m_chars)
{
    other.m_chars = nullptr;
}

CString &CString::operator=(const CString &other) noexcept
{
    // Equal pointers cover self-assignment and strings already sharing a block, whose count is
    // right as it stands.
    if (m_chars != other.m_chars) {
        CString copy(other);
        Release();
        m_chars = copy.m_chars;
        // The reference taken by the copy now belongs to this string; left in place, the pointer
        // would make the copy's destructor drop it again.
        copy.m_chars = nullptr;
    }
    return *this;
}

CString &CString::operator=(CString &&other) noexcept
{
    // Without this test a self-move would release the characters and leave the string empty.
    if (this != &other) {
        Release();
        m_chars = other.m_chars;
        other.m_chars = nullptr;
    }
    return *this;
}

CString &CString::operator=(std::string_view text)
{
    char *fresh = Allocate(text); // before Release: text may point into our own characters
    Release();
    m_chars = fresh;
    return *this;
}

CString &CString::operator=(const char *text)
{
    return *this = std::string_view(text ? text : "");
}

CString::~CString()
{
    Release();
}

CString &CString::operator+=(std::string_view text)
{
    // Built first because the text may view this string's own characters, and because a failed
    // allocation then leaves the string as it was.
    char *fresh = Allocate(view(), text);
    Release();
    m_chars = fresh;
    return *this;
}

CString operator+(const CString &a, std::string_view b)
{
    CString result(a);
    result += b;
    return result;
}

int CString::GetLength() const noexcept
{
    return static_cast<int>(view().size());
}

void CString::Empty() noexcept
{
    Release();
}

std::string_view CString::view() const noexcept
{
    if (!m_chars)
        return {};
    return {m_chars, reinterpret_cast<const Header *>(m_chars)[-1].length};
}

int CString::GetRefCount() const noexcept
{
    return m_chars ? reinterpret_cast<const Header *>(m_chars)[-1].refs.load(std::memory_order_relaxed) : 0;
}
