#pragma once

#include "DiscoveryPacket.h"
#include "PrinterNetSettings.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace lomex {

// The built-in addresses, port, limits and waits of search and change. Tests on
// loopback point the destination and the listening port elsewhere and shorten
// the receive time-out; the product always uses the defaults.
struct DiscoveryConstants {
    Ipv4Bytes destination{255, 255, 255, 255};
    std::uint16_t destinationPort = kDiscoveryPort;
    std::uint16_t listenPort = kDiscoveryPort;
    // The silence that ends a search; also the spacing of a change's tries and of the searches
    // that confirm it.
    std::chrono::milliseconds receiveTimeout{1000};
    // Printers a search lists at most (the dialog's list); 0 lists every printer that answers.
    int maxRows = 254;
    // Search requests sent within the first silence, so a lost request or reply hides no printer.
    // Five: with one datagram in five lost each way, three would still miss one printer in twenty.
    int searchRequests = 5;
    // A search ends by then, whatever keeps trickling in.
    std::chrono::milliseconds searchLimit{10000};
    // Set requests sent at most before the commit goes out all the same.
    int setTries = 3;
    // How long a change waits for the printer to answer with its new settings (it restarts first).
    std::chrono::milliseconds confirmWait{15000};
    // One interface's networks only; empty for every interface.
    std::string interfaceName{};

    std::chrono::milliseconds usbPollInterval{100};
    int usbMaxEmptyReads = 21;
    std::chrono::milliseconds usbSearchWait{3000};
};

} // namespace lomex
