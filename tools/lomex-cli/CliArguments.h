#pragma once

#include "ChangeFields.h"

#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace lomex::cli {

struct HelpRequest {
    std::string text;
};
struct SearchRequest {
    bool json = false;
};
struct SetRequest {
    ChangeFields fields;
    bool yes = false;
};
// Wrong usage: the message names the bad argument.
struct UsageError {
    std::string message;
};

using Command = std::variant<HelpRequest, SearchRequest, SetRequest, UsageError>;

// Reads the arguments after the program name.
Command ParseArguments(std::span<const std::string_view> arguments);

std::string_view UsageText();

} // namespace lomex::cli
