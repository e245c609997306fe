#pragma once

#include "PortSpec.h"

#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace printer::cli {

struct HelpRequest {};
struct PortsRequest {
    bool json = false;
};
enum class Question { Status, Identity };
struct AskRequest {
    Question question = Question::Status;
    PortSpec port;
    bool json = false;
};
// Wrong usage: the message names the bad argument.
struct UsageError {
    std::string message;
};

using Command = std::variant<HelpRequest, PortsRequest, AskRequest, UsageError>;

// Reads the arguments after the program name.
Command ParseArguments(std::span<const std::string_view> arguments);

std::string_view UsageText();

} // namespace printer::cli
