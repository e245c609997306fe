#pragma once

#include "TemporaryFolder.h"
#include "UniqueFd.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// A pseudo-terminal standing in for a printer: the code under test opens the
// terminal end, the test plays the printer on the other.
//
// PtyPair("COM3") is for the serial library: the terminal end is reached as
// BRANDEL_DEVICE_DIR/COM3 (the constructor sets the variable) and keeps the
// terminal's default settings, since the library sets its own.
// PtyPair(PtyPair::Raw{}) is for code that opens the device by its path
// (DevicePath(), or links of the test's own such as lp0): the terminal end is
// in raw mode from the start, so bytes pass both ways unchanged.
class PtyPair {
public:
    struct Raw {};

    explicit PtyPair(const std::string &portName = "COM3");
    explicit PtyPair(Raw);
    ~PtyPair();
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    // Empty for a raw pair.
    const std::string &PortName() const { return m_portName; }
    const std::string &DevicePath() const { return m_devicePath; }
    int PrinterFd() const { return m_printer.Get(); }
    int TerminalFd() const { return m_terminal.Get(); }

    // The printer sends; blocks until all went into the terminal.
    void Send(std::string_view bytes) const;
    // What the printer received, up to `count` bytes, waiting at most `timeout` in all.
    std::string Receive(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
    // What the printer received until nothing more came for `quiet`.
    std::string Drain(std::chrono::milliseconds quiet = std::chrono::milliseconds(50)) const;
    // The printer side goes away, as an adapter pulled out.
    void HangUp();

private:
    // Declared in the order of opening: destroyed in reverse, the link first
    // and the terminal last, also when a constructor throws half-way.
    platform::posix::UniqueFd m_terminal; // held open so the terminal keeps its settings between opens
    platform::posix::UniqueFd m_printer;
    std::string m_portName;
    std::string m_devicePath;
    std::optional<TemporaryFolder> m_linkFolder; // holds the COM name's link
};

// A byte pattern whose every position differs from its neighbours, to see gaps and reordering.
std::string Pattern(std::size_t length, std::size_t offset = 0);
