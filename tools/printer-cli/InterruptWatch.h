#pragma once
// Ctrl+C in printer-cli: instead of ending the program wherever it is, SIGINT cancels what waits on
// the printer, so that the command ends within a second and says what was sent and what was not.
// A second Ctrl+C ends the program at once.

#include "Cancellation.h"
#include "UniqueFd.h"
#include "WakeEvent.h"

#include <signal.h>

#include <thread>

namespace printer::cli {

class InterruptWatch {
public:
    // Blocks SIGINT in the calling thread, and so in every thread started after it: construct it
    // before any other. A SIGINT that was ignored when the program started (a background job of a
    // shell without job control) stays ignored.
    explicit InterruptWatch(Cancellation &cancel);
    // SIGINT as it was.
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch &) = delete;
    InterruptWatch &operator=(const InterruptWatch &) = delete;

private:
    void Watch();

    Cancellation &m_cancel;
    sigset_t m_previousMask{};
    platform::posix::UniqueFd m_signals; // a signalfd for SIGINT; none when not watching
    const platform::WakeEvent m_stop;
    std::thread m_thread;
};

} // namespace printer::cli
