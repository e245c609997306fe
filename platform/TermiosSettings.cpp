#include "TermiosSettings.h"

#include <array>
#include <utility>

namespace platform {

namespace {

constexpr std::array<std::pair<int, unsigned>, 30> kStandardRates{{
    {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
}};

unsigned RateCode(int baudRate)
{
    for (const auto &[rate, code] : kStandardRates) {
        if (rate == baudRate) {
            return code;
        }
    }
    return BOTHER;
}

// The kernel's flag macros are plain ints, so ~FLAG is a negative int; taking the
// flags as tcflag_t first keeps the complement in the field's own type.
void ClearFlags(tcflag_t &field, tcflag_t flags)
{
    field &= ~flags;
}

} // namespace

void MakeRaw(termios2 &t)
{
    // IXON would swallow 0x11 and 0x13 from the printer and stop our writes at
    // its 0x13; IXOFF would slip 0x13 into what we send. A fresh terminal has
    // IXON set, so no mode may keep it.
    ClearFlags(t.c_iflag, IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IUCLC | IXON | IXOFF | IXANY);
    ClearFlags(t.c_oflag, OPOST);
    ClearFlags(t.c_lflag, ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag |= CREAD | CLOCAL;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
}

bool SetBaudRate(termios2 &t, int baudRate)
{
    if (baudRate < 1) {
        return false;
    }
    // Input follows output: clear the separate input rate as well.
    ClearFlags(t.c_cflag, CBAUD | (CBAUD << IBSHIFT));
    t.c_cflag |= RateCode(baudRate);
    t.c_ispeed = static_cast<speed_t>(baudRate);
    t.c_ospeed = static_cast<speed_t>(baudRate);
    return true;
}

bool SetDataBits(termios2 &t, int dataBits)
{
    tcflag_t size = 0;
    switch (dataBits) {
    case 5:
        size = CS5;
        break;
    case 6:
        size = CS6;
        break;
    case 7:
        size = CS7;
        break;
    case 8:
        size = CS8;
        break;
    default:
        return false;
    }
    ClearFlags(t.c_cflag, CSIZE);
    t.c_cflag |= size;
    return true;
}

bool SetParity(termios2 &t, int parity)
{
    tcflag_t flags = 0;
    switch (parity) {
    case 0:
        break;
    case 1:
        flags = PARENB | PARODD;
        break;
    case 2:
        flags = PARENB;
        break;
    case 3: // mark: the parity bit is always 1
        flags = PARENB | CMSPAR | PARODD;
        break;
    case 4: // space: always 0
        flags = PARENB | CMSPAR;
        break;
    default:
        return false;
    }
    ClearFlags(t.c_cflag, PARENB | PARODD | CMSPAR);
    t.c_cflag |= flags;
    return true;
}

bool SetStopBits(termios2 &t, int stopBits)
{
    switch (stopBits) {
    case 0:
        ClearFlags(t.c_cflag, CSTOPB);
        return true;
    case 2:
        t.c_cflag |= CSTOPB;
        return true;
    default: // 1.5 stop bits has no termios form
        return false;
    }
}

void SetFlowControl(termios2 &t, int flowMode)
{
    if (flowMode != kHardwareHandshake) {
        return;
    }
    t.c_cflag |= CRTSCTS;
}

void SetHardwareHandshake(termios2 &t, bool on)
{
    if (on) {
        t.c_cflag |= CRTSCTS;
    } else {
        ClearFlags(t.c_cflag, CRTSCTS);
    }
}

bool ApplyLineSettings(termios2 &t, const LineSettings &settings)
{
    termios2 next = t;
    MakeRaw(next);
    if (!SetBaudRate(next, settings.baudRate) || !SetDataBits(next, settings.dataBits) ||
        !SetParity(next, settings.parity) || !SetStopBits(next, settings.stopBits)) {
        return false;
    }
    SetFlowControl(next, settings.flowMode);
    t = next;
    return true;
}

} // namespace platform
