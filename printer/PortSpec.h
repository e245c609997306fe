#pragma once
// Where a printer is reached, as the user writes it:
//   COM3[:19200[,8N1[,rtscts]]]   a serial port by its COM name, with line settings
//   usb                            the first printer of the family attached by USB
//   usb:MODEL                      the USB printer whose device ID names that model
//   tcp:HOST[:PORT]                raw TCP, port 9100 unless given
// The same text is what the settings file keeps, so FormatPortSpec(ParsePortSpec(x)) is the
// canonical form of x.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace printer {

enum class Parity { None, Odd, Even, Mark, Space };
// The rates the port set-up dialog offers: what printers are usually set to.
inline constexpr int kSerialBaudRates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400};
// Any rate between these may be named (31250, 250000, ...): the serial library sets rates without a
// standard constant too. The top is Linux's fastest standard rate (B4000000). The bottom is the
// slowest line the link's time limits are made for (about 120 bytes a second: a piece of an upload
// within the stall limit, an answer within the answer time); slower, a printer that works would be
// reported as stopped.
inline constexpr int kLowestBaudRate = 1200;
inline constexpr int kHighestBaudRate = 4000000;
// What the serial library offers: 7 or 8 data bits, and RTS/CTS or no handshake (it never takes
// XON/XOFF, which would eat those bytes out of the printer's answers).
enum class Handshake { None, RtsCts };

struct SerialPortSpec {
    std::string name; // "COM3"
    int baudRate = 9600;
    int dataBits = 8; // 7 or 8
    Parity parity = Parity::None;
    int stopBits = 1; // 1 or 2
    Handshake handshake = Handshake::None;

    friend bool operator==(const SerialPortSpec &, const SerialPortSpec &) = default;
};

struct UsbPortSpec {
    std::string model; // empty: the first printer of the family that is attached

    friend bool operator==(const UsbPortSpec &, const UsbPortSpec &) = default;
};

inline constexpr std::uint16_t kRawTcpPort = 9100;

struct TcpPortSpec {
    std::string host;
    std::uint16_t port = kRawTcpPort;

    friend bool operator==(const TcpPortSpec &, const TcpPortSpec &) = default;
};

using PortSpec = std::variant<SerialPortSpec, UsbPortSpec, TcpPortSpec>;

// A description that cannot be used; `message` names the part that is wrong.
struct PortSpecError {
    std::string message;
};

std::variant<PortSpec, PortSpecError> ParsePortSpec(std::string_view text);

std::string FormatPortSpec(const PortSpec &spec);

} // namespace printer
