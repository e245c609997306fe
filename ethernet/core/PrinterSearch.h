#pragma once

#include "Notice.h"
#include "PrinterRows.h"
#include "SetupContext.h"
#include "UsbLink.h"

#include <string>
#include <vector>

namespace lomex {

// What a network search found, or why it could not run.
struct NetworkSearchResult {
    std::vector<FoundPrinter> rows; // one per MAC, in the order they first answered
    std::size_t skipped = 0;        // datagrams that were not a printer's reply
    bool truncated = false;         // the cap left printers out
    std::string failure;            // a sentence when the search could not run; empty when it ran
};

// The rows are the USB printer's one row, or the network's.
struct SearchOutcome : NetworkSearchResult {
    UsbLinkState linkState = UsbLinkState::UsbAbsent;
    // False when the link check failed: the list keeps its earlier rows.
    bool listEmptied = false;
    std::vector<Notice> notices; // in the order they were raised
};

// The whole "1.Search Printer" command: the link check, then the USB search or
// the network search, then the search-complete notice.
SearchOutcome SearchPrinters(SetupContext &context);

// The network search alone: the search-complete notice when it ran, its failure's otherwise.
NetworkSearchResult SearchNetwork(SetupContext &context, NoticeLog &notices);

} // namespace lomex
