#pragma once

#include "EscPos.h"
#include "MachinePorts.h"
#include "PrinterQueries.h"

#include <string>
#include <vector>

namespace printer::cli {

// One line each, tab-separated.
std::string FormatPortLine(const FoundPort &port);
// port, online|offline, then cover-open, paper-end, paper-near-end and error as yes|no.
std::string FormatStatusLine(const std::string &port, const escpos::PrinterStatus &status);
// port, firmware, maker, model; "-" for what the printer did not say.
std::string FormatIdentityLine(const std::string &port, const PrinterIdentity &identity);

std::string FormatPortsJson(const std::vector<FoundPort> &ports);
std::string FormatStatusJson(const std::string &port, const escpos::PrinterStatus &status);
std::string FormatIdentityJson(const std::string &port, const PrinterIdentity &identity);

} // namespace printer::cli
