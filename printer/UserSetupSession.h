#pragma once
// Reading and changing the settings a printer keeps (UserSettings.h) over its port: the printer is
// put in its user setting mode, asked, told, and let out of it, which restarts it; the work waits
// until it answers again, then reads back what it holds. Nothing is reported as taken that the
// read-back does not show.

#include "Cancellation.h"
#include "PortSpec.h"
#include "UserSettings.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace printer::usersetup {

struct Timing {
    std::chrono::milliseconds answer{1000};   // one answer
    std::chrono::milliseconds restart{20000}; // the printer back after the restart
    std::chrono::milliseconds connect{5000};  // the port open
};

// A line for people at each step ("reading the settings", "waiting for the printer to restart").
using StepReport = std::function<void(const std::string &)>;

// What the printer holds, and the port it answered on last.
struct ReadResult {
    Values values;
    PortSpec port;
};

// ConnectionError (OperationCancelled after a Cancel) with a sentence naming the port, the step and
// what was written before it.
ReadResult ReadSettings(const PortSpec &port, const Cancellation *cancel = nullptr, const StepReport &step = {},
                        const Timing &timing = {});

struct Outcome {
    enum class Kind { Took, AlreadySo, NotTaken };
    std::string key;
    std::string wanted;
    std::string before;
    std::string after; // empty when the printer no longer reports it
    Kind kind = Kind::NotTaken;
};

struct ChangeResult {
    Values before;
    Values after;
    std::vector<Outcome> outcomes; // one for each key asked for, in the order of Keys()
    // Where the printer answers now: a serial port at its new speed and frame when it took them.
    PortSpec port;
    bool AllTook() const;
};

// Writes the values of `wanted` that differ from what the printer holds, restarts it, waits for it
// and reads back. Keys the printer does not report are not written and come back NotTaken. Throws
// as ReadSettings.
ChangeResult ChangeSettings(const PortSpec &port, const Values &wanted, const Cancellation *cancel = nullptr,
                            const StepReport &step = {}, const Timing &timing = {});

// "paper-width: 58 (was 80)", "baud: not taken, the printer still holds 9600".
std::string DescribeOutcome(const Outcome &outcome);

} // namespace printer::usersetup
