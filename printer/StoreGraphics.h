#pragma once
// Storing and deleting a logo in the printer's non-volatile memory. A printer busy writing that
// memory takes nothing else, real-time status requests included, for up to tens of seconds; so
// after the command only a question it answers in turn goes with it, and the answer is waited for
// long. Then the key list says whether the logo is (or is no longer) there.

#include "Connection.h"
#include "EscPosPrint.h"
#include "SendInPieces.h"

#include <chrono>
#include <string_view>

namespace printer {

// How long a printer may take to write its non-volatile memory before it answers again.
inline constexpr std::chrono::seconds kMemoryWriteTime{60};

// The command went out whole, but the printer said nothing for the write time after it: it may
// still be writing, so whether the logo is stored (or deleted) is not known.
class MemoryWriteUnconfirmed : public ConnectionError {
public:
    using ConnectionError::ConnectionError;
};

// `define` from escpos::DefineStoredGraphics for `key`, whose rows take `dataBytes`. GraphicsError
// when the printer has less room than that; MemoryWriteUnconfirmed as above; ConnectionError when
// it stops taking the bytes, or answers but does not list the logo.
// `progress` is told how much of the define went out.
void StoreGraphics(Connection &connection, std::string_view key, const escpos::Bytes &define, std::size_t dataBytes,
                   std::chrono::milliseconds writeTime = kMemoryWriteTime, const SendProgress &progress = {});

// `define` from escpos::DefineBitImage; done once the printer answers after it (it has no list).
void StoreBitImage(Connection &connection, const escpos::Bytes &define,
                   std::chrono::milliseconds writeTime = kMemoryWriteTime, const SendProgress &progress = {});

enum class Deletion { Confirmed, NotListed }; // NotListed: the printer answered but lists no keys
// Deletes the stored graphic `key`. ConnectionError when the printer still lists it afterwards;
// MemoryWriteUnconfirmed as above.
Deletion DeleteGraphics(Connection &connection, std::string_view key,
                        std::chrono::milliseconds writeTime = kMemoryWriteTime);

} // namespace printer
