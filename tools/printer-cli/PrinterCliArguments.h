#pragma once

#include "PortSpec.h"
#include "SampleReceipt.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace printer::cli {

struct HelpRequest {};
struct PortsRequest {
    bool json = false;
};
enum class Question { Status, Identity, Sample };
struct AskRequest {
    Question question = Question::Status;
    // At least one of the two: the port given wins, and is saved in the settings file once the
    // printer answered; without it the port comes from the settings file.
    std::optional<PortSpec> port;
    std::optional<std::string> iniPath;
    bool json = false;
    SampleOptions sample; // for Sample: the paper and the code page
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
