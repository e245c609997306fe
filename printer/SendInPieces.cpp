#include "SendInPieces.h"

#include "Cancellation.h"

#include <algorithm>
#include <string>

namespace printer {
namespace {

using platform::posix::Clock;

// Small enough that even the slowest serial line (1200 baud, 120 bytes a second) takes one well
// within kStallTime, so only a printer that stopped runs out of it.
constexpr std::size_t kPiece = 512;

std::string Counted(std::size_t sent, std::size_t total)
{
    return " (" + std::to_string(sent) + " of " + std::to_string(total) + " bytes sent)";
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
        } catch (const OperationCancelled &) {
            throw OperationCancelled(connection.Describe() + ": cancelled" + Counted(sent, bytes.size()));
        } catch (const ConnectionError &error) {
            // Only a piece that ran out of time is a stall; a closed connection or a failed port
            // keeps its own reason.
            if (Clock::now() < deadline)
                throw ConnectionError(error.what() + Counted(sent, bytes.size()));
            throw ConnectionError(connection.Describe() + ": the printer stopped taking data" +
                                  Counted(sent, bytes.size()));
        }
        sent += piece;
        if (progress)
            progress(sent, bytes.size());
    }
}

} // namespace printer
