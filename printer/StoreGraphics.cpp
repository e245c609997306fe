#include "StoreGraphics.h"

#include "PrinterQueries.h"

#include <algorithm>

namespace printer {
namespace {

// The question goes right behind the command, so the printer meets it only once the write is
// done; nothing else is sent until it answers.
void AwaitMemoryWrite(Connection &connection, const char *what, std::chrono::milliseconds writeTime)
{
    // A lost connection is not this: the printer may not have had all of it.
    if (!AnswersInTurn(connection, writeTime)) {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(writeTime).count();
        throw MemoryWriteUnconfirmed(connection.Describe() + ": the printer took the " + what +
                                     " but has not answered for " + std::to_string(seconds) +
                                     " s since: it may still be writing its memory. Wait a minute, then list "
                                     "the stored logos to see what it keeps, before trying again");
    }
}

bool Lists(const std::vector<std::string> &keys, std::string_view key)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

} // namespace

void StoreGraphics(Connection &connection, std::string_view key, const escpos::Bytes &define, std::size_t dataBytes,
                   std::chrono::milliseconds writeTime, const SendProgress &progress)
{
    // A printer that does not say how much room it has is sent the logo; one that is full would
    // drop it and still answer, so it is asked first.
    if (const std::optional<std::size_t> room = QueryStoredGraphicsFree(connection); room && *room < dataBytes)
        throw escpos::GraphicsError{"the printer has " + std::to_string(*room) +
                                    " bytes free for logos and this one "
                                    "needs " +
                                    std::to_string(dataBytes) +
                                    ": delete a logo it keeps (one under the "
                                    "same key counts until it is deleted), or choose a smaller picture"};
    SendInPieces(connection, define, progress);
    AwaitMemoryWrite(connection, "logo", writeTime);
    const auto keys = QueryStoredGraphicsKeys(connection);
    if (keys && !Lists(*keys, key))
        throw ConnectionError(connection.Describe() + ": the printer took the logo but does not list it under \"" +
                              std::string(key) + "\"");
}

void StoreBitImage(Connection &connection, const escpos::Bytes &define, std::chrono::milliseconds writeTime,
                   const SendProgress &progress)
{
    SendInPieces(connection, define, progress);
    AwaitMemoryWrite(connection, "logo", writeTime);
}

Deletion DeleteGraphics(Connection &connection, std::string_view key, std::chrono::milliseconds writeTime)
{
    const escpos::Bytes erase = escpos::DeleteStoredGraphics(key);
    connection.Send(erase, SendDeadline(erase.size()));
    AwaitMemoryWrite(connection, "deletion", writeTime);
    const auto keys = QueryStoredGraphicsKeys(connection);
    if (!keys)
        return Deletion::NotListed;
    if (Lists(*keys, key))
        throw ConnectionError(connection.Describe() + ": the printer still lists the logo \"" + std::string(key) +
                              "\"");
    return Deletion::Confirmed;
}

} // namespace printer
