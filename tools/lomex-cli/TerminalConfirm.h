#pragma once

#include "Notice.h"

namespace lomex::cli {

// Answers the confirmation question: Yes when `assumeYes`; otherwise asked on
// the terminal; with no terminal to ask on, refused.
ConfirmCallback MakeTerminalConfirm(bool assumeYes);

} // namespace lomex::cli
