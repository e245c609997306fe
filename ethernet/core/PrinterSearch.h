#pragma once

#include "Notice.h"
#include "PrinterNetSettings.h"
#include "SetupContext.h"
#include "UsbLink.h"

#include <vector>

namespace lomex {

struct SearchOutcome {
    UsbLinkState linkState = UsbLinkState::UsbAbsent;
    // False when the link check failed: the list keeps its earlier rows.
    bool listEmptied = false;
    std::vector<PrinterNetSettings> rows; // in order of arrival, duplicates kept
    std::vector<Notice> notices;          // in the order they were raised
};

// The whole "1.Search Printer" command: the link check, then the USB search or
// the network search, then the search-complete notice.
SearchOutcome SearchPrinters(SetupContext &context);

// The network search alone, search-complete notice included.
std::vector<PrinterNetSettings> SearchNetwork(SetupContext &context, NoticeLog &notices);

} // namespace lomex
