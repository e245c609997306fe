#pragma once
// COM names given to serial devices: lines "COM5=/dev/serial/by-id/usb-FTDI_...-if00-port0" in a
// file of the machine and in one of the user. No Qt; paths are byte strings.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Where the machine's file is, for tests; /etc/printer-setup/ports otherwise.
inline constexpr const char *kMachineAssignmentsVariable = "PRINTER_SETUP_MACHINE_PORTS";
inline constexpr const char *kMachineAssignmentsPath = "/etc/printer-setup/ports";
// The folder of stable links to serial devices that udev keeps, and its override for tests.
inline constexpr const char *kByIdDirVariable = "BRANDEL_BY_ID_DIR";
inline constexpr const char *kByIdDirPath = "/dev/serial/by-id";

// The highest COM number an assignment takes.
inline constexpr int kHighestComNumber = 256;

struct ComAssignmentFiles {
    std::string machine; // empty: no such file
    std::string user;
};

// The machine's file ($PRINTER_SETUP_MACHINE_PORTS, else /etc/printer-setup/ports) and the user's
// ($XDG_CONFIG_HOME/printer-setup/ports, else ~/.config/printer-setup/ports; empty when neither
// variable names an absolute folder).
ComAssignmentFiles ComAssignmentFilesFromEnvironment();

// $BRANDEL_BY_ID_DIR, else /dev/serial/by-id.
std::string ByIdFolder();

// The number of "COM1" to "COM256"; nothing for anything else ("COM01", "com1", "COM257").
std::optional<int> ComNumber(std::string_view name);

struct ComAssignment {
    std::string name;   // COMn
    std::string device; // an absolute path, as written
};

// A line that assigns nothing and is not a comment: its number (from 1) and why.
struct IgnoredLine {
    std::size_t line = 0;
    std::string why;
};

struct ComAssignmentList {
    std::vector<ComAssignment> assignments; // in the file's order
    std::vector<IgnoredLine> ignored;
};

// Reads a file's text: blank lines and lines starting with '#' say nothing; a line for a name
// that an earlier line assigned already is ignored.
ComAssignmentList ParseComAssignments(std::string_view text);

// The file's assignments; a missing file assigns nothing. Nothing when it cannot be read.
std::optional<ComAssignmentList> ReadComAssignments(const std::string &path);

enum class AssignmentSource { Machine, User };

struct AssignedDevice {
    std::string name;
    std::string device;
    AssignmentSource source = AssignmentSource::User;
};

// Every assigned name with its device, in COM number order. A file that cannot be read assigns
// nothing.
std::vector<AssignedDevice> MergedComAssignments(const ComAssignmentFiles &files);

// The device assigned to `name`, as MergedComAssignments finds it.
std::optional<AssignedDevice> FindComAssignment(std::string_view name, const ComAssignmentFiles &files);

} // namespace platform
