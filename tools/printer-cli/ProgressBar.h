#pragma once
// How far an upload got, as a bar on standard error: only for an upload that has taken a second
// already (a short one is done before a bar helps), and only on a terminal, so that logs and
// pipes get nothing but the messages.

#include "PollUntil.h"

#include <cstddef>
#include <ostream>
#include <string>

namespace printer::cli {

using platform::posix::Clock;

class ProgressBar {
public:
    // `what` names the upload ("logo"); `terminal`: whether `out` is one.
    ProgressBar(std::string what, std::ostream &out, bool terminal, Clock::time_point start = Clock::now());
    // Ends the bar's line, so what is said next starts a line of its own.
    ~ProgressBar();
    ProgressBar(const ProgressBar &) = delete;
    ProgressBar &operator=(const ProgressBar &) = delete;

    void Update(std::size_t done, std::size_t total, Clock::time_point now = Clock::now());

private:
    std::string m_what;
    std::ostream &m_out;
    bool m_terminal;
    Clock::time_point m_start;
    Clock::time_point m_drawnAt{};
    bool m_drawn = false;
};

// "logo [##########----------]  50%  1024 of 2048 bytes", `width` marks between the brackets.
std::string FormatProgressBar(const std::string &what, std::size_t done, std::size_t total, std::size_t width);

} // namespace printer::cli
