#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace printersim {

// The ESC/POS side of a simulated printer: it takes the bytes a host sends, keeps them all, and
// gives back what a printer answers to the public commands it knows: DLE EOT n (real-time
// status), GS I n (identity) and GS a n (automatic status back). Everything else is data.
class EscPosPrinter {
public:
    enum class Answers { Normal, None, Garbage };

    struct State {
        bool coverOpen = false;
        bool paperEnd = false;
        bool paperNearEnd = false;
        bool error = false;
    };

    struct Identity {
        std::string firmware = "1.00 ESC/POS";
        std::string maker = "printer-sim";
        std::string model = "SIM-80";
    };

    EscPosPrinter(State state, Identity identity, Answers answers);

    // What the printer sends back after receiving `bytes` (commands may span calls).
    std::string Receive(std::string_view bytes);
    // A new state; with automatic status back on, the status it sends by itself.
    std::string SetState(const State &state);

    // Every byte received so far, in order.
    const std::string &Log() const { return m_log; }

private:
    std::string Answer(std::uint8_t prefix, std::uint8_t command, std::uint8_t n);
    std::string StatusByte(std::uint8_t n) const;
    std::string AutomaticStatus() const;

    State m_state;
    Identity m_identity;
    Answers m_answers;
    bool m_automaticStatus = false;
    std::string m_pending; // the start of a command that has not come whole yet
    std::string m_log;
};

} // namespace printersim
