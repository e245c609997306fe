#include "IniFile.h"

#include <cstddef>
#include <vector>

namespace ini {
namespace {

constexpr std::size_t kNone = std::string_view::npos;
// Notepad's UTF-8 mark: not part of the first line's text.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsTrimmed(std::string_view text)
{
    return Trim(text).size() == text.size();
}

bool FitsOnOneLine(std::string_view text)
{
    return text.find_first_of(std::string_view("\r\n\0", 3)) == kNone;
}

char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    }
    return true;
}

// [begin, contentEnd) is the line's text and [contentEnd, end) its line ending: "\n", "\r\n",
// or nothing for a last line without one (a CR there stays part of the text).
struct Line {
    std::size_t begin;
    std::size_t contentEnd;
    std::size_t end;
};

std::vector<Line> SplitLines(std::string_view text)
{
    std::vector<Line> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t newline = text.find('\n', begin);
        if (newline == kNone) {
            lines.push_back({begin, text.size(), text.size()});
            break;
        }
        const std::size_t contentEnd = newline > begin && text[newline - 1] == '\r' ? newline - 1 : newline;
        lines.push_back({begin, contentEnd, newline + 1});
        begin = newline + 1;
    }
    return lines;
}

enum class Kind { Other, Section, Key };

struct ParsedLine {
    Kind kind = Kind::Other;
    std::string_view name;
    std::size_t valueBegin = 0; // a key's: where its value starts in the text
};

ParsedLine Parse(std::string_view text, const Line &line)
{
    std::size_t from = line.begin;
    if (from == 0 && text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        from = kByteOrderMark.size();
    const std::string_view content = text.substr(from, line.contentEnd - from);
    std::size_t indent = 0;
    while (indent < content.size() && IsBlank(content[indent]))
        ++indent;
    const std::string_view rest = content.substr(indent);
    if (rest.empty() || rest.front() == ';')
        return {};
    if (rest.front() == '[') {
        const std::string_view inside = rest.substr(1);
        return {Kind::Section, Trim(inside.substr(0, inside.find(']'))), 0};
    }
    const std::size_t equals = rest.find('=');
    if (equals == kNone)
        return {};
    std::size_t valueBegin = equals + 1;
    while (valueBegin < rest.size() && IsBlank(rest[valueBegin]))
        ++valueBegin;
    return {Kind::Key, Trim(rest.substr(0, equals)), from + indent + valueBegin};
}

// Where a key is, or would go, in the first section of its name.
struct Place {
    std::vector<Line> lines;
    std::optional<std::size_t> section;
    std::optional<std::size_t> lastKey; // the section's last key line, whichever key
    std::vector<std::size_t> keys;      // the key's lines in the section
    std::size_t valueBegin = 0;         // of the first of them
};

Place Locate(std::string_view text, std::string_view section, std::string_view key)
{
    Place place{SplitLines(text), {}, {}, {}, 0};
    for (std::size_t i = 0; i < place.lines.size(); ++i) {
        const ParsedLine parsed = Parse(text, place.lines[i]);
        if (parsed.kind == Kind::Section) {
            if (place.section)
                break;
            if (SameName(parsed.name, section))
                place.section = i;
        } else if (parsed.kind == Kind::Key && place.section) {
            place.lastKey = i;
            if (!SameName(parsed.name, key))
                continue;
            if (place.keys.empty())
                place.valueBegin = parsed.valueBegin;
            place.keys.push_back(i);
        }
    }
    return place;
}

// The file's own line ending, from its first line; LF for a file that has none yet.
std::string_view LineEnding(std::string_view text)
{
    const std::size_t newline = text.find('\n');
    return newline != kNone && newline > 0 && text[newline - 1] == '\r' ? "\r\n" : "\n";
}

// What must go before a new line put at `at`: nothing after a line ending, else one that ends
// the last line.
std::string_view LineBreakBefore(std::string_view text, std::size_t at, std::string_view lineEnding)
{
    if (at == 0 || text[at - 1] == '\n')
        return {};
    // A CR the line ends with would pair with an LF into a line ending and leave the line's text.
    return text[at - 1] == '\r' ? "\r\n" : lineEnding;
}

} // namespace

bool IsSectionName(std::string_view section)
{
    return !section.empty() && IsTrimmed(section) && FitsOnOneLine(section) && section.find(']') == kNone;
}

bool IsKeyName(std::string_view key)
{
    return !key.empty() && IsTrimmed(key) && FitsOnOneLine(key) && key.find('=') == kNone && key.front() != ';' &&
           key.front() != '[';
}

bool IsValue(std::string_view value)
{
    return IsTrimmed(value) && FitsOnOneLine(value);
}

namespace {

bool Enclosed(std::string_view value)
{
    return value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
}

// A value in quotes is read without them, so one that is in quotes itself goes in another pair.
std::string AsWritten(std::string_view value)
{
    return Enclosed(value) ? '"' + std::string(value) + '"' : std::string(value);
}

} // namespace

std::optional<std::string> IniFile::Value(std::string_view section, std::string_view key) const
{
    if (!IsSectionName(section) || !IsKeyName(key))
        return std::nullopt;
    const Place place = Locate(m_bytes, section, key);
    if (place.keys.empty())
        return std::nullopt;
    const Line &line = place.lines[place.keys.front()];
    const std::string_view value =
        Trim(std::string_view(m_bytes).substr(place.valueBegin, line.contentEnd - place.valueBegin));
    return std::string(Enclosed(value) ? value.substr(1, value.size() - 2) : value);
}

bool IniFile::SetValue(std::string_view section, std::string_view key, std::string_view value)
{
    if (!IsSectionName(section) || !IsKeyName(key) || !IsValue(value))
        return false;
    const Place place = Locate(m_bytes, section, key);
    if (!place.keys.empty()) {
        // Only the value goes: the key as it is spelt, its indentation and spacing stay.
        const Line &line = place.lines[place.keys.front()];
        m_bytes.replace(place.valueBegin, line.contentEnd - place.valueBegin, AsWritten(value));
        return true;
    }
    const std::string_view lineEnding = LineEnding(m_bytes);
    std::string added = std::string(key) + '=' + AsWritten(value) + std::string(lineEnding);
    std::size_t at = m_bytes.size();
    if (place.section) {
        // After the section's last key, so that comments and blank lines after it, which
        // usually go with the next section, stay before that one.
        at = place.lines[place.lastKey.value_or(*place.section)].end;
    } else {
        added = '[' + std::string(section) + ']' + std::string(lineEnding) + added;
    }
    m_bytes.insert(at, std::string(LineBreakBefore(m_bytes, at, lineEnding)) + added);
    return true;
}

bool IniFile::RemoveKey(std::string_view section, std::string_view key)
{
    if (!IsSectionName(section) || !IsKeyName(key))
        return false;
    const Place place = Locate(m_bytes, section, key);
    // Every line of it in the section, so that none behind the first reads as the key after.
    for (auto line = place.keys.rbegin(); line != place.keys.rend(); ++line)
        m_bytes.erase(place.lines[*line].begin, place.lines[*line].end - place.lines[*line].begin);
    return true;
}

} // namespace ini
