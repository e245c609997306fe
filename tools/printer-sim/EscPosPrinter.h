#pragma once

#include "FirmwareReceiver.h"
#include "NvMemory.h"
#include "UserSetupMemory.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace printersim {

// The ESC/POS side of a simulated printer: it takes the bytes a host sends, keeps them all, and
// gives back what a printer answers to the public commands it knows: DLE EOT n (real-time
// status), GS I n (identity), GS r n (paper sensors, drawer connector), GS a n (automatic status
// back), and its non-volatile memory's capacity, free room and key list (GS ( L), which GS ( L,
// GS 8 L and FS q fill. Everything else is data; bytes inside a command are never taken for a
// question.
class EscPosPrinter {
public:
    // Room for logos, as a printer of the usual kind has.
    static constexpr std::size_t kDefaultNvMemory = 256 * 1024;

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

    EscPosPrinter(State state, Identity identity, Answers answers, std::size_t nvMemory = kDefaultNvMemory);

    // What the printer sends back after receiving `bytes` (commands may span calls).
    std::string Receive(std::string_view bytes);

    // With this on, the printer stops after each command that writes its logo memory, as a printer
    // busy writing does: what came after waits, real-time requests included, until EndMemoryWrite.
    void PauseForMemoryWrites(bool on) { m_pauseForWrites = on; }
    bool WritingMemory() const { return m_writing; }
    // The write is done: what waited is carried out now, and answered.
    std::string EndMemoryWrite();
    // A new state; with automatic status back on, the status it sends by itself.
    std::string SetState(const State &state);

    // Every byte received so far, in order.
    const std::string &Log() const { return m_log; }

    const NvMemory &Memory() const { return m_memory; }

    // A firmware download (GS ( ~): once a whole, checked image came, the printer restarts and
    // takes nothing meanwhile; EndRestart brings it back with the new version.
    bool Restarting() const { return m_firmware.RestartDue() || m_userSetupRestart; }
    void EndRestart();
    // The host closed the link: a download it left unfinished is given up, with its block cut short.
    void HostGone()
    {
        if (m_firmware.Downloading())
            m_pending.clear();
        m_firmware.Abandon();
    }
    // A printer that stops answering in the middle of a download, once it took `bytes` of it.
    void StallFirmwareAfter(std::size_t bytes) { m_firmware = FirmwareReceiver(bytes); }
    const Identity &CurrentIdentity() const { return m_identity; }

    // The settings it keeps (GS ( E); ending their set-up mode restarts it, as a download does.
    UserSetupMemory &UserSetup() { return m_userSetup; }

private:
    std::string Command(std::string_view command);
    std::string Answer(std::uint8_t prefix, std::uint8_t command, std::uint8_t n);
    std::string Graphics(std::string_view parameters);
    std::string DataAnswer(std::string answer) const;
    std::string KeyListReply(std::uint8_t reply);
    std::string StatusByte(std::uint8_t n) const;
    std::string SensorStatus(std::uint8_t n) const;
    std::string AutomaticStatus() const;
    void MemoryWritten();

    State m_state;
    Identity m_identity;
    Answers m_answers;
    bool m_automaticStatus = false;
    bool m_pauseForWrites = false;
    bool m_writing = false;
    NvMemory m_memory;
    FirmwareReceiver m_firmware;
    UserSetupMemory m_userSetup;
    bool m_userSetupRestart = false;
    // The key list's blocks while the host has yet to acknowledge the one sent last.
    std::vector<std::string> m_keyList;
    std::size_t m_keyListSent = 0;
    std::string m_pending; // the start of a command that has not come whole yet
    std::string m_log;
};

} // namespace printersim
