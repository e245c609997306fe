#pragma once
// Opening a web page in the user's browser, a folder in the file manager and a local file (the
// manual's page) in its program. All go to `xdg-open`, started with an argument vector (never
// through a shell). Anything that is not a web address, an existing folder or an existing regular
// file is refused before any program starts.

#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class ShellTarget { WebAddress, Folder, File, Refused };

// A web address is http:// or https:// followed by a host, without blanks or control characters.
ShellTarget ClassifyShellTarget(const std::string &text);

// Starts the opener; returns false when the text is refused or the program could not start.
// A folder or a file is passed as its absolute path, so it can never be read as an option.
bool ShellOpen(const std::string &text);

// Receives the argument vector ("xdg-open", target) instead of starting it; returns whether it
// "started". Returns the previous launcher; an empty function restores the real one.
using ShellLauncher = std::function<bool(const std::vector<std::string> &argv)>;
ShellLauncher SetShellLauncher(ShellLauncher launcher);

} // namespace platform
