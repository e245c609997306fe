#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace printersim {

// `printer-sim make-firmware`: a firmware file for tests and demonstrations; the exit status.
int RunMakeFirmware(const std::vector<std::string_view> &args);
std::string MakeFirmwareUsageText();

} // namespace printersim
