/*
 * Sends a search request on a channel, then loops: wait for a datagram, send again when due, store
 * a valid reply in the rows and report it. Two limits end a quiet or a busy search: the silence
 * since the last valid reply and the overall time.
 */
#include "ReplyCollector.h"

#include <algorithm>

namespace lomex {

CollectedReplies CollectReplies(DiscoveryChannel &channel, const DiscoveryConstants &constants, PrinterRows &rows,
                                const RowCallback &onRow)
{
    CollectedReplies collected;
    const DiscoveryPacket request = MakeSearchRequest();
    const int requests = std::max(1, constants.searchRequests);
    // With a 3 s timeout and 3 requests, they go out at about 0, 1 and 2 s, and silence ends the
    // search at 3 s.
    const auto spacing = constants.receiveTimeout / requests;
    const auto start = ChannelClock::now();
    const auto limit = start + constants.searchLimit;

    collected.requestSent = channel.Send(request);
    int sent = 1;
    auto nextSend = start + spacing;
    auto lastReply = start;
    for (;;) {
        const auto end = std::min(limit, lastReply + constants.receiveTimeout);
        if (ChannelClock::now() >= end || channel.Cancelled() || channel.Broken()) {
            break;
        }
        const auto wake = sent < requests ? std::min(end, nextSend) : end;
        const std::optional<Reply> heard = channel.NextDatagram(wake);
        if (sent < requests && ChannelClock::now() >= nextSend) {
            // Send stands first so that || cannot skip it after an earlier success.
            collected.requestSent = channel.Send(request) || collected.requestSent;
            ++sent;
            nextSend += spacing;
        }
        if (!heard) {
            continue;
        }
        if (!IsPrinterReply(heard->bytes)) {
            ++collected.skipped;
            continue;
        }
        // Moved only by a valid reply, even one the cap keeps out; stray datagrams cannot prolong
        // the search.
        lastReply = ChannelClock::now();
        if (const auto taken = rows.Take(DecodeReply(heard->bytes), heard->sender); taken && onRow) {
            onRow(*taken, rows.Rows()[taken->index]);
        }
    }
    return collected;
}

} // namespace lomex
