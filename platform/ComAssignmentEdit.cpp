/*
 * Edits a text of name=device lines so that a name has one line and a device one name, leaving
 * other lines as they are. The InText functions work purely on strings; the outer ones read the
 * file, run the edit and pass the result to Write, which replaces the file only if the text
 * changed. AssignDevice first swaps the given path for a stable link where one exists.
 */
#include "ComAssignmentEdit.h"

#include "AtomicFile.h"
#include "ComAssignments.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Views into the text that was split, which must outlive the lines.
struct Line {
    std::string_view text; // without its '\n'
    bool ended = false;    // a '\n' follows
};

// Joining the lines again gives the same bytes: "a\nb" becomes "a" ended and "b" not ended, and a
// final '\n' adds no empty line.
std::vector<Line> SplitLines(std::string_view text)
{
    std::vector<Line> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back({text.substr(0, end), end != std::string_view::npos});
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return lines;
}

// The assignment a line makes on its own, if any.
std::optional<ComAssignment> AssignmentOn(std::string_view line)
{
    ComAssignmentList list = ParseComAssignments(line);
    if (list.assignments.empty())
        return std::nullopt;
    return std::move(list.assignments.front());
}

void Append(std::string &out, std::string_view text, bool ended)
{
    out += text;
    if (ended)
        out += '\n';
}

} // namespace

bool SameDevice(const std::string &a, const std::string &b)
{
    if (a == b)
        return true;
    // stat follows links, so a link and the node it leads to count as the same device. The device
    // number is compared only between character devices; a path that cannot be examined equals
    // only its own spelling.
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && S_ISCHR(first.st_mode) &&
           S_ISCHR(second.st_mode) && first.st_rdev == second.st_rdev;
}

std::optional<std::string> StableLinkTo(const std::string &device, const std::string &byIdFolder)
{
    std::error_code error;
    const fs::path folder = fs::path(byIdFolder).lexically_normal();
    const fs::path given = fs::absolute(device, error).lexically_normal();
    // A path already in the folder is kept as it is, without looking whether it exists.
    if (given.parent_path() == folder)
        return given.string();
    // With the error code, a folder that cannot be opened gives an empty range, and so no link,
    // instead of an exception.
    for (const fs::directory_entry &entry : fs::directory_iterator(folder, error)) {
        if (SameDevice(entry.path().string(), given.string()))
            return entry.path().string();
    }
    return std::nullopt;
}

AssignmentEdit AssignInText(std::string_view text, std::string_view name, std::string_view device,
                            const std::function<bool(const std::string &)> &isDevice)
{
    AssignmentEdit edit;
    bool placed = false;
    const std::string wanted = std::string(name) + "=" + std::string(device);
    for (const Line &line : SplitLines(text)) {
        const std::optional<ComAssignment> assignment = AssignmentOn(line.text);
        if (assignment && assignment->name == name) {
            // The first line for the name is rewritten in its place; later ones for the same name
            // are dropped.
            if (!placed) {
                // The line's own end stays: a '\r' before its '\n' included.
                const bool crlf = line.text.ends_with('\r');
                Append(edit.text, wanted + (crlf ? "\r" : ""), line.ended);
                placed = true;
            }
            continue;
        }
        // Another name holding this device loses its line. With COM1=/dev/a and COM2=/dev/b,
        // giving /dev/a to COM2 leaves only COM2=/dev/a and reports COM1 as released.
        if (assignment && isDevice(assignment->device)) {
            edit.released.push_back(assignment->name);
            continue;
        }
        Append(edit.text, line.text, line.ended);
    }
    if (!placed) {
        // A last line without its '\n' would otherwise run together with the new one.
        if (!edit.text.empty() && edit.text.back() != '\n')
            edit.text += '\n';
        edit.text += wanted + "\n";
    }
    edit.changed = edit.text != text;
    return edit;
}

AssignmentEdit UnassignInText(std::string_view text, std::string_view name)
{
    AssignmentEdit edit;
    for (const Line &line : SplitLines(text)) {
        const std::optional<ComAssignment> assignment = AssignmentOn(line.text);
        if (!assignment || assignment->name != name)
            Append(edit.text, line.text, line.ended);
    }
    edit.changed = edit.text != text;
    return edit;
}

namespace {

AssignmentWrite Write(const std::string &path, const AssignmentEdit &edit)
{
    AssignmentWrite write;
    write.released = edit.released;
    write.changed = edit.changed;
    // Nothing to change counts as done, and the file is not touched.
    if (!edit.changed) {
        write.done = true;
        return write;
    }
    std::error_code error;
    const fs::path folder = fs::path(path).parent_path();
    // The folder is looked for first because create_directories also returns false when it already
    // exists.
    if (!folder.empty() && !fs::is_directory(folder, error) && !fs::create_directories(folder, error)) {
        write.problem = "cannot make the folder " + folder.string() + ": " + error.message();
        return write;
    }
    write.done = tasksettings::ReplaceFileBytes(path, edit.text);
    if (!write.done)
        write.problem = "cannot write " + path;
    return write;
}

} // namespace

AssignmentWrite WriteComAssignment(const std::string &path, std::string_view name, const std::string &device)
{
    const std::optional<std::string> text = tasksettings::ReadFileBytes(path);
    if (!text)
        return {false, "cannot read " + path, {}, false};
    // Comparing by device rather than by spelling also releases a name that reaches the same
    // device through another link.
    return Write(
        path, AssignInText(*text, name, device, [&](const std::string &other) { return SameDevice(other, device); }));
}

DeviceAssignment AssignDevice(const std::string &path, std::string_view name, const std::string &device,
                              const std::string &byIdFolder)
{
    DeviceAssignment assignment;
    // The kernel's name (ttyUSB0) goes to whichever adapter comes first; the by-id link follows
    // this one adapter.
    const std::optional<std::string> stable = StableLinkTo(device, byIdFolder);
    std::error_code ignored;
    // Without a link the path is made absolute, so the stored line does not depend on the current
    // folder.
    assignment.stored = stable ? *stable : fs::absolute(device, ignored).lexically_normal().string();
    assignment.stable = stable.has_value();
    assignment.write = WriteComAssignment(path, name, assignment.stored);
    return assignment;
}

AssignmentWrite RemoveComAssignment(const std::string &path, std::string_view name)
{
    const std::optional<std::string> text = tasksettings::ReadFileBytes(path);
    if (!text)
        return {false, "cannot read " + path, {}, false};
    const AssignmentEdit edit = UnassignInText(*text, name);
    // Unlike an assignment that changes nothing, removing a name that has no line is reported as a
    // problem.
    if (!edit.changed)
        return {false, std::string(name) + " is not assigned in " + path, {}, false};
    return Write(path, edit);
}

} // namespace platform
