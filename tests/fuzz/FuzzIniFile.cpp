// Edits arbitrary INI text with a section, key and value taken from the input and checks that
// an accepted value reads back, that a refused one changes nothing, and that every other line
// stays as it was, in order. Removing the key again reads as nothing.
//
// Input: a flags byte, a line-picking byte, then section, key and value each ended by a NUL,
// then the file's bytes. Flags: 1 removes instead of setting, 2 and 4 take the section and the
// key from the picked line of the file instead, 8 upper-cases them.
#include "IniFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

// The lines with their line endings.
std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return lines;
}

// A line without its line ending ("\n" or "\r\n").
std::string_view Text(std::string_view line)
{
    if (line.empty() || line.back() != '\n')
        return line;
    line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

bool Terminated(std::string_view line)
{
    return !line.empty() && line.back() == '\n';
}

// An unchanged line: the same bytes, or for a last line that had no line ending, the same text
// now ended.
bool Kept(std::string_view before, std::string_view after, bool lastBefore)
{
    if (before == after)
        return true;
    return lastBefore && !Terminated(before) && Terminated(after) && after.substr(0, before.size()) == before &&
           Text(after) == before;
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

std::string_view TakeField(std::string_view &input)
{
    const std::size_t end = input.find('\0');
    const std::string_view field = input.substr(0, end);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    return field;
}

// The names as the picked line and the section header above it write them, roughly: enough
// to hit keys that are there.
void PickNames(const std::vector<std::string_view> &lines, std::size_t pick, bool section, bool key,
               std::string &sectionName, std::string &keyName)
{
    if (lines.empty())
        return;
    const std::size_t at = pick % lines.size();
    if (key)
        keyName = Trim(Text(lines[at]).substr(0, Text(lines[at]).find('=')));
    for (std::size_t i = at + 1; section && i-- > 0;) {
        const std::string_view text = Trim(Text(lines[i]));
        if (!text.empty() && text.front() == '[') {
            sectionName = Trim(text.substr(1, text.find(']') - 1));
            break;
        }
    }
}

void Upper(std::string &name)
{
    for (char &c : name) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
}

void CheckSet(const std::string &original, const std::string &section, const std::string &key, const std::string &value)
{
    ini::IniFile file(original);
    const std::optional<std::string> before = file.Value(section, key);
    if (!file.SetValue(section, key, value)) {
        Check(file.Bytes() == original);
        return;
    }
    Check(file.Value(section, key) == value);

    const std::vector<std::string_view> old = Lines(original);
    const std::vector<std::string_view> now = Lines(file.Bytes());
    if (before) {
        // One line changed in place, with its line ending.
        Check(now.size() == old.size());
        std::size_t changed = 0;
        for (std::size_t i = 0; i < old.size(); ++i) {
            if (old[i] != now[i]) {
                ++changed;
                Check(now[i].substr(Text(now[i]).size()) == old[i].substr(Text(old[i]).size()));
            }
        }
        Check(changed <= 1);
        return;
    }
    // One line added in the section, or the section and the line at the end.
    Check(now.size() == old.size() + 1 || now.size() == old.size() + 2);
    std::size_t same = 0;
    while (same < old.size() && same < now.size() && old[same] == now[same])
        ++same;
    const std::size_t added = now.size() - old.size();
    const bool atEnd = same + added == now.size() ||
                       (same + 1 == old.size() && Kept(old[same], now[same], true) && same + 1 + added == now.size());
    if (added == 2)
        Check(atEnd);
    if (!atEnd) {
        for (std::size_t i = same; i < old.size(); ++i)
            Check(Kept(old[i], now[i + added], i + 1 == old.size()));
    }
    Check(Terminated(now.back()) == (atEnd || Terminated(old.back())));

    // Taking the added line out again gives the file back, unless the last line got its ending.
    ini::IniFile again(file.Bytes());
    Check(again.RemoveKey(section, key));
    Check(!again.Value(section, key));
    if (added == 1 && (original.empty() || original.back() == '\n' || !atEnd))
        Check(again.Bytes() == original);
}

void CheckRemove(const std::string &original, const std::string &section, const std::string &key)
{
    ini::IniFile file(original);
    const std::optional<std::string> before = file.Value(section, key);
    if (!file.RemoveKey(section, key)) {
        Check(file.Bytes() == original);
        return;
    }
    Check(!file.Value(section, key));
    if (!before) {
        Check(file.Bytes() == original);
        return;
    }
    // Whole lines taken out, every other one kept byte for byte.
    const std::vector<std::string_view> old = Lines(original);
    const std::vector<std::string_view> now = Lines(file.Bytes());
    Check(now.size() < old.size());
    std::size_t at = 0;
    for (const std::string_view line : now) {
        while (at < old.size() && old[at] != line)
            ++at;
        Check(at < old.size());
        ++at;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const unsigned flags = data[0];
    const std::size_t pick = data[1];
    std::string_view input(reinterpret_cast<const char *>(data) + 2, size - 2);
    std::string section(TakeField(input));
    std::string key(TakeField(input));
    const std::string value(TakeField(input));
    const std::string original(input);

    PickNames(Lines(original), pick, (flags & 2) != 0, (flags & 4) != 0, section, key);
    if ((flags & 8) != 0) {
        Upper(section);
        Upper(key);
    }
    if ((flags & 1) != 0)
        CheckRemove(original, section, key);
    else
        CheckSet(original, section, key, value);
    return 0;
}
