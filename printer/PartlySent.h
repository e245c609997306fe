#pragma once
// How much of a block went to the printer when sending it failed. A link's Send and SendInPieces
// throw their errors with it, so a block cut short is never counted whole by whoever counts an
// upload, and the part that did go out is not lost either: the printer may take it as the start
// of a command.

#include "Cancellation.h"
#include "Connection.h"

#include <cstddef>
#include <string>

namespace printer {

// What the printer took is what reached it as far as the link can tell: what a TCP printer
// acknowledged, what the USB library wrote whole, what the serial port's driver took (up to its
// buffer, a few KiB, may still be on its way).
struct SentPart {
    std::size_t total = 0; // the block's bytes
    std::size_t taken = 0; // of them, what the printer is known to have taken
    // More may have gone than `taken`: the end of a write that was given up on is not known.
    bool maybeMore = false;
    // Bytes of blocks sent before this one that the printer had not taken either (a TCP
    // connection's queue holds them until the printer acknowledges them).
    std::size_t earlierNotTaken = 0;
};

// " (1024 of 4096 bytes sent)", " (at least 1024 of 4096 bytes sent)".
inline std::string DescribeSentPart(const SentPart &part)
{
    return std::string(" (") + (part.maybeMore ? "at least " : "") + std::to_string(part.taken) + " of " +
           std::to_string(part.total) + " bytes sent)";
}

class PartlySent {
public:
    PartlySent(std::string reason, const SentPart &part) : m_reason(std::move(reason)), m_part(part) {}
    virtual ~PartlySent() = default;
    PartlySent(const PartlySent &) = default;
    PartlySent &operator=(const PartlySent &) = default;

    // What ended the sending, without the port: "the printer did not take the data in time".
    [[nodiscard]] const std::string &Reason() const { return m_reason; }
    [[nodiscard]] const SentPart &Part() const { return m_part; }

private:
    std::string m_reason;
    SentPart m_part;
};

// ConnectionError or OperationCancelled, reading "<port>: <reason> (N of M bytes sent)".
template <typename Error> class PartlySentError final : public Error, public PartlySent {
public:
    PartlySentError(const std::string &port, const std::string &reason, const SentPart &part)
        : Error(port + ": " + reason + DescribeSentPart(part)), PartlySent(reason, part)
    {
    }
};

using SendFailed = PartlySentError<ConnectionError>;
using SendCancelled = PartlySentError<OperationCancelled>;

// How far the Send that threw `error` got; nullptr when the error does not say.
inline const PartlySent *PartlySentBy(const ConnectionError &error)
{
    return dynamic_cast<const PartlySent *>(&error);
}

} // namespace printer
