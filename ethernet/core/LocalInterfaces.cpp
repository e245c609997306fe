/*
 * Reads this machine's IPv4 interfaces from the system and derives lists from them.
 * ListIpv4Interfaces takes the snapshot, OwnIpv4Addresses reduces a fresh one to distinct
 * addresses, and the other two functions work only on the list they are handed. A failed reading
 * gives an empty list, which looks the same as having no interface.
 */
#include "LocalInterfaces.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <ifaddrs.h>
#include <memory>
#include <net/if.h>
#include <netinet/in.h>

namespace lomex {
namespace {

constexpr Ipv4Bytes kLimitedBroadcast{255, 255, 255, 255};

Ipv4Bytes FromSockaddr(const sockaddr *address)
{
    Ipv4Bytes bytes{};
    const auto *ipv4 = reinterpret_cast<const sockaddr_in *>(address);
    std::memcpy(bytes.data(), &ipv4->sin_addr.s_addr, bytes.size());
    return bytes;
}

struct IfaddrsFree {
    void operator()(ifaddrs *list) const { ::freeifaddrs(list); }
};

} // namespace

std::vector<Ipv4Interface> ListIpv4Interfaces()
{
    ifaddrs *raw = nullptr;
    if (::getifaddrs(&raw) != 0) {
        return {};
    }
    const std::unique_ptr<ifaddrs, IfaddrsFree> list(raw);
    std::vector<Ipv4Interface> interfaces;
    for (const ifaddrs *entry = list.get(); entry != nullptr; entry = entry->ifa_next) {
        // getifaddrs can report an interface without an address, so the null test must come before
        // the family is read.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) {
            continue;
        }
        Ipv4Interface item;
        item.name = entry->ifa_name;
        item.index = ::if_nametoindex(entry->ifa_name);
        item.address = FromSockaddr(entry->ifa_addr);
        item.up = (entry->ifa_flags & IFF_UP) != 0;
        item.broadcast = (entry->ifa_flags & IFF_BROADCAST) != 0;
        item.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
        interfaces.push_back(std::move(item));
    }
    return interfaces;
}

std::vector<Ipv4Bytes> OwnIpv4Addresses()
{
    std::vector<Ipv4Bytes> own;
    for (const Ipv4Interface &item : ListIpv4Interfaces()) {
        if (std::find(own.begin(), own.end(), item.address) == own.end()) {
            own.push_back(item.address);
        }
    }
    return own;
}

std::vector<BroadcastRoute> BroadcastRoutes(const std::vector<Ipv4Interface> &interfaces, const Ipv4Bytes &destination)
{
    std::vector<BroadcastRoute> routes;
    if (destination != kLimitedBroadcast) {
        return routes;
    }
    for (const Ipv4Interface &item : interfaces) {
        // Index 0 is what if_nametoindex returns on failure, so it names no interface to send
        // from.
        if (!item.up || !item.broadcast || item.loopback || item.index == 0) {
            continue;
        }
        // An interface with two addresses has two entries here; a second route would repeat the
        // same broadcast on it.
        const bool seen = std::any_of(routes.begin(), routes.end(),
                                      [&](const BroadcastRoute &route) { return route.interfaceIndex == item.index; });
        if (!seen) {
            routes.push_back({item.index, item.address});
        }
    }
    return routes;
}

std::vector<Ipv4Interface> InterfacesNamed(std::vector<Ipv4Interface> interfaces, const std::string &name)
{
    if (!name.empty()) {
        std::erase_if(interfaces, [&name](const Ipv4Interface &item) { return item.name != name; });
    }
    return interfaces;
}

} // namespace lomex
