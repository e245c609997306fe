/*
 * Turns search rows, change outcomes and notices into text for the command line and returns it;
 * nothing is printed here. The two JSON documents are joined by hand from pieces: text values go
 * through one quoting helper, and a settings object is built in one place that both the search
 * list and the change report use. A sender equal to a default Ipv4Bytes means the row did not come
 * over the network, which the plain line shows as an empty last column and the JSON as null.
 */
#include "CliOutput.h"

#include "JsonString.h"
#include "SettingsText.h"

namespace lomex::cli {
namespace {

std::string Quoted(std::string_view text)
{
    return tools::JsonString(text);
}

std::string SettingsJson(const PrinterNetSettings &s)
{
    return "{\"ip\": " + Quoted(FormatAddress(s.ip)) + ", \"dhcp\": " + (s.dhcp ? "true" : "false") +
           ", \"port\": " + FormatPort(s.port) + ", \"subnet\": " + Quoted(FormatAddress(s.subnet)) +
           ", \"gateway\": " + Quoted(FormatAddress(s.gateway)) + ", \"mac\": " + Quoted(FormatMac(s.mac)) + "}";
}

// A missing value becomes the bare word null, without quotes, so the key stays in the object and a
// reader need not test for its presence.
std::string OptionalSettingsJson(const std::optional<PrinterNetSettings> &settings)
{
    return settings ? SettingsJson(*settings) : "null";
}

} // namespace

std::string FormatRowLine(const FoundPrinter &row)
{
    const PrinterNetSettings &s = row.settings;
    const bool viaNetwork = row.sender != Ipv4Bytes{};
    return FormatAddress(s.ip) + '\t' + FormatPort(s.port) + '\t' + FormatAddress(s.subnet) + '\t' +
           FormatAddress(s.gateway) + '\t' + FormatMac(s.mac) + '\t' + (s.dhcp ? "on" : "off") + '\t' +
           (viaNetwork ? FormatAddress(row.sender) : "");
}

std::string FormatSearchJson(const std::vector<FoundPrinter> &rows, bool truncated, std::size_t skipped)
{
    std::string json = "{\"schema\": 1, \"truncated\": " + std::string(truncated ? "true" : "false") +
                       ", \"skipped\": " + std::to_string(skipped) + ", \"printers\": [";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::string printer = SettingsJson(rows[i].settings);
        // For example, an object ending in "mac": "..."} is reopened and ends in "mac": "...",
        // "sender": null}.
        printer.pop_back(); // the closing brace: the sender goes in too
        const bool viaNetwork = rows[i].sender != Ipv4Bytes{};
        printer += ", \"sender\": " + (viaNetwork ? Quoted(FormatAddress(rows[i].sender)) : std::string("null")) + "}";
        // The separator goes before a row, not after it, so no comma trails: two rows have one
        // comma between them, one row has none.
        json += (i == 0 ? "\n  " : ",\n  ") + printer;
    }
    return json + (rows.empty() ? "]}" : "\n]}");
}

std::string_view ResultName(ChangeResult result)
{
    switch (result) {
    case ChangeResult::NotRun:
        return "not-run";
    case ChangeResult::Refused:
        return "refused";
    case ChangeResult::Declined:
        return "declined";
    case ChangeResult::Failed:
        return "failed";
    case ChangeResult::Unconfirmed:
        return "unconfirmed";
    case ChangeResult::Confirmed:
        return "confirmed";
    case ChangeResult::UsbWritten:
        return "usb-written";
    }
    return "unknown";
}

std::string FormatChangeJson(const MacBytes &mac, const ChangeOutcome &outcome, const std::string &message)
{
    return "{\"schema\": 1, \"mac\": " + Quoted(FormatMac(mac)) +
           ", \"result\": " + Quoted(ResultName(outcome.result)) + ", \"message\": " + Quoted(message) +
           ", \"sent\": " + (outcome.settingChanged ? "true" : "false") +
           ", \"requested\": " + OptionalSettingsJson(outcome.requested) +
           ", \"before\": " + OptionalSettingsJson(outcome.before) +
           ", \"reported\": " + OptionalSettingsJson(outcome.reported) + "}";
}

std::string FormatNotice(const Notice &notice)
{
    return notice.caption + ": " + notice.text;
}

} // namespace lomex::cli
