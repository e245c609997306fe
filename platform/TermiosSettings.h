#pragma once

// Line settings as small pure changes of a termios2, so the mapping can be
// tested without a device. termios2 comes from the kernel's header, which
// cannot share a file with <termios.h>.
#include <asm/termbits.h>

namespace platform {

// Device codes as the serial library stores them.
struct LineSettings {
    int baudRate = -1; // bits per second, any positive value
    int dataBits = -1; // 5 to 8
    int parity = -1;   // 0 none, 1 odd, 2 even, 3 mark, 4 space
    int stopBits = 0;  // 0 one stop bit, 2 two
    int flowMode = -1; // 1 RTS/CTS handshake; any other value keeps the device's flags
};

inline constexpr int kHardwareHandshake = 1;

// Raw bytes in both directions, every byte value: no echo, no line editing, no
// translation, no signals, no XON/XOFF.
void MakeRaw(termios2 &t);
// A standard rate keeps its B constant so tcgetattr() reads it back; any other
// positive rate goes through BOTHER. False for a rate below 1.
bool SetBaudRate(termios2 &t, int baudRate);
bool SetDataBits(termios2 &t, int dataBits);
bool SetParity(termios2 &t, int parity);
bool SetStopBits(termios2 &t, int stopBits);
// Mode 1: RTS/CTS; other modes keep the device's RTS/CTS choice.
void SetFlowControl(termios2 &t, int flowMode);
// RTS/CTS on or off, whatever the device had.
void SetHardwareHandshake(termios2 &t, bool on);

// All of the above; on false `t` is unchanged.
bool ApplyLineSettings(termios2 &t, const LineSettings &settings);

} // namespace platform
