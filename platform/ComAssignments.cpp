/*
 * Works out which serial device each COM name stands for. Paths taken from the environment lead to
 * a machine file and a user file; each is read whole and parsed into accepted assignments and
 * refused lines with a reason. The merge then lays the user's entries over the machine's, and a
 * lookup by name searches that merged list. Nothing is kept between calls, so each lookup reads
 * the files again.
 */
#include "ComAssignments.h"

#include "AtomicFile.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <map>

namespace platform {
namespace {

// The result points into the caller's buffer and must not outlive it.
std::string_view Trimmed(std::string_view text)
{
    // Lines are split at '\n' alone, so '\r' counts as blank to let a file with CRLF line ends
    // parse the same.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// An absolute folder named by `variable`; empty otherwise (the base directory rules ignore a
// relative one).
std::string AbsoluteFolder(const char *variable)
{
    const char *value = std::getenv(variable);
    return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

} // namespace

ComAssignmentFiles ComAssignmentFilesFromEnvironment()
{
    ComAssignmentFiles files;
    const char *machine = std::getenv(kMachineAssignmentsVariable);
    files.machine = machine != nullptr && machine[0] != '\0' ? machine : kMachineAssignmentsPath;
    // A relative XDG_CONFIG_HOME counts as unset: with "conf" there and HOME=/home/u, the path is
    // /home/u/.config/printer-setup/ports.
    if (std::string config = AbsoluteFolder("XDG_CONFIG_HOME"); !config.empty())
        files.user = config + "/printer-setup/ports";
    else if (std::string home = AbsoluteFolder("HOME"); !home.empty())
        files.user = home + "/.config/printer-setup/ports";
    return files;
}

std::string ByIdFolder()
{
    const char *folder = std::getenv(kByIdDirVariable);
    return folder != nullptr && folder[0] != '\0' ? folder : kByIdDirPath;
}

std::optional<int> ComNumber(std::string_view name)
{
    constexpr std::string_view prefix = "COM";
    if (!name.starts_with(prefix))
        return std::nullopt;
    const std::string_view digits = name.substr(prefix.size());
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // from_chars stops at the first character that doesn't fit, so "COM5x" fails on `end`; it also
    // takes a minus sign, so "COM-1" fails on the range. Refusing a leading zero leaves each
    // number one spelling.
    if (digits.empty() || digits.front() == '0' || error != std::errc{} || end != digits.data() + digits.size() ||
        number < 1 || number > kHighestComNumber)
        return std::nullopt;
    return number;
}

ComAssignmentList ParseComAssignments(std::string_view text)
{
    ComAssignmentList list;
    std::map<std::string, std::size_t, std::less<>> firstLine;
    std::size_t number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = Trimmed(text.substr(0, end));
        // The last line may lack a '\n'; npos + 1 would wrap to 0 and the loop would never end.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Counted before blank lines and comments are skipped, so reported numbers match the file.
        ++number;
        if (line.empty() || line.front() == '#')
            continue;
        // Only the first '=' splits: "COM5=/dev/a=b" gives the device "/dev/a=b".
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            list.ignored.push_back({number, "expected COMn=DEVICE"});
            continue;
        }
        const std::string_view name = Trimmed(line.substr(0, equals));
        const std::string_view device = Trimmed(line.substr(equals + 1));
        if (!ComNumber(name)) {
            list.ignored.push_back({number, "\"" + std::string(name) + "\" is not a COM name (COM1 to COM256)"});
        } else if (device.empty() || device.front() != '/') {
            list.ignored.push_back({number, "the device is not a full path (as /dev/ttyUSB0)"});
        } else if (const auto earlier = firstLine.find(name); earlier != firstLine.end()) {
            list.ignored.push_back(
                {number, std::string(name) + " is assigned on line " + std::to_string(earlier->second) + " already"});
        } else {
            // Only accepted lines are remembered, so a refused "COM5=ttyUSB0" doesn't block a
            // later "COM5=/dev/ttyUSB0".
            firstLine.emplace(std::string(name), number);
            list.assignments.push_back({std::string(name), std::string(device)});
        }
    }
    return list;
}

std::optional<ComAssignmentList> ReadComAssignments(const std::string &path)
{
    const std::optional<std::string> bytes = tasksettings::ReadFileBytes(path);
    if (!bytes)
        return std::nullopt;
    return ParseComAssignments(*bytes);
}

std::vector<AssignedDevice> MergedComAssignments(const ComAssignmentFiles &files)
{
    // Numeric keys put COM10 after COM9, where text order would put it before COM2.
    std::map<int, AssignedDevice> byNumber;
    // The user's line for a name wins over the machine's: a user can set up their own adapter
    // without root, and the machine's file stays the default for everyone else.
    for (const auto &[path, source] :
         {std::pair{files.machine, AssignmentSource::Machine}, std::pair{files.user, AssignmentSource::User}}) {
        if (path.empty())
            continue;
        const std::optional<ComAssignmentList> list = ReadComAssignments(path);
        // ComNumber can be dereferenced unchecked because the parser admits only names it accepts.
        for (const ComAssignment &assignment : list ? list->assignments : std::vector<ComAssignment>{})
            byNumber[*ComNumber(assignment.name)] = {assignment.name, assignment.device, source};
    }
    std::vector<AssignedDevice> merged;
    for (auto &[number, assigned] : byNumber)
        merged.push_back(std::move(assigned));
    return merged;
}

std::optional<AssignedDevice> FindComAssignment(std::string_view name, const ComAssignmentFiles &files)
{
    // Names are compared as exact text, so "com5" finds nothing.
    for (AssignedDevice &assigned : MergedComAssignments(files)) {
        if (assigned.name == name)
            return std::move(assigned);
    }
    return std::nullopt;
}

} // namespace platform
