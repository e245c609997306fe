#pragma once

#include "Connection.h"
#include "PartlySent.h"
#include "PortSpec.h"
#include "UsbWriteThread.h"

#include <memory>

namespace printer {

// A USB printer through libNabrel.so, which holds one printer for the whole process: at most one
// of these at a time. A Send that gave up (deadline, Cancel) leaves its last piece going out
// until the library's own stall limit; the next call, and closing, wait for it.
class UsbConnection final : public Connection {
public:
    explicit UsbConnection(const UsbPortSpec &spec);
    ~UsbConnection() override;
    UsbConnection(const UsbConnection &) = delete;
    UsbConnection &operator=(const UsbConnection &) = delete;

    void Send(std::span<const std::uint8_t> bytes, Deadline deadline) override;
    std::size_t Receive(std::span<std::uint8_t> buffer, Deadline deadline) override;
    void Discard() override;
    std::string Describe() const override { return m_description; }

private:
    // The write in flight ended (Written, Failed) or still runs at `deadline`; OperationCancelled
    // when cancelled first.
    UsbWriteThread::Outcome AwaitWrite(Deadline deadline);
    // Send's wait for its write in flight: true when it went out whole, false when it failed.
    // SendFailed or SendCancelled, with `part`, when it still runs at `deadline` or is cancelled.
    bool AwaitPiece(Deadline deadline, const SentPart &part);

    std::string m_description;
    std::unique_ptr<UsbWriteThread> m_writes; // reset before the printer is closed
};

} // namespace printer
