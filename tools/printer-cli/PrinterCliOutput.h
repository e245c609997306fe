#pragma once

#include "EscPos.h"
#include "MachinePorts.h"
#include "PrinterQueries.h"

#include <optional>
#include <string>
#include <vector>

namespace printer::cli {

// One line each, tab-separated.
std::string FormatPortLine(const FoundPort &port);
// port, online|offline, then cover-open, paper-end, paper-near-end and error as yes|no.
std::string FormatStatusLine(const std::string &port, const escpos::PrinterStatus &status);
// port, firmware, maker, model; "-" for what the printer did not say.
std::string FormatIdentityLine(const std::string &port, const PrinterIdentity &identity);

// port, the keys of the stored logos separated by spaces, the room left in bytes; "-" for what the
// printer did not say.
std::string FormatLogosLine(const std::string &port, const std::optional<std::vector<std::string>> &keys,
                            const std::optional<std::size_t> &free);

std::string FormatPortsJson(const std::vector<FoundPort> &ports);
std::string FormatStatusJson(const std::string &port, const escpos::PrinterStatus &status);
std::string FormatIdentityJson(const std::string &port, const PrinterIdentity &identity);
// null for what the printer did not say.
std::string FormatLogosJson(const std::string &port, const std::optional<std::vector<std::string>> &keys,
                            const std::optional<std::size_t> &free);

} // namespace printer::cli
