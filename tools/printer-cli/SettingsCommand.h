#pragma once
// printer-cli settings: the settings a printer keeps, shown, or changed and read back.

#include "Cancellation.h"
#include "PortSpec.h"
#include "UserSettings.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace printer::cli {

struct SettingsRequest {
    std::optional<PortSpec> port;
    std::optional<std::string> iniPath;
    bool json = false;
    usersetup::Values changes; // --set KEY=VALUE, canonical; none: only shown
};

// The arguments after "settings"; a string names the bad one.
std::variant<SettingsRequest, std::string> ParseSettingsArguments(std::span<const std::string_view> arguments);

std::string_view SettingsUsageText();

// Exit status as the other commands: done, printer or port failure (or a value not taken), usage.
int RunSettings(std::span<const std::string_view> arguments, const Cancellation &cancel);

} // namespace printer::cli
