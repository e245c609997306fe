/*
 * Fills the port's line settings from an open entry's arguments, before CPorts::Open checks them
 * and configures the device.
 */
#include "OpenSettings.h"

#include "CPorts.h"

void StoreComPortSettings(CPorts &port, const ComPortSettings &settings)
{
    port.m_nBaudRate = settings.baudRate;
    port.m_nByteSize = settings.dataBits == 8 ? 8 : 7;
    port.m_nParity = settings.parity;
    port.m_nStopBits = settings.stopBits == 0 ? 0 : 2;
    // C++ keeps the sign of the dividend: 4 gives 1, -1 and -4 give -1.
    port.m_nFlowMode = settings.flowControl % 3;
}

void StoreSerialSettings(CPorts &port, int baudRate, int dataBits)
{
    // Stored as given, so -1 here or in dataBits makes Open refuse.
    port.m_nBaudRate = baudRate;
    port.m_nByteSize = dataBits;
    port.m_nParity = 0;
    port.m_nStopBits = 0;
    port.m_nFlowMode = 1;
}
