#pragma once
// The reference-counted 8-bit string of the class library, kept only where records rely on its
// sharing (a record that carries one is copied by value across library calls). One pointer in
// size: it points at the characters, and a header with an atomic count and the length sits in
// front of them. Copies share the characters; the last owner frees them. Nothing mutates shared
// characters in place: every change builds new ones. Use std::string or QString everywhere else.

#include <cstddef>
#include <string_view>

class CString {
public:
    CString() noexcept = default;
    CString(const char *text);
    CString(std::string_view text);
    CString(const CString &other) noexcept;
    CString(CString &&other) noexcept;
    CString &operator=(const CString &other) noexcept;
    CString &operator=(CString &&other) noexcept;
    CString &operator=(std::string_view text);
    CString &operator=(const char *text);
    ~CString();

    CString &operator+=(std::string_view text);
    friend CString operator+(const CString &a, std::string_view b);

    [[nodiscard]] int GetLength() const noexcept;
    [[nodiscard]] bool IsEmpty() const noexcept { return m_chars == nullptr; }
    void Empty() noexcept;
    // Never null: an empty string gives "".
    [[nodiscard]] const char *GetString() const noexcept { return m_chars ? m_chars : ""; }
    operator const char *() const noexcept { return GetString(); }
    [[nodiscard]] std::string_view view() const noexcept;
    // How many strings share these characters (0 for the empty string); for checks that a record
    // handed across a library call comes back with its sharing balanced.
    [[nodiscard]] int GetRefCount() const noexcept;

    friend bool operator==(const CString &a, const CString &b) noexcept { return a.view() == b.view(); }
    friend bool operator==(const CString &a, std::string_view b) noexcept { return a.view() == b; }
    friend bool operator==(const CString &a, const char *b) noexcept
    {
        return a.view() == std::string_view(b ? b : "");
    }

private:
    struct Header;
    static char *Allocate(std::string_view a, std::string_view b = {});
    static Header *HeaderOf(char *chars) noexcept;
    void Release() noexcept;

    char *m_chars = nullptr; // null for the empty string
};

static_assert(sizeof(CString) == sizeof(void *));
