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

// The first IPv4 address the host name resolves to ("localhost" when the name
// cannot be read); nothing when it does not resolve.
std::vector<Ipv4Bytes> HostNameAddresses();

// Every IPv4 address of this machine: its interfaces' and the host name's.
// A datagram from one of them is this machine's own.
std::vector<Ipv4Bytes> OwnIpv4Addresses();

struct BroadcastRoute {
    unsigned interfaceIndex = 0;
    Ipv4Bytes source{};
};

// The interfaces a limited broadcast must leave by: every IPv4 interface that is
// up and can broadcast, once each (its first address as the source). Empty for
// any other destination, which takes the routing table's one way.
std::vector<BroadcastRoute> BroadcastRoutes(const std::vector<Ipv4Interface> &interfaces, const Ipv4Bytes &destination);

} // namespace lomex
