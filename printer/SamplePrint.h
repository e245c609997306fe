#pragma once
// Printing the sample receipt the way the sample print task and printer-cli do: only on a printer
// that is ready, with its status before and after.

#include "Connection.h"
#include "EscPos.h"
#include "SampleReceipt.h"
#include "SendInPieces.h"

#include <optional>
#include <string>

namespace printer {

struct SamplePrintResult {
    bool printed = false;
    escpos::PrinterStatus before;
    std::optional<escpos::PrinterStatus> after; // when printed
    std::string problem;                        // why nothing was printed, for people
};

// ConnectionError when the printer does not answer or stops taking bytes; `progress` is told how
// much of the receipt went out.
SamplePrintResult PrintSample(Connection &connection, const SampleOptions &options, const SendProgress &progress = {});

} // namespace printer
