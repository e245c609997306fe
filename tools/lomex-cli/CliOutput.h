#pragma once

#include "Notice.h"
#include "PrinterRows.h"
#include "SettingsChange.h"

#include <string>
#include <vector>

namespace lomex::cli {

// One printer, tab-separated: IP, port, subnet, gateway, MAC, DHCP ("on"/"off"), the address it
// answered from (empty over USB).
std::string FormatRowLine(const FoundPrinter &row);
// {"schema": 1, "truncated": ..., "skipped": N, "printers": [{ip, dhcp, port, subnet, gateway, mac, sender}]}
std::string FormatSearchJson(const std::vector<FoundPrinter> &rows, bool truncated, std::size_t skipped);
// {"schema": 1, "mac", "result", "message", "sent", "requested", "before", "reported"}
std::string FormatChangeJson(const MacBytes &mac, const ChangeOutcome &outcome, const std::string &message);
// The name of a result in the JSON ("confirmed", "unconfirmed", ...).
std::string_view ResultName(ChangeResult result);
// "caption: text", as a message box would show them.
std::string FormatNotice(const Notice &notice);

} // namespace lomex::cli
