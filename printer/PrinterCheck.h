#pragma once
// What port set-up's "Test" finds out about a printer: whether it answers, its status and, where
// it says, what it is. Never throws for a printer that is missing or silent.

#include "Cancellation.h"
#include "PortSpec.h"
#include "PrinterQueries.h"

#include <string>

namespace printer {

struct PrinterCheck {
    std::string port;      // the description as the settings file keeps it
    bool answered = false; // the printer answered its status: it is there
    std::string status;    // "online", "offline: cover open", or why there is no answer
    std::string identity;  // "R-80 by Vesko, firmware 1.02"; empty when it did not say
};

// `cancel` (if any) ends the asking within a moment: OperationCancelled.
PrinterCheck CheckPrinter(const PortSpec &port, std::chrono::milliseconds answerTime = kAnswerTime,
                          const Cancellation *cancel = nullptr);

// Two lines for people: the port and its status, then what the printer is.
std::string DescribeCheck(const PrinterCheck &check);

} // namespace printer
