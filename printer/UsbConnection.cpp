#include "UsbConnection.h"

#include "MachinePorts.h"
#include "Nabrel.h"
#include "PortProbe.h"
#include "PrinterModels.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <thread>

namespace printer {
namespace {

// The library never waits for an answer and offers nothing to wait on: it is asked again after
// this long, short against the time a printer takes to answer.
constexpr std::chrono::milliseconds kReadInterval{5};

} // namespace

UsbConnection::UsbConnection(const UsbPortSpec &spec) : m_description(FormatPortSpec(spec))
{
    bool found = false;
    if (spec.model.empty()) {
        found = std::any_of(nabrel::kFamilyModels.begin(), nabrel::kFamilyModels.end(),
                            [](const char *model) { return NabrelOpen(nullptr, model) != 0; });
    } else {
        found = NabrelOpen(nullptr, spec.model.c_str()) != 0;
    }
    if (found)
        return;
    // A printer this user may not open looks the same to the library as none at all.
    if (const std::optional<PortProblem> problem = ProbeUsbDevices(UsbPrinterDevices()))
        throw ConnectionError(m_description + ": " + DescribePortProblem(*problem));
    throw ConnectionError(m_description + ": no " + (spec.model.empty() ? "printer" : spec.model) +
                          " is attached by USB");
}

UsbConnection::~UsbConnection()
{
    NabrelClose();
}

void UsbConnection::Send(std::span<const std::uint8_t> bytes, Deadline)
{
    // The library bounds a write itself and gives up on a printer that stops taking bytes.
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const std::size_t part = std::min<std::size_t>(bytes.size() - sent, UINT_MAX);
        if (NabrelWrite(bytes.data() + sent, static_cast<unsigned int>(part), 0) == 0)
            throw ConnectionError(m_description + ": the printer took no data");
        sent += part;
    }
}

std::size_t UsbConnection::Receive(std::span<std::uint8_t> buffer, Deadline deadline)
{
    if (buffer.empty())
        return 0;
    const unsigned int size = static_cast<unsigned int>(std::min<std::size_t>(buffer.size(), UINT_MAX));
    for (;;) {
        const unsigned char n = NabrelRead(buffer.data(), size);
        if (n > 0)
            return n;
        if (platform::posix::Clock::now() >= deadline)
            return 0;
        std::this_thread::sleep_for(kReadInterval);
    }
}

void UsbConnection::Discard()
{
    std::uint8_t sink[99];
    while (NabrelRead(sink, sizeof sink) > 0) {
    }
}

} // namespace printer
