#pragma once

#include "DiscoveryChannel.h"
#include "PrinterRows.h"

#include <functional>

namespace lomex {

// Sees each row as it is added or updated with a later answer.
using RowCallback = std::function<void(const PrinterRows::Taken &taken, const FoundPrinter &row)>;

struct CollectedReplies {
    std::size_t skipped = 0; // datagrams that were not a printer's reply
    bool requestSent = false;
};

// One search on an open channel: the search request, sent again within the first silence, and the
// replies, one row per MAC, until that silence follows the last reply, the search's limit passes
// or the channel is cancelled or broken. Anything but a well-formed reply is counted and skipped.
CollectedReplies CollectReplies(DiscoveryChannel &channel, const DiscoveryConstants &constants, PrinterRows &rows,
                                const RowCallback &onRow = {});

} // namespace lomex
