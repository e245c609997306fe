#pragma once

#include "Brandel.h"

class CPorts;

// How each open entry turns its arguments into the port's stored settings.
void StoreComPortSettings(CPorts &port, const ComPortSettings &settings);
void StoreSerialSettings(CPorts &port, int baudRate, int dataBits);
