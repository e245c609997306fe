#include "StoreGraphics.h"

#include "PrinterQueries.h"

namespace printer {

void StoreGraphics(Connection &connection, const escpos::Bytes &define)
{
    connection.Send(define, SendDeadline(define.size()));
    QueryStatus(connection); // it took the whole of it
}

} // namespace printer
