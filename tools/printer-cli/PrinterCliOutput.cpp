/*
 * Renders found ports, printer status, identity and stored logos as text, each in two forms:
 * tab-separated columns or JSON. Every function builds its string from its arguments alone and
 * keeps no state, so they can be called in any order. The results carry no line end; that is left
 * to the caller. Small helpers hold the wording for yes/no, true/false and the source of a COM
 * name, so that a change there reaches each place that uses it. What is unknown becomes "-" in a
 * line and null in JSON.
 */
#include "PrinterCliOutput.h"

#include "JsonString.h"

namespace printer::cli {
namespace {

using tools::JsonString;

// Only a missing text gives a bare null; an empty one that is present stays a quoted string, so
// the two can be told apart.
std::string JsonText(const std::optional<std::string> &text)
{
    return text ? JsonString(*text) : "null";
}

const char *YesNo(bool value)
{
    return value ? "yes" : "no";
}

const char *JsonBool(bool value)
{
    return value ? "true" : "false";
}

// Where a COM name comes from, as the listing says it.
const char *SourceWord(ComNameSource source)
{
    // No default case, so a compiler can warn when a source is added without a word here; None
    // leaves the switch for the return below.
    switch (source) {
    case ComNameSource::Link:
        return "link";
    case ComNameSource::User:
        return "user";
    case ComNameSource::Machine:
        return "machine";
    case ComNameSource::Classic:
        return "classic";
    case ComNameSource::None:
        break;
    }
    return "none";
}

bool IsUsb(const FoundPort &port)
{
    // An exact match on the port's text; it decides in both forms whether the COM details are
    // written.
    return port.spec == "usb";
}

} // namespace

std::string FormatPortLine(const FoundPort &port)
{
    // A USB port gets two columns and stops, the others six, so a reader must not count on the
    // third column being there.
    if (IsUsb(port))
        return port.spec + "\t" + port.device;
    // The first two columns as they always were, so that scripts reading them keep working.
    const auto column = [](const std::string &text) { return text.empty() ? std::string("-") : text; };
    return column(port.spec) + "\t" + port.device + "\t" + column(port.driver) + "\t" + column(port.byId) + "\t" +
           SourceWord(port.source) + "\t" + (port.present ? "present" : "absent");
}

std::string FormatStatusLine(const std::string &port, const escpos::PrinterStatus &status)
{
    return port + "\t" + (status.online ? "online" : "offline") + "\t" + YesNo(status.coverOpen) + "\t" +
           YesNo(status.paperEnd) + "\t" + YesNo(status.paperNearEnd) + "\t" + YesNo(status.error);
}

std::string FormatIdentityLine(const std::string &port, const PrinterIdentity &identity)
{
    // Tabs and line ends in a printer's text would break the columns.
    const auto column = [](const std::optional<std::string> &text) {
        if (!text)
            return std::string("-");
        std::string clean = *text;
        // Replaced one for one: "A\r\nB" becomes "A", two spaces, "B". An empty text stays an
        // empty column, not "-".
        for (char &c : clean)
            c = (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
        return clean;
    };
    return port + "\t" + column(identity.firmware) + "\t" + column(identity.maker) + "\t" + column(identity.model);
}

std::string FormatLogosLine(const std::string &port, const std::optional<std::vector<std::string>> &keys,
                            const std::optional<std::size_t> &free)
{
    // Starts as "-" only when the keys are unknown; a printer that reported no logos gives an
    // empty column instead. The loop then runs zero times in both cases.
    std::string list = keys ? std::string() : "-";
    for (const std::string &key : keys.value_or(std::vector<std::string>{}))
        list += (list.empty() ? "" : " ") + key; // each two characters, so spaces in a key still read back
    return port + "\t" + list + "\t" + (free ? std::to_string(*free) : "-");
}

std::string FormatPortsJson(const std::vector<FoundPort> &ports)
{
    std::string out = "[";
    // An empty text means unknown here, so it becomes null. The device goes through JsonString
    // directly and is always a string.
    const auto orNull = [](const std::string &text) { return text.empty() ? std::string("null") : JsonString(text); };
    for (std::size_t i = 0; i < ports.size(); ++i) {
        const FoundPort &port = ports[i];
        out +=
            (i ? "," : "") + std::string("{\"port\":") + orNull(port.spec) + ",\"device\":" + JsonString(port.device);
        if (!IsUsb(port)) {
            out += ",\"driver\":" + orNull(port.driver) + ",\"byId\":" + orNull(port.byId) + ",\"source\":\"" +
                   SourceWord(port.source) + "\",\"present\":" + JsonBool(port.present);
        }
        out += "}";
    }
    return out + "]";
}

std::string FormatStatusJson(const std::string &port, const escpos::PrinterStatus &status)
{
    // Carries one thing the line form lacks: "text", the status described in words.
    return "{\"port\":" + JsonString(port) + ",\"online\":" + JsonBool(status.online) +
           ",\"coverOpen\":" + JsonBool(status.coverOpen) + ",\"paperEnd\":" + JsonBool(status.paperEnd) +
           ",\"paperNearEnd\":" + JsonBool(status.paperNearEnd) + ",\"error\":" + JsonBool(status.error) +
           ",\"text\":" + JsonString(escpos::DescribeStatus(status)) + "}";
}

std::string FormatIdentityJson(const std::string &port, const PrinterIdentity &identity)
{
    return "{\"port\":" + JsonString(port) + ",\"firmware\":" + JsonText(identity.firmware) +
           ",\"maker\":" + JsonText(identity.maker) + ",\"model\":" + JsonText(identity.model) + "}";
}

std::string FormatLogosJson(const std::string &port, const std::optional<std::vector<std::string>> &keys,
                            const std::optional<std::size_t> &free)
{
    // null when the keys are unknown, [] when the printer holds none.
    std::string list = "null";
    if (keys) {
        list = "[";
        for (std::size_t i = 0; i < keys->size(); ++i)
            list += (i ? "," : "") + JsonString((*keys)[i]);
        list += "]";
    }
    return "{\"port\":" + JsonString(port) + ",\"logos\":" + list +
           ",\"free\":" + (free ? std::to_string(*free) : std::string("null")) + "}";
}

} // namespace printer::cli
