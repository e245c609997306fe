#pragma once

#include "PrinterNetSettings.h"

#include <string>
#include <vector>

namespace lomex {

struct Ipv4Interface {
    std::string name;
    unsigned index = 0;
    Ipv4Bytes address{};
    bool up = false;
    bool broadcast = false;
    bool loopback = false;
};

// One IPv4 address of an interface per entry, as getifaddrs reports them.
std::vector<Ipv4Interface> ListIpv4Interfaces();

// Every IPv4 address of this machine's interfaces: a datagram from one of them is this machine's
// own. The interfaces are read, not the host name looked up, which can wait on a name server.
std::vector<Ipv4Bytes> OwnIpv4Addresses();

struct BroadcastRoute {
    unsigned interfaceIndex = 0;
    Ipv4Bytes source{};
};

// The interfaces a limited broadcast must leave by: every IPv4 interface that is
// up and can broadcast, once each (its first address as the source). Empty for
// any other destination, which takes the routing table's one way.
std::vector<BroadcastRoute> BroadcastRoutes(const std::vector<Ipv4Interface> &interfaces, const Ipv4Bytes &destination);

// The interfaces of that name only (all of them for an empty name).
std::vector<Ipv4Interface> InterfacesNamed(std::vector<Ipv4Interface> interfaces, const std::string &name);

} // namespace lomex
