/*
 * Lists the machine's ports, or gives a serial device a COM name or takes one away in an
 * assignment file. RunPorts picks a helper by the requested change, and the helper's result is the
 * exit status. A change first settles which file is meant, the machine's or the user's, then
 * leaves the edit to the platform code and reports its outcome. Results go to standard output and
 * notices to standard error, so a notice does not mix into output that a script reads.
 */
#include "PortsCommand.h"

#include "CliPort.h"
#include "ComAssignmentEdit.h"
#include "ComAssignments.h"
#include "MachinePorts.h"
#include "PrinterCliOutput.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

namespace printer::cli {
namespace {

// What is wrong with each file's lines, said with the file and the line as compilers do.
void WarnAboutFiles(const platform::ComAssignmentFiles &files)
{
    // An empty path stands for a file that has no place and is passed over silently; one that
    // cannot be read does not keep the other from being checked.
    for (const std::string &path : {files.machine, files.user}) {
        if (path.empty())
            continue;
        const std::optional<platform::ComAssignmentList> list = platform::ReadComAssignments(path);
        if (!list) {
            std::cerr << "printer-cli: " << path << ": cannot be read; its assignments are ignored\n";
            continue;
        }
        for (const platform::IgnoredLine &line : list->ignored)
            std::cerr << "printer-cli: " << path << ":" << line.line << ": ignored: " << line.why << '\n';
    }
}

int ListPorts(const PortsRequest &request)
{
    // Bad lines do not change the exit status: it is done whatever the files hold, and for an
    // empty list too.
    WarnAboutFiles(platform::ComAssignmentFilesFromEnvironment());
    const std::vector<FoundPort> ports = FindMachinePorts();
    if (request.json) {
        std::cout << FormatPortsJson(ports) << '\n';
    } else {
        for (const FoundPort &port : ports)
            std::cout << FormatPortLine(port) << '\n';
    }
    return kExitDone;
}

// The file a change goes to; empty, with a notice, when the user has none.
std::string FileToChange(const PortsRequest &request, const platform::ComAssignmentFiles &files)
{
    const std::string &path = request.machine ? files.machine : files.user;
    if (path.empty())
        std::cerr << "printer-cli: the user's assignment file has no place: HOME is not set (or set XDG_CONFIG_HOME)\n";
    return path;
}

void SayWhyNot(const PortsRequest &request, const std::string &problem)
{
    std::cerr << "printer-cli: " << problem;
    // The hint depends on the effective user alone, not on what `problem` says.
    if (request.machine && ::geteuid() != 0)
        std::cerr << " (the machine's file is root's: run it with sudo)";
    std::cerr << '\n';
}

int Assign(const PortsRequest &request)
{
    struct stat info {};
    // stat follows links, so a by-id link is judged by the device it leads to; a link leading
    // nowhere fails here, before an assignment file is touched.
    if (::stat(request.device.c_str(), &info) != 0) {
        std::cerr << "printer-cli: " << request.device << ": " << std::strerror(errno)
                  << ": give the serial device, as /dev/ttyUSB0 or a link in " << platform::kByIdDirPath << '\n';
        return kExitUsage;
    }
    if (!S_ISCHR(info.st_mode)) {
        std::cerr << "printer-cli: " << request.device
                  << " is not a character device: give the serial device, as /dev/ttyUSB0 or a link in "
                  << platform::kByIdDirPath << '\n';
        return kExitUsage;
    }
    const platform::ComAssignmentFiles files = platform::ComAssignmentFilesFromEnvironment();
    const std::string path = FileToChange(request, files);
    if (path.empty())
        return kExitNotDone;
    const platform::DeviceAssignment assignment =
        platform::AssignDevice(path, request.name, request.device, platform::ByIdFolder());
    const platform::AssignmentWrite &write = assignment.write;
    if (!write.done) {
        SayWhyNot(request, write.problem);
        return kExitNotDone;
    }
    for (const std::string &released : write.released)
        std::cout << released << " no longer names it\n";
    // `stored` may differ from the path typed; when the file already said so, the line ends in
    // "already" and the status is still done.
    std::cout << request.name << " names " << assignment.stored << " in " << path << (write.changed ? "" : " already")
              << '\n';
    if (!assignment.stable)
        std::cerr << "printer-cli: no link in " << platform::ByIdFolder() << " leads to " << request.device
                  << ": the name may change at the next plug-in\n";
    // A machine-wide name can be without effect for this user. If the machine's file now gives
    // COM5 to ttyUSB0 while the user's gives it to ttyUSB1, the change is done, yet this user
    // still gets ttyUSB1.
    if (request.machine) {
        if (const auto user = files.user.empty() ? std::nullopt : platform::ReadComAssignments(files.user)) {
            for (const platform::ComAssignment &own : user->assignments) {
                if (own.name == request.name)
                    std::cerr << "printer-cli: the user's file " << files.user << " gives " << request.name << " to "
                              << own.device << ", which wins for that user\n";
            }
        }
    }
    return kExitDone;
}

int Unassign(const PortsRequest &request)
{
    const platform::ComAssignmentFiles files = platform::ComAssignmentFilesFromEnvironment();
    const std::string path = FileToChange(request, files);
    if (path.empty())
        return kExitNotDone;
    const platform::AssignmentWrite write = platform::RemoveComAssignment(path, request.name);
    if (!write.done) {
        SayWhyNot(request, write.problem);
        return kExitNotDone;
    }
    std::cout << request.name << " is no longer assigned in " << path << '\n';
    // Removing the user's line can bring the machine's line for the same name back into force, so
    // the name may still lead to a device.
    if (!request.machine) {
        if (const auto machine = platform::ReadComAssignments(files.machine)) {
            for (const platform::ComAssignment &other : machine->assignments) {
                if (other.name == request.name)
                    std::cerr << "printer-cli: the machine's file " << files.machine << " still gives " << request.name
                              << " to " << other.device << '\n';
            }
        }
    }
    return kExitDone;
}

} // namespace

int RunPorts(const PortsRequest &request)
{
    // Without a default label, a compiler that checks switches over enums can point at a Change
    // added later; None falls out to the listing.
    switch (request.change) {
    case PortsRequest::Change::Assign:
        return Assign(request);
    case PortsRequest::Change::Unassign:
        return Unassign(request);
    case PortsRequest::Change::None:
        break;
    }
    return ListPorts(request);
}

} // namespace printer::cli
