#pragma once

#include "TermiosSettings.h"
#include "UniqueFd.h"

#include <chrono>
#include <cstddef>
#include <string>

namespace platform {

// One serial device opened exclusively: flock() keeps out every other open of
// the device (root included), TIOCEXCL keeps out plain opens that skip flock.
class SerialDevice {
public:
    struct ReadResult {
        std::size_t count = 0;
        bool hungUp = false; // the device went away (adapter pulled, far end closed)
    };

    SerialDevice() = default;
    SerialDevice(SerialDevice &&) noexcept = default;
    SerialDevice &operator=(SerialDevice &&other) noexcept;
    SerialDevice(const SerialDevice &) = delete;
    SerialDevice &operator=(const SerialDevice &) = delete;
    ~SerialDevice() { Close(); }

    // An invalid device when the file cannot be opened or someone else holds it.
    static SerialDevice Open(const std::string &path);

    bool IsOpen() const { return static_cast<bool>(m_fd); }
    int Fd() const { return m_fd.Get(); }

    // Raw mode with the given line settings; DTR goes up for the hardware
    // handshake where the device has modem lines.
    bool Configure(const LineSettings &settings) const;
    // Empties the driver's input and output queues.
    bool Purge() const;

    // Writes the block, waiting for room at most `perByte` times its length in
    // all; returns what went out before the time ran out or the device failed.
    std::size_t Write(const char *data, std::size_t length,
                      std::chrono::microseconds perByte = std::chrono::milliseconds(1000)) const;

    // How many received bytes the driver holds (FIONREAD); hungUp when the device is gone.
    ReadResult BytesWaiting() const;
    // Reads at most `limit` bytes of what is there; never waits. Nothing at
    // all with hungUp clear means nothing was there.
    ReadResult Read(char *buffer, std::size_t limit) const;

    // Releases the exclusive mark and the lock; a pseudo-terminal otherwise stays marked.
    void Close();

private:
    explicit SerialDevice(UniqueFd fd) : m_fd(std::move(fd)) {}
    UniqueFd m_fd;
};

} // namespace platform
