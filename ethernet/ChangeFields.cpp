/*
 * Turns the typed network settings into a set request. ReadChangeFields parses the addresses, then
 * gets the port from a callback or from text, and builds the packet only once the port is in
 * range.
 */
#include "ChangeFields.h"

#include "SettingsText.h"

#include <charconv>

namespace lomex {
namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Only narrows the view, so the result still points into the caller's text; all blanks give an
// empty view.
std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

std::optional<int> ParseWholeNumber(std::string_view text)
{
    text = TrimBlanks(text);
    // from_chars takes no leading plus, so it is removed here. " +9100 " gives 9100, while "+-5"
    // is refused rather than read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    if (text.empty()) {
        return std::nullopt;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Refuses overflow and anything left after the digits, such as "12a".
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

bool IsPortInRange(int port)
{
    return port >= kMinPort && port <= kMaxPort;
}

std::optional<DiscoveryPacket> ReadChangeFields(const ChangeFields &fields, SetRequestChannel channel,
                                                NoticeLog &notices)
{
    PrinterNetSettings settings;
    settings.ip = ParseDottedAddress(fields.ipText);
    settings.subnet = ParseDottedAddress(fields.subnetText);
    settings.gateway = ParseDottedAddress(fields.gatewayText);
    settings.mac = ParseMacText(fields.macText);

    std::optional<int> port;
    // When the callback is set, `portText` is ignored, and an empty result ends the call with no
    // notice from here.
    if (fields.readPort) {
        port = fields.readPort();
        if (!port) {
            return std::nullopt;
        }
    } else {
        port = ParseWholeNumber(fields.portText);
        if (!port) {
            notices.Show(TextId::IntegerRequired);
            return std::nullopt;
        }
    }
    // Checked before the narrowing cast, which would turn 65537 into 1.
    if (!IsPortInRange(*port)) {
        notices.Show(TextId::PortOutOfRange);
        return std::nullopt;
    }
    settings.port = static_cast<std::uint16_t>(*port);
    settings.dhcp = fields.dhcp;
    return MakeSetRequest(settings, channel);
}

} // namespace lomex
