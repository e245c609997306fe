#include "CliArguments.h"

#include "SettingsText.h"

#include <array>
#include <optional>

namespace lomex::cli {
namespace {

constexpr std::string_view kUsage = "usage:\n"
                                    "  lomex-cli search [--json]\n"
                                    "  lomex-cli set --mac XX:XX:XX:XX:XX:XX --ip A.B.C.D --subnet A.B.C.D\n"
                                    "                --gateway A.B.C.D --port N [--dhcp] [--yes]\n"
                                    "  lomex-cli --help\n";

constexpr std::string_view kSearchHelp =
    "usage: lomex-cli search [--json]\n"
    "Finds the printers of the family, over USB when one is attached, else on the network\n"
    "(UDP broadcast, port 2918). Prints one line per printer, tab-separated:\n"
    "IP (with \" (DHCP)\" when set), port, subnet mask, gateway, MAC address.\n"
    "  --json   print an array of objects with the keys ip, dhcp, port, subnet, gateway, mac\n"
    "Exit status: 0 when the search completed (an empty list included), 1 when the USB\n"
    "printer could not be used, 2 on wrong usage.\n";

constexpr std::string_view kSetHelp =
    "usage: lomex-cli set --mac XX:XX:XX:XX:XX:XX --ip A.B.C.D --subnet A.B.C.D\n"
    "                     --gateway A.B.C.D --port N [--dhcp] [--yes]\n"
    "Sends new network settings to the printer with that MAC address, over USB when one is\n"
    "attached, else as a broadcast followed by a commit.\n"
    "  --port N   1024 to 65534\n"
    "  --dhcp     the printer takes its address from DHCP\n"
    "  --yes      answer the confirmation question with Yes (needed without a terminal)\n"
    "Exit status: 0 when the settings were sent, 1 when not (port refused, question\n"
    "declined, USB printer unusable), 2 on wrong usage.\n";

bool IsHelp(std::string_view argument)
{
    return argument == "--help" || argument == "-h";
}

UsageError Wrong(std::string message)
{
    return UsageError{std::move(message)};
}

Command ParseSearch(std::span<const std::string_view> arguments)
{
    SearchRequest request;
    for (const std::string_view argument : arguments) {
        if (IsHelp(argument)) {
            return HelpRequest{std::string(kSearchHelp)};
        }
        if (argument == "--json") {
            request.json = true;
        } else {
            return Wrong("search: unknown argument '" + std::string(argument) + "'");
        }
    }
    return request;
}

struct ValueOption {
    std::string_view name;
    std::optional<std::string> value;
};

Command ParseSet(std::span<const std::string_view> arguments)
{
    for (const std::string_view argument : arguments) {
        if (IsHelp(argument)) {
            return HelpRequest{std::string(kSetHelp)};
        }
    }
    std::array<ValueOption, 5> options{
        {{"--mac", {}}, {"--ip", {}}, {"--subnet", {}}, {"--gateway", {}}, {"--port", {}}}};
    SetRequest request;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        if (argument == "--dhcp") {
            request.fields.dhcp = true;
            continue;
        }
        if (argument == "--yes") {
            request.yes = true;
            continue;
        }
        std::optional<std::string_view> inlineValue;
        if (const std::size_t equals = argument.find('='); argument.starts_with("--") && equals != argument.npos) {
            inlineValue = argument.substr(equals + 1);
            argument = argument.substr(0, equals);
        }
        ValueOption *option = nullptr;
        for (ValueOption &candidate : options) {
            if (candidate.name == argument) {
                option = &candidate;
            }
        }
        if (option == nullptr) {
            return Wrong("set: unknown argument '" + std::string(arguments[i]) + "'");
        }
        if (option->value) {
            return Wrong("set: " + std::string(option->name) + " given twice");
        }
        if (inlineValue) {
            option->value = std::string(*inlineValue);
        } else if (i + 1 < arguments.size()) {
            option->value = std::string(arguments[++i]);
        } else {
            return Wrong("set: " + std::string(option->name) + " needs a value");
        }
    }
    for (const ValueOption &option : options) {
        if (!option.value) {
            return Wrong("set: " + std::string(option.name) + " is missing");
        }
    }
    const std::optional<lomex::MacBytes> mac = lomex::ParseStrictMac(*options[0].value);
    if (!mac) {
        return Wrong("set: --mac '" + *options[0].value + "' is not six pairs of hexadecimal digits joined by ':'");
    }
    for (std::size_t i = 1; i <= 3; ++i) {
        if (!lomex::ParseStrictAddress(*options[i].value)) {
            return Wrong("set: " + std::string(options[i].name) + " '" + *options[i].value +
                         "' is not four numbers 0..255 joined by '.'");
        }
    }
    request.fields.macText = lomex::FormatMac(*mac);
    request.fields.ipText = *options[1].value;
    request.fields.subnetText = *options[2].value;
    request.fields.gatewayText = *options[3].value;
    // The port goes through the same whole-number and range rules as the dialog's port box.
    request.fields.portText = *options[4].value;
    return request;
}

} // namespace

Command ParseArguments(std::span<const std::string_view> arguments)
{
    if (arguments.empty()) {
        return Wrong("a command is missing: search or set");
    }
    const std::string_view command = arguments.front();
    const auto rest = arguments.subspan(1);
    if (IsHelp(command)) {
        return HelpRequest{std::string(kUsage)};
    }
    if (command == "search") {
        return ParseSearch(rest);
    }
    if (command == "set") {
        return ParseSet(rest);
    }
    return Wrong("unknown command '" + std::string(command) + "'");
}

std::string_view UsageText()
{
    return kUsage;
}

} // namespace lomex::cli
