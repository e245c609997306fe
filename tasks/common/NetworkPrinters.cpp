/*
 * Runs the network printer search and turns its rows and notices into a NetworkSearch. A task can
 * then pass a chosen row to TcpPortOf for a port it can open. The context, clock and notice log
 * are made anew on each call, so a search starts without the rows or notices of an earlier one.
 */
#include "NetworkPrinters.h"

#include "PrinterSearch.h"
#include "SettingsText.h"
#include "UsbLink.h"
#include "WaitClock.h"

#include <algorithm>

namespace tasks {
namespace {

// The network search never touches the USB link; the context still needs one.
class NoUsbLink final : public lomex::UsbLink {
public:
    int Open(void *, const char *) override { return 0; }
    int Write(const void *, unsigned int, int) override { return 0; }
    unsigned char Read(void *, unsigned int) override { return 0; }
    void Close() override {}
};

} // namespace

NetworkSearch SearchNetworkPrinters(const lomex::DiscoveryConstants &constants)
{
    NoUsbLink link;
    lomex::SleepingClock clock;
    lomex::SetupContext context{link, clock};
    context.constants = constants;
    lomex::NoticeLog notices(lomex::Language::English, {});

    NetworkSearch search;
    for (const lomex::FoundPrinter &found : lomex::SearchNetwork(context, notices).rows) {
        const lomex::PrinterNetSettings &row = found.settings;
        // Address and port are compared together: one address reporting ports 9100 and 9101 gives
        // two entries, the same pair twice gives one.
        const bool seen = std::any_of(search.printers.begin(), search.printers.end(), [&](const auto &printer) {
            return printer.ip == row.ip && printer.port == row.port;
        });
        if (!seen)
            search.printers.push_back(row);
    }
    for (const lomex::Notice &notice : notices.notices()) {
        if (notice.id != lomex::TextId::SearchComplete)
            search.problems.push_back(notice.text);
    }
    return search;
}

printer::TcpPortSpec TcpPortOf(const lomex::PrinterNetSettings &printer)
{
    return {lomex::FormatAddress(printer.ip), printer.port != 0 ? printer.port : printer::kRawTcpPort};
}

} // namespace tasks
