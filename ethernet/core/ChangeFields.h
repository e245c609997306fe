#pragma once

#include "DiscoveryPacket.h"
#include "Notice.h"

#include <functional>
#include <optional>
#include <string>

namespace lomex {

// The dialog's fields as the change reads them.
struct ChangeFields {
    std::string ipText;
    std::string subnetText;
    std::string gatewayText;
    std::string macText; // of the row last clicked
    std::string portText;
    bool dhcp = false;
    // Optional: reads the port instead of portText. A dialog runs its data
    // exchange here, which reports a refused text itself; nothing means refused.
    std::function<std::optional<int>()> readPort{};
};

inline constexpr int kMinPort = 1024;
inline constexpr int kMaxPort = 65534;

bool IsPortInRange(int port);

// Builds the set request from the fields; on a port that is not a whole number
// or out of range, raises its notice and gives nothing.
std::optional<DiscoveryPacket> ReadChangeFields(const ChangeFields &fields, SetRequestChannel channel,
                                                NoticeLog &notices);

} // namespace lomex
