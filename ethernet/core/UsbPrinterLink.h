#pragma once

#include "ChangeFields.h"
#include "Notice.h"
#include "PrinterNetSettings.h"
#include "SetupContext.h"
#include "UsbLink.h"

#include <optional>

namespace lomex {

// The link check run before every search and change: asks the link for a
// printer of the family and reads its firmware version.
UsbLinkState CheckUsbPrinter(SetupContext &context, NoticeLog &notices);

// The USB search: the one printer's reply as a row, or nothing when no model
// name opened or the first write failed.
std::optional<PrinterNetSettings> SearchUsbPrinter(SetupContext &context);

enum class UsbSetResult : std::uint8_t { FieldsRefused, Sent };
// Reads the fields for USB and writes the set request; nothing is read back and
// the link stays open.
UsbSetResult SendUsbSetting(SetupContext &context, const ChangeFields &fields, NoticeLog &notices);

// The version number in a firmware answer, read from one character before its
// first '.'; nothing when the text holds no '.'.
std::optional<float> VersionFromAnswer(std::span<const std::uint8_t> answer);

} // namespace lomex
