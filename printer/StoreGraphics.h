#pragma once
// Storing a logo in the printer's non-volatile memory: refused before anything is sent when the
// printer says it has no room; then the define command goes out whole, and the printer must answer
// after it, or the logo does not count as stored.

#include "Connection.h"
#include "EscPosPrint.h"

#include <chrono>

namespace printer {

// How long a printer may take to write a bit image to its non-volatile memory before it answers.
inline constexpr std::chrono::seconds kMemoryWriteTime{10};

// `define` from escpos::DefineStoredGraphics, whose rows take `dataBytes`. GraphicsError when the
// printer has less room than that; ConnectionError when it stops taking the bytes or does not
// answer after them.
void StoreGraphics(Connection &connection, const escpos::Bytes &define, std::size_t dataBytes);

// `define` from escpos::DefineBitImage. The printer takes no question while it writes, so the
// answer asked for after it is one it gives in turn, not a real-time status.
void StoreBitImage(Connection &connection, const escpos::Bytes &define);

} // namespace printer
