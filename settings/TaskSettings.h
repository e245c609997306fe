#pragma once
// The settings file the launcher names in its record (iniPath, Log.ini in its working
// directory), shared by the tasks and printer-cli. INI, read and written with QSettings:
//
//   [Port]
//   Spec=COM3:19200,8N1,rtscts        the port chosen in port set-up, as printer-cli takes it
//   [Logo]
//   Key=L1                            the key of the logo logo set-up stored in the printer,
//   BitImage=1                        or, instead, that it is the older bit image
//
// A missing, empty or damaged file, or a port that does not read back, means "not set up yet".
// A write goes to a new file beside the old one that then takes its place, so a write that
// fails leaves the old file whole; sections this code does not know are kept.

#include "EscPosPrint.h"
#include "PortSpec.h"

#include <optional>
#include <string>

namespace tasksettings {

// The port saved by port set-up, or nothing when there is none that can be used.
std::optional<printer::PortSpec> ReadPort(const std::string &iniPath);

// Saves the port; false (and the old file as it was) when it could not be written.
bool WritePort(const std::string &iniPath, const printer::PortSpec &port);

// The logo stored in the printer, or nothing when there is none.
std::optional<printer::escpos::StoredLogo> ReadLogo(const std::string &iniPath);
// Saves which logo it is, or with nothing removes it (the logo was deleted); false as for
// WritePort.
bool WriteLogo(const std::string &iniPath, const std::optional<printer::escpos::StoredLogo> &logo);

} // namespace tasksettings
