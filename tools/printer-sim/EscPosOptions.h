#pragma once

#include "EscPosPrinter.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace printersim {

// What `printer-sim escpos` is told on its command line.
struct EscPosOptions {
    // Where it is reached: a loopback-or-any TCP port, or a new pseudo-terminal (with a COMn link
    // to it when `link` is given, or shown to the USB link as `usbFolder`/lp0).
    std::optional<std::uint16_t> tcpPort;
    std::string bindAddress = "127.0.0.1";
    bool pty = false;
    std::string link;
    std::string usbFolder;
    EscPosPrinter::State state;
    EscPosPrinter::Identity identity;
    EscPosPrinter::Answers answers = EscPosPrinter::Answers::Normal;
    std::chrono::milliseconds slow{0};
    // The line's speed the printer reads at, in bits a second (10 a byte); 0: as fast as it comes.
    unsigned baud = 0;
    std::size_t nvMemory = EscPosPrinter::kDefaultNvMemory;
    // How long writing the logo memory keeps the printer busy.
    std::chrono::milliseconds nvWrite{0};
    std::string logPath;
    // Where the receipt picture of everything received goes (a PNG file), and its paper's dots.
    std::string renderPath;
    int paperDots = 576;
    // After a firmware download: how long the printer restarts, answering nothing.
    std::chrono::milliseconds restart{2000};
    // A printer that stops answering in the middle of a download, after this many bytes of it.
    std::optional<std::size_t> stallDownloadAfter;
    // Where the settings it keeps (GS ( E) outlive the program; empty: the factory's, in memory.
    std::string statePath;
    // A printer whose set-up is locked: it answers GS ( E but keeps no change.
    bool settingsLocked = false;
};

struct ParsedEscPosCommandLine {
    std::optional<EscPosOptions> options; // empty after --help or an error
    bool help = false;
    std::string error;
};

// The arguments after "escpos".
ParsedEscPosCommandLine ParseEscPosCommandLine(const std::vector<std::string_view> &args);
std::string EscPosUsageText();

} // namespace printersim
