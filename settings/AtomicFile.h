#pragma once
// The settings file as bytes on disk. Paths are byte strings: a working directory's name need
// not be UTF-8.

#include <optional>
#include <string>
#include <string_view>

namespace tasksettings {

// What the regular file at `path` holds; empty when there is no file; nothing when the path is
// empty, something else (a folder) is there, or it cannot be read.
std::optional<std::string> ReadFileBytes(const std::string &path);

// Puts `bytes` in place of the file at `path` in one step: a new file beside it, flushed to disk
// with the old one's permissions (0644 for a new file), renamed over it. False, with the old file
// as it was and nothing left beside it, when that cannot be done or a folder is in the way.
bool ReplaceFileBytes(const std::string &path, std::string_view bytes);

} // namespace tasksettings
