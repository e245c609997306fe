#pragma once

#include "Connection.h"
#include "PortSpec.h"

namespace printer {

// A USB printer through libNabrel.so, which holds one printer for the whole process: at most one
// of these at a time.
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
    std::string m_description;
};

} // namespace printer
