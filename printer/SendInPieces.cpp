#include "SendInPieces.h"

#include "Cancellation.h"
#include "PartlySent.h"

#include <algorithm>
#include <string>

namespace printer {
namespace {

using platform::posix::Clock;

// Small enough that even the slowest serial line takes one well within kStallTime, so only a
// printer that stopped runs out of it: 1200 baud with parity and two stop bits carries 100 bytes
// a second (512 bytes would take 5.1 s).
constexpr std::size_t kPiece = 256;

// How much of all `total` bytes went, when the piece after the first `sent` failed with `error`.
SentPart WholePart(std::size_t total, std::size_t sent, const ConnectionError &error)
{
    SentPart whole{total, sent};
    const PartlySent *partly = PartlySentBy(error);
    if (!partly) {
        // A link that does not say: some of the piece may have gone.
        whole.maybeMore = true;
        return whole;
    }
    const SentPart &piece = partly->Part();
    // Earlier pieces the printer had not taken yet (still queued in a socket) are not taken.
    whole.taken = sent - std::min(sent, piece.earlierNotTaken) + piece.taken;
    whole.maybeMore = piece.maybeMore;
    return whole;
}

} // namespace

void SendInPieces(Connection &connection, std::span<const std::uint8_t> bytes, const SendProgress &progress)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const std::size_t piece = std::min(kPiece, bytes.size() - sent);
        const Deadline deadline = Clock::now() + kStallTime;
        try {
            connection.Send(bytes.subspan(sent, piece), deadline);
        } catch (const ConnectionError &error) {
            const SentPart whole = WholePart(bytes.size(), sent, error);
            // What went of the piece counts too: a piece cut short is not nothing.
            if (progress && whole.taken > sent)
                progress(whole.taken, bytes.size());
            if (dynamic_cast<const OperationCancelled *>(&error))
                throw SendCancelled(connection.Describe(), "cancelled", whole);
            // Only a piece that ran out of time is a stall; a closed connection or a failed port
            // keeps its own reason.
            if (Clock::now() >= deadline)
                throw SendFailed(connection.Describe(), "the printer stopped taking data", whole);
            if (const PartlySent *partly = PartlySentBy(error))
                throw SendFailed(connection.Describe(), partly->Reason(), whole);
            throw ConnectionError(error.what() + DescribeSentPart(whole));
        }
        sent += piece;
        if (progress)
            progress(sent, bytes.size());
    }
}

} // namespace printer
