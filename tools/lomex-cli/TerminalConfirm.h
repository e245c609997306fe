#pragma once

#include "Notice.h"

#include <string>

namespace lomex::cli {

// Answers a question: Yes when `assumeYes`; otherwise asked on the terminal; with no terminal to
// ask on, refused with a line naming the option that answers it.
ConfirmCallback MakeTerminalConfirm(bool assumeYes, std::string option = "--yes");

} // namespace lomex::cli
