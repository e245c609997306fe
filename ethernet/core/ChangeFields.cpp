/*
 * Turns the dialog's field texts into a set request, or into nothing once the port is refused. The
 * addresses and the MAC are parsed first and passed on without a check here, so the port alone
 * decides whether a request is built.
 */
#include "ChangeFields.h"

#include "DialogInteger.h"
#include "SettingsText.h"

namespace lomex {

bool IsPortInRange(int port)
{
    return port >= kMinPort && port <= kMaxPort;
}

std::optional<DiscoveryPacket> ReadChangeFields(const ChangeFields &fields, SetRequestChannel channel,
                                                NoticeLog &notices)
{
    PrinterNetSettings settings;
    settings.ip = ParseDottedAddress(fields.ipText);
    settings.subnet = ParseDottedAddress(fields.subnetText);
    settings.gateway = ParseDottedAddress(fields.gatewayText);
    settings.mac = ParseMacText(fields.macText);

    std::optional<int> port;
    if (fields.readPort) {
        port = fields.readPort();
        if (!port) {
            return std::nullopt;
        }
    } else {
        port = platform::ParseDialogInteger(fields.portText);
        if (!port) {
            notices.Show(TextId::IntegerRequired);
            return std::nullopt;
        }
    }
    if (!IsPortInRange(*port)) {
        notices.Show(TextId::PortOutOfRange);
        return std::nullopt;
    }
    // The range check above keeps this narrowing lossless: unchecked, 66560 would wrap to 1024 and
    // look valid.
    settings.port = static_cast<std::uint16_t>(*port);
    settings.dhcp = fields.dhcp;
    return MakeSetRequest(settings, channel);
}

} // namespace lomex
