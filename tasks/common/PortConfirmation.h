#pragma once
// What OK does in port set-up and network configuration once the printer has been tested: save
// the port when the printer answered, or say why not.

#include "Dialog.h"
#include "PrinterCheck.h"

#include <optional>
#include <string>

// The `ready` value to end the dialog with: 1 when the printer answered and its port is saved in
// `iniPath`; 0 when it did not answer (said in a box; nothing is saved). Nothing when the file
// could not be written: the box says so and the dialog stays, so the user can try again.
std::optional<int> ConfirmPort(CDialog &dialog, const QString &caption, const std::string &iniPath,
                               const printer::PortSpec &port, const printer::PrinterCheck &check);
