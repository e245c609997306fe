#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Where serial devices' UUCP lock files live: the convention that terminal
// programs and other serial libraries share, so each sees the others' ports.
inline constexpr const char *kLockDir = "/var/lock";

// "LCK.." and the device's real path below /dev with '/' as '_': /dev/ttyUSB0
// gives LCK..ttyUSB0, /dev/pts/3 LCK..pts_3. A device outside /dev goes by the
// last part of its path.
std::string LockFileName(std::string_view realPath);

// Whether the device's lock file in `dir` stands for a live process: nothing
// when it does not, else the process it names (0 when it names none yet or
// cannot be read). The file is left as it is, stale or not.
std::optional<pid_t> LockHolder(std::string_view realPath, const std::string &dir = kLockDir);

// Our UUCP lock file of one device ("%10d\n", our process id), removed when
// the object goes.
class SerialDeviceLock {
public:
    SerialDeviceLock() = default;
    SerialDeviceLock(SerialDeviceLock &&other) noexcept;
    SerialDeviceLock &operator=(SerialDeviceLock &&other) noexcept;
    SerialDeviceLock(const SerialDeviceLock &) = delete;
    SerialDeviceLock &operator=(const SerialDeviceLock &) = delete;
    ~SerialDeviceLock() { Release(); }

    // Nothing when the device's lock file names a live process (this one
    // included). Otherwise our lock, a stale file (naming no live process)
    // replaced. Where `dir` cannot be written, a lock without a file: the
    // device is free as far as lock files tell.
    static std::optional<SerialDeviceLock> Take(std::string_view realPath, const std::string &dir = kLockDir);

    // The lock file, empty when we hold none.
    const std::string &Path() const { return m_path; }

    // Removes the file while it still names this process: a forked child
    // that ends leaves its parent's lock alone.
    void Release();

private:
    explicit SerialDeviceLock(std::string path) : m_path(std::move(path)) {}
    std::string m_path;
};

} // namespace platform
