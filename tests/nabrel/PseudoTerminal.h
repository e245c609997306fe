#pragma once

#include <string>

namespace nabrel::test {

// A pseudo-terminal pair in raw mode: the port opens the device side by its
// path; the test plays the printer on the other side.
class PseudoTerminal {
public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    const std::string &devicePath() const { return m_devicePath; }
    int printerSide() const { return m_printer; }
    // What the port wrote, read without waiting.
    std::string Drain() const;
    void SendToPort(const std::string &bytes) const;

private:
    int m_printer = -1;
    int m_device = -1; // held open so the pair stays alive between opens of the port
    std::string m_devicePath;
};

} // namespace nabrel::test
