#pragma once
// printer-cli logo: a picture stored in the printer as a logo (or only previewed), or a stored
// logo deleted; done only once the printer confirmed it.

#include "Cancellation.h"
#include "PrinterCliArguments.h"

namespace printer::cli {

// The exit status, as CliPort.h gives them; what went wrong on standard error. Once `cancel` is
// cancelled, it ends within a second, saying how much of the logo went out.
int RunLogo(const LogoRequest &request, const Cancellation &cancel);

} // namespace printer::cli
