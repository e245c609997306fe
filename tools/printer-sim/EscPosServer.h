#pragma once

#include "EscPosOptions.h"

namespace printersim {

// Serves the ESC/POS printer where the options say until `stopFd` turns readable; the exit
// status of the program.
int RunEscPos(const EscPosOptions &options, int stopFd);

} // namespace printersim
