#pragma once
// The settings file the launcher names in its record (iniPath, Log.ini in its working
// directory), shared by the tasks and printer-cli, and with the other programs of the printer
// family, which keep their own sections and comments in it. These keys are ours:
//
//   [Port]
//   Spec=COM3:19200,8N1,rtscts        the port chosen in port set-up, as printer-cli takes it
//   [Logo]
//   Key=L1                            the key of the logo logo set-up stored in the printer,
//   BitImage=1                        or, instead, that it is the older bit image
//   [Paper]
//   Width=80                          the paper width in millimetres, 80 or 58
//
// A missing, empty or damaged file, or a value that does not read back, means "not set up yet".
// A write changes only the lines of its keys (IniFile.h) and goes to a new file beside the old
// one that then takes its place, so a write that fails leaves the old file whole.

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
// After `logo` was deleted from the printer: the file forgets it when it names it. False when it
// names it and could not be written.
bool ForgetLogo(const std::string &iniPath, const printer::escpos::StoredLogo &logo);

// The paper width in millimetres, 80 or 58, or nothing when none of them is saved.
std::optional<int> ReadPaperWidth(const std::string &iniPath);
// Saves the paper width; false (and the file as it was) for any width but 80 and 58, or as for
// WritePort.
bool WritePaperWidth(const std::string &iniPath, int millimetres);

} // namespace tasksettings
