#pragma once

#include "DiscoveryConstants.h"
#include "LomexTexts.h"
#include "Notice.h"
#include "UsbLink.h"
#include "WaitClock.h"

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
};

} // namespace lomex
