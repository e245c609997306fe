#pragma once
// Changes to a COM assignment file (ComAssignments.h), as printer-cli and port set-up make them:
// only the lines of the name changed go or change; every other byte stays, and the file is
// replaced in one step.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Whether the two paths lead to one character device (or are the same text).
bool SameDevice(const std::string &a, const std::string &b);

// What to store for `device`: itself when it lies in `byIdFolder`, else the link there that leads
// to the same device; nothing when no link does (the kernel's name may change at the next
// plug-in).
std::optional<std::string> StableLinkTo(const std::string &device, const std::string &byIdFolder);

struct AssignmentEdit {
    std::string text;
    std::vector<std::string> released; // other names that named the device, their lines gone
    bool changed = false;
};

// `name` assigned `device` in a file's `text`: its first line changed in place, or a line added at
// the end; its other lines, and lines giving a device that `isDevice` recognises another name,
// removed.
AssignmentEdit AssignInText(std::string_view text, std::string_view name, std::string_view device,
                            const std::function<bool(const std::string &)> &isDevice);
// Every line assigning `name` removed.
AssignmentEdit UnassignInText(std::string_view text, std::string_view name);

struct AssignmentWrite {
    bool done = false;
    std::string problem; // why not, when not done
    std::vector<std::string> released;
    bool changed = false; // false: the file said so already
};

// `name` assigned `device` in the file at `path` (made with its folder when missing).
AssignmentWrite WriteComAssignment(const std::string &path, std::string_view name, const std::string &device);
// `name` assigned the serial device `device` in the file at `path`, stored as StableLinkTo finds
// it in `byIdFolder`, else as the absolute path given.
struct DeviceAssignment {
    AssignmentWrite write;
    std::string stored;
    bool stable = false; // a by-id link was stored
};
DeviceAssignment AssignDevice(const std::string &path, std::string_view name, const std::string &device,
                              const std::string &byIdFolder);

// `name` no longer assigned in the file at `path`; not done, with a reason, when it was not.
AssignmentWrite RemoveComAssignment(const std::string &path, std::string_view name);

} // namespace platform
