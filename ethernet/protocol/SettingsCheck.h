#pragma once

#include "PrinterNetSettings.h"

#include <optional>
#include <string>

namespace lomex {

// Why fixed settings would leave a printer unreachable, as one sentence naming the field, or
// nothing when they can work: an address that no host may have (0.0.0.0, 255.255.255.255,
// loopback, multicast or reserved, the subnet's own network or broadcast address), a mask that is
// not a run of ones or leaves no host, a gateway outside the subnet or equal to the address
// (0.0.0.0 means no gateway). With DHCP on the address fields are the server's business.
std::optional<std::string> FindUnreachableSetting(const PrinterNetSettings &settings);

} // namespace lomex
