#pragma once
// printer-cli ports: the machine's ports, and the COM names given to serial devices.

#include "PrinterCliArguments.h"

namespace printer::cli {

// The listing (with a notice for each line of an assignment file that was ignored), or a change
// to one assignment file. The exit status.
int RunPorts(const PortsRequest &request);

} // namespace printer::cli
