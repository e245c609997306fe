#pragma once
// printer-cli logo: a picture stored in the printer as a logo (or only previewed), or a stored
// logo deleted; done only once the printer confirmed it.

#include "PrinterCliArguments.h"

namespace printer::cli {

// The exit status, as CliPort.h gives them; what went wrong on standard error.
int RunLogo(const LogoRequest &request);

} // namespace printer::cli
