#pragma once

#include "SerialDeviceLock.h"
#include "TermiosSettings.h"
#include "UniqueFd.h"

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace platform {

// One serial device opened exclusively. It is refused while another program
// holds it: by a UUCP lock file, by having it open at all (/proc), by flock()
// or by a TIOCEXCL mark while it has the device open. Once open, our own lock file, flock() (which stops
// root too) and TIOCEXCL (which stops other users' plain opens) keep others out.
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

    // An invalid device when the file cannot be opened or someone else holds
    // it; a refused device is left as it was.
    static SerialDevice Open(const std::string &path);

    bool IsOpen() const { return static_cast<bool>(m_fd); }
    int Fd() const { return m_fd.Get(); }

    // Raw mode with the given line settings; DTR goes up for the hardware
    // handshake where the device has modem lines.
    bool Configure(const LineSettings &settings) const;
    // Switches the RTS/CTS handshake on (raising DTR, as Configure does) or off.
    bool SetHandshake(bool on) const;
    // Empties the driver's input queue. Its output queue is left alone: on a pseudo-terminal it
    // is what an earlier holder wrote and the far end has not read yet, and emptying it would
    // lose those bytes (a serial port's own close already waited for its output to go).
    bool DiscardInput() const;

    // Writes the block, waiting for room at most `perByte` times its length in
    // all; returns what went out before the time ran out, the device failed or
    // `cancelFd` (-1: none) turned readable.
    std::size_t Write(const char *data, std::size_t length,
                      std::chrono::microseconds perByte = std::chrono::milliseconds(1000), int cancelFd = -1) const;

    // How many received bytes the driver holds (FIONREAD); hungUp when the device is gone.
    ReadResult BytesWaiting() const;
    // Reads at most `limit` bytes of what is there; never waits. Nothing at
    // all with hungUp clear means nothing was there.
    ReadResult Read(char *buffer, std::size_t limit) const;

    // Releases our exclusive mark (a pseudo-terminal otherwise stays marked),
    // the flock() and our lock file.
    void Close();

private:
    // Reads the device's settings, lets `change` alter them (false: leave them), writes them
    // back and raises DTR when asked.
    bool Change(const std::function<bool(termios2 &)> &change, bool raiseDtr) const;

    SerialDevice(posix::UniqueFd fd, SerialDeviceLock lock, pid_t markedBy)
        : m_fd(std::move(fd)), m_lock(std::move(lock)), m_markedBy(markedBy)
    {
    }
    posix::UniqueFd m_fd;
    SerialDeviceLock m_lock;
    // The process that set TIOCEXCL: a forked child that closes its copy must
    // not lift the parent's mark.
    pid_t m_markedBy = 0;
};

} // namespace platform
