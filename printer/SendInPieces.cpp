#include "SendInPieces.h"

#include "Cancellation.h"
#include "PollUntil.h"

#include <algorithm>
#include <string>

namespace printer {
namespace {

// Small enough that progress moves and a stall shows within kStallTime even on a slow line.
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
        try {
            connection.Send(bytes.subspan(sent, piece), platform::posix::Clock::now() + kStallTime);
        } catch (const OperationCancelled &) {
            throw OperationCancelled(connection.Describe() + ": cancelled" + Counted(sent, bytes.size()));
        } catch (const ConnectionError &error) {
            throw ConnectionError(error.what() + Counted(sent, bytes.size()));
        }
        sent += piece;
        if (progress)
            progress(sent, bytes.size());
    }
}

} // namespace printer
