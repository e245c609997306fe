/*
 * Checks fixed network settings in an order the later steps rely on: first the mask, then the
 * address under that mask, then the gateway against both. The first problem found ends the check
 * and comes back as a sentence built by Refused; an empty result means none was found. Addresses
 * are compared as 32-bit numbers, so network and host parts come from plain masking.
 */
#include "SettingsCheck.h"

#include "SettingsText.h"

#include <cstdint>

namespace lomex {
namespace {

std::uint32_t ToNumber(const Ipv4Bytes &bytes)
{
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
           std::uint32_t{bytes[3]};
}

std::string Refused(const char *field, const Ipv4Bytes &value, const std::string &why)
{
    return std::string("The ") + field + " " + FormatAddress(value) + " " + why + ".";
}

std::optional<std::string> CheckMask(const Ipv4Bytes &subnet)
{
    const std::uint32_t mask = ToNumber(subnet);
    // Both values would pass the run test below, so they have to be caught here.
    if (mask == 0 || mask == 0xFFFFFFFFu) {
        return Refused("subnet mask", subnet, "leaves no room for hosts; use a mask such as 255.255.255.0");
    }
    // A run of ones from the top: inverting gives a run of ones from the bottom, one less than a power of two.
    const std::uint32_t hosts = ~mask;
    if ((hosts & (hosts + 1)) != 0) {
        return Refused("subnet mask", subnet, "is not a run of ones followed by zeros (such as 255.255.255.0)");
    }
    return std::nullopt;
}

std::optional<std::string> CheckAddress(const Ipv4Bytes &ip, std::uint32_t mask)
{
    const std::uint32_t address = ToNumber(ip);
    if (address == 0) {
        return Refused("IP address", ip, "means no address: no one could reach the printer");
    }
    if (address == 0xFFFFFFFFu) {
        return Refused("IP address", ip, "is the broadcast address of every network");
    }
    if (ip[0] == 127) {
        return Refused("IP address", ip, "is a loopback address, which never leaves a machine");
    }
    if (ip[0] >= 224) {
        return Refused("IP address", ip, "is a multicast or reserved address (224.0.0.0 and above)");
    }
    if (ip[0] == 0) {
        return Refused("IP address", ip, "lies in 0.0.0.0/8, which no host may use");
    }
    const std::uint32_t hostPart = address & ~mask;
    if (hostPart == 0) {
        return Refused("IP address", ip, "is the network address of its subnet, not a host's");
    }
    if (hostPart == ~mask) {
        return Refused("IP address", ip, "is the broadcast address of its subnet, not a host's");
    }
    return std::nullopt;
}

std::optional<std::string> CheckGateway(const Ipv4Bytes &gateway, const Ipv4Bytes &ip, std::uint32_t mask)
{
    const std::uint32_t address = ToNumber(gateway);
    if (address == 0) {
        return std::nullopt; // no gateway: the printer serves its own network only
    }
    if (gateway == ip) {
        return Refused("gateway", gateway, "is the printer's own IP address");
    }
    if ((address & mask) != (ToNumber(ip) & mask)) {
        return Refused("gateway", gateway, "lies outside the printer's subnet, so the printer could not reach it");
    }
    const std::uint32_t hostPart = address & ~mask;
    if (hostPart == 0 || hostPart == ~mask) {
        return Refused("gateway", gateway, "is the network or broadcast address of the subnet, not a host's");
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> FindUnreachableSetting(const PrinterNetSettings &settings)
{
    if (settings.dhcp) {
        return std::nullopt;
    }
    if (auto problem = CheckMask(settings.subnet)) {
        return problem;
    }
    const std::uint32_t mask = ToNumber(settings.subnet);
    if (auto problem = CheckAddress(settings.ip, mask)) {
        return problem;
    }
    return CheckGateway(settings.gateway, settings.ip, mask);
}

} // namespace lomex
