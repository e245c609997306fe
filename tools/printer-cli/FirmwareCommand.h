#pragma once
// printer-cli firmware: a firmware file downloaded to the printer, after showing what changes and
// asking; done only once the printer restarted and reports the file's version.

#include "Cancellation.h"
#include "PrinterCliArguments.h"

namespace printer::cli {

// The exit status, as CliPort.h gives them; what went wrong, and what the printer is left with,
// on standard error. Once `cancel` is cancelled it ends within a second.
int RunFirmware(const FirmwareRequest &request, const Cancellation &cancel);

} // namespace printer::cli
