#pragma once

#include "DiscoveryConstants.h"
#include "LomexTexts.h"
#include "Notice.h"
#include "PrinterNetSettings.h"
#include "UsbLink.h"
#include "WaitClock.h"

#include <atomic>
#include <cstddef>
#include <functional>

namespace lomex {

// What a search or a change runs against: the USB link, the clock for its
// waits, the network constants, the language of the notices and the window
// handed to the link's open entry.
struct SetupContext {
    UsbLink &link;
    WaitClock &clock;
    DiscoveryConstants constants{};
    Language language = Language::English;
    void *window = nullptr;
    NoticeCallback onNotice{}; // optional: sees each notice as it is raised
    // Optional: a search empties the list and adds each row as it happens, so
    // a dialog's list is filled before the search-complete notice shows.
    std::function<void()> onListEmptied{};
    std::function<void(const PrinterNetSettings &row)> onRow{};
    // A printer answered again: its row shows the latest answer.
    std::function<void(std::size_t index, const PrinterNetSettings &row)> onRowUpdated{};
    // Optional: set from another thread, it ends a search's or a change's network waits early.
    const std::atomic<bool> *cancelled = nullptr;
};

} // namespace lomex
