#pragma once
// Downloading firmware to a printer of the family: what it has and what the file would give it,
// checked before anything is sent; then the exchange of docs/firmware-download.md, block by
// block at the pace the printer acknowledges them; then its restart, and its version read again.
// Done only once the printer reports the file's version.

#include "Cancellation.h"
#include "Connection.h"
#include "FirmwareImage.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace printer {

struct FirmwarePlan {
    std::string model;        // the printer's, as it answers GS I
    std::string firmwareText; // its whole firmware text: "1.04 ESC/POS"
    std::string current;      // the version in it: "1.04"
    std::string next;         // the file's: "1.11"
    int change = 0;           // CompareVersions(next, current): below 0 a downgrade, 0 the same version

    // "1.04 → 1.11"
    [[nodiscard]] std::string Change() const { return current + " \u2192 " + next; }
    [[nodiscard]] bool Downgrade() const { return change < 0; }
};

// The printer does not take this file (another model) or does not say what it has: nothing sent.
class FirmwareNotForPrinter : public ConnectionError {
public:
    using ConnectionError::ConnectionError;
};

// How a download ended short; the message says it for people, with what to do.
class FirmwareDownloadFailed : public ConnectionError {
public:
    enum class State {
        Unchanged,    // the printer keeps the firmware it had
        MayBeWriting, // it has the whole file and may be writing it: it must stay on
        NotConfirmed, // it took the file, but did not report the new version
    };
    FirmwareDownloadFailed(const std::string &message, State state, bool cancelled)
        : ConnectionError(message), m_state(state), m_cancelled(cancelled)
    {
    }
    [[nodiscard]] State Where() const { return m_state; }
    [[nodiscard]] bool Cancelled() const { return m_cancelled; }

private:
    State m_state;
    bool m_cancelled;
};

struct FirmwareTimes {
    std::chrono::milliseconds blockAnswer{5000};  // a block is written to RAM: quick
    std::chrono::milliseconds checkAnswer{30000}; // the final check reads the whole payload again
    std::chrono::milliseconds restart{90000};     // writing flash and starting again
    std::chrono::milliseconds restartPoll{500};   // how often a restarting printer is asked
};

using FirmwareProgress = std::function<void(std::size_t sent, std::size_t total)>;

// Asks the printer (GS I) what it is and has. FirmwareNotForPrinter when the file's model is not
// the printer's or the printer tells no version; ConnectionError when it does not answer.
FirmwarePlan PlanFirmware(Connection &connection, const firmware::Header &file);

// Sends `image` as `plan` says and waits for the restart; returns the firmware text the printer
// reports after it. FirmwareDownloadFailed for every way it ends short, a Cancel (through
// `cancel`, the one the connection watches) included.
std::string DownloadFirmware(Connection &connection, const firmware::Image &image, const FirmwarePlan &plan,
                             const FirmwareProgress &progress = {}, const FirmwareTimes &times = {},
                             const Cancellation *cancel = nullptr);

// About how long the rest takes at the pace so far; nothing before the pace is known.
std::optional<std::chrono::seconds> TimeLeft(std::size_t sent, std::size_t total,
                                             std::chrono::steady_clock::duration elapsed);

} // namespace printer
