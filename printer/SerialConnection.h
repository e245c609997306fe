#pragma once

#include "Connection.h"
#include "PortSpec.h"

#include "MsgWindow.h"

namespace printer {

// A printer on a serial port, through libBrandel.so. The library serves one port to the whole
// process, so there is at most one of these at a time; it lives on the thread that made it,
// which receives the library's messages. A Send to a printer that takes nothing ends up to a
// second after its deadline (or a Cancel): the library's wait for one byte.
class SerialConnection final : public Connection {
public:
    explicit SerialConnection(const SerialPortSpec &spec);
    ~SerialConnection() override;
    SerialConnection(const SerialConnection &) = delete;
    SerialConnection &operator=(const SerialConnection &) = delete;

    void Send(std::span<const std::uint8_t> bytes, Deadline deadline) override;
    std::size_t Receive(std::span<std::uint8_t> buffer, Deadline deadline) override;
    void Discard() override;
    std::string Describe() const override { return m_description; }

private:
    HWND m_window = nullptr;
    std::string m_description;
};

} // namespace printer
