#pragma once

#include "Notice.h"
#include "PrinterNetSettings.h"

#include <string>
#include <vector>

namespace lomex::cli {

// The printer list's columns, tab-separated: IP column text, port, subnet, gateway, MAC.
std::string FormatRowLine(const PrinterNetSettings &row);
// An array of objects with the keys ip, dhcp, port, subnet, gateway, mac.
std::string FormatRowsJson(const std::vector<PrinterNetSettings> &rows);
// "caption: text", as a message box would show them.
std::string FormatNotice(const Notice &notice);

} // namespace lomex::cli
