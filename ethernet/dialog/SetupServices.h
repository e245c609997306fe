#pragma once
// What the dialog runs its search and change with: the USB link, the clock of the link's waits
// and the network constants. The module uses the link library beside it, real waits and the
// built-in constants; a test puts in a scripted link and constants that stay on loopback.

#include "DiscoveryConstants.h"
#include "UsbLink.h"
#include "WaitClock.h"

#include <memory>

namespace lomex {

struct SetupServices {
    std::shared_ptr<UsbLink> link;
    std::shared_ptr<WaitClock> clock;
    DiscoveryConstants constants{};
};

// The services a new dialog takes; made on first use.
SetupServices CurrentSetupServices();
// Replaces them for dialogs made from now on; an empty link or clock brings back the default.
void SetSetupServices(SetupServices services);

} // namespace lomex
