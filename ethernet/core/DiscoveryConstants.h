#pragma once

#include "DiscoveryPacket.h"
#include "PrinterNetSettings.h"

#include <chrono>
#include <cstdint>

namespace lomex {

// The built-in addresses, port, limits and waits of search and change. Tests on
// loopback point the destination and the listening port elsewhere and shorten
// the receive time-out; the product always uses the defaults.
struct DiscoveryConstants {
    Ipv4Bytes destination{255, 255, 255, 255};
    std::uint16_t destinationPort = kDiscoveryPort;
    std::uint16_t listenPort = kDiscoveryPort;
    std::chrono::milliseconds receiveTimeout{1000};
    int maxDatagrams = 254;

    std::chrono::milliseconds usbPollInterval{100};
    int usbMaxEmptyReads = 21;
    std::chrono::milliseconds usbSearchWait{3000};
};

} // namespace lomex
