#pragma once
// Printers of the family on the network, found the way the Ethernet settings dialog finds them
// (its search request, broadcast to port 2918), as the places a task can reach them by raw TCP.

#include "DiscoveryConstants.h"
#include "PortSpec.h"
#include "PrinterNetSettings.h"

#include <string>
#include <vector>

namespace tasks {

struct NetworkSearch {
    // In the order they answered, each address and port once (a printer answers on every
    // network the search reaches it through).
    std::vector<lomex::PrinterNetSettings> printers;
    // What went wrong on the way ("Communication error." and the like); empty when nothing did.
    std::vector<std::string> problems;
};

// A fresh search; the product passes the default constants, a test its loopback ones.
NetworkSearch SearchNetworkPrinters(const lomex::DiscoveryConstants &constants);

// The printer's raw TCP port; a printer that reports none is taken at the usual 9100.
printer::TcpPortSpec TcpPortOf(const lomex::PrinterNetSettings &printer);

} // namespace tasks
