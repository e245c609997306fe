#include "StoreGraphics.h"

#include "PrinterQueries.h"

namespace printer {

void StoreGraphics(Connection &connection, const escpos::Bytes &define, std::size_t dataBytes)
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
    connection.Send(define, SendDeadline(define.size()));
    QueryStatus(connection); // it took the whole of it
}

void StoreBitImage(Connection &connection, const escpos::Bytes &define)
{
    connection.Send(define, SendDeadline(define.size()));
    AskInTurn(connection, kMemoryWriteTime);
}

} // namespace printer
