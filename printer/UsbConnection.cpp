#include "UsbConnection.h"

#include "CancellableWait.h"
#include "Cancellation.h"
#include "MachinePorts.h"
#include "Nabrel.h"
#include "PartlySent.h"
#include "PortProbe.h"
#include "PrinterModels.h"

#include <algorithm>
#include <chrono>
#include <climits>

namespace printer {
namespace {

// The library never waits for an answer and offers nothing to wait on: it is asked again after
// this long, short against the time a printer takes to answer.
constexpr std::chrono::milliseconds kReadInterval{5};

// What one write of the library carries: what still goes out after a caller gave up on it is at
// most this, and a full-speed printer takes it in a few milliseconds.
constexpr std::size_t kWritePiece = 4096;

// The most one read of the library hands out.
constexpr std::size_t kLargestRead = 99;
// What Discard drops at most: the printer-class driver keeps at most 1 KiB between reads, and a
// printer sends far less unasked (an automatic status, an answer that came late).
constexpr std::size_t kDiscardLimit = 4096;

} // namespace

UsbConnection::UsbConnection(const UsbPortSpec &spec)
    : m_description(FormatPortSpec(spec)), m_writes(std::make_unique<UsbWriteThread>())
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
    // The write in flight ends before the printer is closed under it.
    m_writes.reset();
    NabrelClose();
}

void UsbConnection::Send(std::span<const std::uint8_t> bytes, Deadline deadline)
{
    SentPart part{bytes.size()};
    // A write left going by a Send that gave up comes first; whether it went out was that Send's.
    AwaitPiece(deadline, part);
    while (part.taken < bytes.size()) {
        if (m_cancel && m_cancel->IsCancelled())
            throw SendCancelled(m_description, "cancelled", part);
        const std::size_t piece = std::min(kWritePiece, bytes.size() - part.taken);
        m_writes->Start(bytes.subspan(part.taken, piece));
        // The library writes a piece whole or says it failed, not how much of it went: a piece that
        // failed, or still goes when this gives up, may have gone in part.
        part.maybeMore = true;
        if (!AwaitPiece(deadline, part))
            throw SendFailed(m_description, "the printer stopped taking data", part);
        part.maybeMore = false;
        part.taken += piece;
    }
}

bool UsbConnection::AwaitPiece(Deadline deadline, const SentPart &part)
{
    switch (m_writes->Await(deadline, m_cancel)) {
    case UsbWriteThread::Outcome::Written:
        return true;
    case UsbWriteThread::Outcome::Failed:
        return false;
    case UsbWriteThread::Outcome::Running:
        throw SendFailed(m_description, "the printer did not take the data in time", part);
    case UsbWriteThread::Outcome::Cancelled:
        throw SendCancelled(m_description, "cancelled", part);
    case UsbWriteThread::Outcome::WaitFailed:
        break;
    }
    throw SendFailed(m_description, "cannot wait for the printer", part);
}

std::size_t UsbConnection::Receive(std::span<std::uint8_t> buffer, Deadline deadline)
{
    if (buffer.empty())
        return 0;
    // The library reads only once a write in flight let go of it.
    if (AwaitWrite(deadline) == UsbWriteThread::Outcome::Running)
        return 0;
    const unsigned int size = static_cast<unsigned int>(std::min<std::size_t>(buffer.size(), UINT_MAX));
    for (;;) {
        ThrowIfCancelled(m_cancel, m_description);
        const unsigned char n = NabrelRead(buffer.data(), size);
        if (n > 0)
            return n;
        const Deadline now = platform::posix::Clock::now();
        if (now >= deadline)
            return 0;
        WaitUnlessCancelled(-1, 0, std::min(deadline, now + kReadInterval), m_cancel);
    }
}

void UsbConnection::Discard()
{
    // While a write runs the library cannot be read: it holds the printer until its stall limit,
    // which is no time to make a question wait. What came stays for now.
    if (AwaitWrite(platform::posix::Clock::now()) == UsbWriteThread::Outcome::Running)
        return;
    // The library does not say how much waits: a short read means nothing more had come. A printer
    // that keeps sending is left at kDiscardLimit, so the question is not held up.
    std::uint8_t sink[kLargestRead];
    for (std::size_t dropped = 0; dropped < kDiscardLimit;) {
        const std::size_t n = NabrelRead(sink, sizeof sink);
        dropped += n;
        if (n < sizeof sink)
            return;
    }
}

UsbWriteThread::Outcome UsbConnection::AwaitWrite(Deadline deadline)
{
    const UsbWriteThread::Outcome outcome = m_writes->Await(deadline, m_cancel);
    if (outcome == UsbWriteThread::Outcome::Cancelled)
        throw OperationCancelled(m_description + ": cancelled");
    if (outcome == UsbWriteThread::Outcome::WaitFailed)
        throw ConnectionError(m_description + ": cannot wait for the printer");
    return outcome;
}

} // namespace printer
