#pragma once
// Lines read from the reading end of a pipe (another program's output), each taken once.

#include "PollUntil.h"
#include "RetryOnInterrupt.h"
#include "UniqueFd.h"

#include <chrono>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>

class PipeLines {
public:
    // `patience`: how long a line may take to come; only reached when a test fails.
    explicit PipeLines(platform::posix::UniqueFd fd, std::chrono::milliseconds patience)
        : m_fd(std::move(fd)), m_patience(patience)
    {
    }

    // The next line that starts with `prefix`; earlier ones are passed over.
    std::optional<std::string> Next(const std::string &prefix)
    {
        for (;;) {
            const auto newline = m_pending.find('\n');
            if (newline != std::string::npos) {
                std::string line = m_pending.substr(0, newline);
                m_pending.erase(0, newline + 1);
                if (line.rfind(prefix, 0) == 0)
                    return line;
                continue;
            }
            using platform::posix::Clock;
            if (platform::posix::WaitFor(m_fd.Get(), POLLIN, Clock::now() + m_patience).revents == 0)
                return std::nullopt;
            char chunk[4096];
            const ssize_t n =
                platform::posix::RetryOnInterrupt([&] { return ::read(m_fd.Get(), chunk, sizeof chunk); });
            if (n <= 0)
                return std::nullopt;
            m_pending.append(chunk, static_cast<std::size_t>(n));
        }
    }

private:
    platform::posix::UniqueFd m_fd;
    std::chrono::milliseconds m_patience;
    std::string m_pending;
};
