#pragma once

#include <unistd.h>

#include <utility>

namespace platform::posix {

// Owns one file descriptor and closes it once.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    UniqueFd(UniqueFd &&other) noexcept : m_fd(other.Release()) {}
    UniqueFd &operator=(UniqueFd &&other) noexcept
    {
        if (this != &other) {
            Reset(other.Release());
        }
        return *this;
    }
    UniqueFd(const UniqueFd &) = delete;
    UniqueFd &operator=(const UniqueFd &) = delete;
    ~UniqueFd() { Reset(); }

    int Get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }

    // Hands the descriptor over without closing it; the owner is empty afterwards.
    [[nodiscard]] int Release() { return std::exchange(m_fd, -1); }

    // Closes what it held and takes `fd`.
    void Reset(int fd = -1)
    {
        const int old = std::exchange(m_fd, fd);
        if (old >= 0) {
            // Not retried on EINTR: on Linux the descriptor is gone whatever close reports.
            ::close(old);
        }
    }

private:
    int m_fd = -1;
};

} // namespace platform::posix
