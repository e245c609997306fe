#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

// A pseudo-terminal standing in for a printer on a COM port: the code under
// test opens the terminal end (through BRANDEL_DEVICE_DIR/<portName>), the test
// plays the printer on the other.
class PtyPair {
public:
    explicit PtyPair(const std::string &portName = "COM3");
    ~PtyPair();
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    const std::string &PortName() const { return m_portName; }
    const std::string &DevicePath() const { return m_devicePath; }
    int PrinterFd() const { return m_printer; }
    int TerminalFd() const { return m_terminal; }

    // The printer sends; blocks until all went into the terminal.
    void Send(std::string_view bytes) const;
    // What the printer received, up to `count` bytes, waiting at most `timeout` in all.
    std::string Receive(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
    // The printer side goes away, as an adapter pulled out.
    void HangUp();

private:
    std::string m_portName;
    std::string m_devicePath;
    std::string m_dir;
    int m_printer = -1;
    int m_terminal = -1; // held open so the terminal keeps its settings between opens
};

// A byte pattern whose every position differs from its neighbours, to see gaps and reordering.
std::string Pattern(std::size_t length, std::size_t offset = 0);
