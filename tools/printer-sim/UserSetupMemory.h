#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>

namespace printersim {

// The settings a printer keeps across power cycles, and its answers to GS ( E: the user setting
// mode, memory switches, customized values and the serial interface's conditions. Values out of a
// command's range are not stored, as a printer ignores them. With a state file the settings
// outlive the program: read at the start, written (to a new file renamed over the old) on every
// change.
class UserSetupMemory {
public:
    struct Held {
        std::array<std::string, 8> switches; // memory switches 1 to 8, "00000000", bit 8 first
        std::map<int, int> customized;       // a -> value
        std::map<int, std::string> serial;   // a -> characters
        friend bool operator==(const Held &, const Held &) = default;
    };

    // A printer fresh from the factory, on paper `paperMm` wide.
    static Held Factory(int paperMm);

    explicit UserSetupMemory(int paperMm = 80) : m_held(Factory(paperMm)) {}

    // Reads `path` when it exists (else keeps the factory settings and writes them there); false
    // and `error` when it cannot be read or written.
    bool UseStateFile(const std::string &path, std::string &error);
    // Takes no change: a printer whose set-up is locked.
    void Lock(bool locked) { m_locked = locked; }

    // A whole GS ( E command: what the printer answers.
    std::string Command(std::string_view command);
    // Once after function 2: the printer restarts now.
    bool TakeRestart();

    const Held &Settings() const { return m_held; }
    int PaperMm() const;
    // -6 to 6.
    int Density() const;
    // The ESC t number of the code page at power on.
    int CodePage() const;

private:
    void SetSwitches(std::string_view p);
    void SetCustomized(std::string_view p);
    void SetSerial(std::string_view p);
    std::string Answer(int function, int a) const;
    void Save();

    Held m_held;
    std::string m_path;
    bool m_inMode = false;
    bool m_locked = false;
    bool m_restart = false;
};

} // namespace printersim
