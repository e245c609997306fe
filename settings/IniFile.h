#pragma once
// An INI text shared with other programs, edited in place: a change touches only the lines of
// the key it is about and keeps every other byte (comments, blank lines, order, line endings,
// bytes that are not UTF-8).
//
// Read as the Windows profile functions read it: the first section of a name and the first key
// of a name in it count; names are compared without regard to ASCII case; spaces and tabs
// around names and values are not part of them; a line splits at its first '='; the value is
// the rest of the line as it is (';', quotes, '=' and backslashes included) but for one pair of
// quotes (single or double) around the whole of it, which is not part of it; a line starting
// with ';' is a comment; other lines without '=' and keys before the first section are not read.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace ini {

// Names and values the text can hold so that they read back as they were written.
bool IsSectionName(std::string_view section);
bool IsKeyName(std::string_view key);
bool IsValue(std::string_view value);

class IniFile {
public:
    IniFile() = default;
    explicit IniFile(std::string bytes) : m_bytes(std::move(bytes)) {}

    [[nodiscard]] const std::string &Bytes() const { return m_bytes; }

    // The value of the key, empty when the line has nothing after '='; nothing when there is
    // no such key or a name cannot be one.
    [[nodiscard]] std::optional<std::string> Value(std::string_view section, std::string_view key) const;

    // Changes the key's value, or adds the key (and its section when there is none); false,
    // and the text as it was, when a name or the value cannot be written.
    bool SetValue(std::string_view section, std::string_view key, std::string_view value);

    // Takes the key out of its section; true as well when it was not there, false (and the
    // text as it was) when a name cannot be one.
    bool RemoveKey(std::string_view section, std::string_view key);

private:
    std::string m_bytes;
};

} // namespace ini
