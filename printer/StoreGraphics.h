#pragma once
// Storing a graphic in the printer's non-volatile memory: the define command goes out whole, and
// the printer must answer after it, or the graphic does not count as stored.

#include "Connection.h"
#include "EscPosPrint.h"

namespace printer {

// `define` from escpos::DefineStoredGraphics. ConnectionError when the printer stops taking the
// bytes or does not answer after them.
void StoreGraphics(Connection &connection, const escpos::Bytes &define);

} // namespace printer
