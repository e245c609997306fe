/* The reference-counted 8-bit string that the launcher's record carries (ModuleContext::iniPath).
 *
 * Header-only on purpose: a task library built from these headers alone (C++17 or later, nothing
 * to link) has the same string as the launcher. What the launcher and the libraries share is the
 * memory, not the code: the string is one pointer to its characters, and in front of them sits
 *
 *     struct { std::atomic<int> refs; std::size_t length; }
 *
 * allocated with the global operator new and released with the global operator delete. That
 * layout never changes; every copy of these functions, in whichever library, reads it the same
 * way.
 *
 * Sharing rules:
 *   - Copies share the characters and count one more owner; the last owner frees them. The count
 *     is atomic, so copies may be made and dropped on several threads at once, but one string
 *     object is not to be changed by two threads at once.
 *   - Nothing changes shared characters in place: assigning, appending and Empty() give this
 *     string new characters (or none) and leave the other owners as they were.
 *   - A record handed to a library keeps its count balanced: what the library copies it also
 *     releases before it returns.
 * Use std::string everywhere else. */
#ifndef TASK_KIT_CSTRING_H
#define TASK_KIT_CSTRING_H

#include <atomic>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <string_view>

class CString {
public:
    CString() noexcept = default;
    CString(const char *text) : CString(std::string_view(text ? text : "")) {}
    CString(std::string_view text) : m_chars(Allocate(text)) {}
    CString(const CString &other) noexcept : m_chars(other.m_chars)
    {
        if (m_chars)
            HeaderOf(m_chars)->refs.fetch_add(1, std::memory_order_relaxed);
    }
    CString(CString &&other) noexcept : m_chars(other.m_chars) { other.m_chars = nullptr; }
    CString &operator=(const CString &other) noexcept
    {
        if (m_chars != other.m_chars) {
            CString copy(other);
            Release();
            m_chars = copy.m_chars;
            copy.m_chars = nullptr;
        }
        return *this;
    }
    CString &operator=(CString &&other) noexcept
    {
        if (this != &other) {
            Release();
            m_chars = other.m_chars;
            other.m_chars = nullptr;
        }
        return *this;
    }
    CString &operator=(std::string_view text)
    {
        char *fresh = Allocate(text); // before Release: text may point into our own characters
        Release();
        m_chars = fresh;
        return *this;
    }
    CString &operator=(const char *text) { return *this = std::string_view(text ? text : ""); }
    ~CString() { Release(); }

    CString &operator+=(std::string_view text)
    {
        char *fresh = Allocate(view(), text);
        Release();
        m_chars = fresh;
        return *this;
    }
    friend CString operator+(const CString &a, std::string_view b)
    {
        CString result(a);
        result += b;
        return result;
    }

    [[nodiscard]] int GetLength() const noexcept { return static_cast<int>(view().size()); }
    [[nodiscard]] bool IsEmpty() const noexcept { return m_chars == nullptr; }
    void Empty() noexcept { Release(); }
    // Never null: an empty string gives "".
    [[nodiscard]] const char *GetString() const noexcept { return m_chars ? m_chars : ""; }
    operator const char *() const noexcept { return GetString(); }
    [[nodiscard]] std::string_view view() const noexcept
    {
        return m_chars ? std::string_view(m_chars, HeaderOf(m_chars)->length) : std::string_view();
    }
    // How many strings share these characters (0 for the empty string); for checks that a record
    // handed across a library call comes back with its sharing balanced.
    [[nodiscard]] int GetRefCount() const noexcept
    {
        return m_chars ? HeaderOf(m_chars)->refs.load(std::memory_order_relaxed) : 0;
    }

    friend bool operator==(const CString &a, const CString &b) noexcept { return a.view() == b.view(); }
    friend bool operator==(const CString &a, std::string_view b) noexcept { return a.view() == b; }
    friend bool operator==(const CString &a, const char *b) noexcept
    {
        return a.view() == std::string_view(b ? b : "");
    }

private:
    struct Header {
        std::atomic<int> refs;
        std::size_t length;
    };

    // Null for no characters; the characters end with a '\0' that the length does not count.
    static char *Allocate(std::string_view a, std::string_view b = {})
    {
        const std::size_t length = a.size() + b.size();
        if (length == 0)
            return nullptr;
        if (length > static_cast<std::size_t>(std::numeric_limits<int>::max()))
            throw std::bad_alloc();
        void *block = ::operator new(sizeof(Header) + length + 1);
        Header *header = new (block) Header{{1}, length};
        char *chars = reinterpret_cast<char *>(header + 1);
        std::memcpy(chars, a.data(), a.size());
        if (!b.empty())
            std::memcpy(chars + a.size(), b.data(), b.size());
        chars[length] = '\0';
        return chars;
    }
    static Header *HeaderOf(char *chars) noexcept { return reinterpret_cast<Header *>(chars) - 1; }

    void Release() noexcept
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

    char *m_chars = nullptr; // null for the empty string
};

static_assert(sizeof(CString) == sizeof(void *), "the string is one pointer");

#endif
