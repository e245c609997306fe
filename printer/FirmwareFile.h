#pragma once
// A firmware file read from disk and checked whole (FirmwareImage.h), for printer-cli and the
// firmware download task alike.

#include "FirmwareImage.h"

#include <string>
#include <variant>

namespace printer::firmware {

// The file's image; otherwise a sentence naming the file and what is wrong with it.
std::variant<Image, std::string> LoadFirmwareFile(const std::string &path);

} // namespace printer::firmware
