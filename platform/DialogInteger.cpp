/*
 * Strips blanks and one leading plus, then has from_chars read the rest, so " +42 " gives 42.
 */
#include "DialogInteger.h"

#include <charconv>

namespace platform {

std::optional<int> ParseDialogInteger(std::string_view text)
{
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    // from_chars takes a '-' but not a '+'; one sign at most.
    const bool plus = !text.empty() && text.front() == '+';
    if (plus)
        text.remove_prefix(1);
    // Without the last test "+-5" would lose its plus and be read as -5.
    if (text.empty() || text.front() == '+' || (plus && text.front() == '-'))
        return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    // from_chars stops quietly at a non-digit, so the end test refuses "12a".
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace platform
