#pragma once

#include <string>
#include <string_view>

namespace tools {

// The text as a JSON string, quotes included: quote, backslash and control characters escaped,
// every other byte as it is (the tools write UTF-8).
std::string JsonString(std::string_view text);

} // namespace tools
