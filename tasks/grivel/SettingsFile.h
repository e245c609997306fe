#pragma once
// The printer settings as a small INI file, so that a shop sets up many printers alike:
//   [PrinterSettings]
//   paper-width=80
//   density=0
//   ...
// Only the keys of printer-cli settings; a file may hold some of them.

#include "UserSettings.h"

#include <string>
#include <variant>

namespace usersettingsfile {

// False when the file could not be written (the old one, if any, is left whole).
bool Save(const std::string &path, const printer::usersetup::Values &values);
// The values, or a sentence saying what is wrong (the file, or the first bad line's key).
std::variant<printer::usersetup::Values, std::string> Load(const std::string &path);

} // namespace usersettingsfile
