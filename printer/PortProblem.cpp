/*
 * Turns the facts in a PortProblem into one sentence for the user. The kind picks the sentence,
 * and the other fields are read only for the kinds that use them: the group and membership when
 * permission is denied, the holder when the port is held, the error number for other failures.
 */
#include "PortProblem.h"

#include <system_error>

namespace printer {
namespace {

std::string GroupAdvice(const PortProblem &problem)
{
    const std::string &group = problem.group;
    switch (problem.membership) {
    case GroupMembership::SinceLogin:
        // Group membership is read at login: the session still runs without it.
        return "this user joined the group " + group + " after logging in: log in again";
    case GroupMembership::Member:
        return "members of the group " + group + " may not open it either: ask the administrator for access";
    case GroupMembership::None:
        break;
    }
    // Reached only for a user outside the group, since the other two memberships return their own
    // advice above.
    return "join the group " + group + " (sudo adduser $USER " + group + "), then log in again";
}

// Starts with a space so that it can follow the sentence directly: " (cat, process 812)", or "
// (process 812)" without a name. An unknown holder gives an empty string, and the sentence ends
// before it.
std::string Holder(const PortProblem &problem)
{
    if (problem.holderPid <= 0)
        return {};
    const std::string process = "process " + std::to_string(problem.holderPid);
    return " (" + (problem.holderName.empty() ? process : problem.holderName + ", " + process) + ")";
}

} // namespace

std::string DescribePortProblem(const PortProblem &problem)
{
    switch (problem.kind) {
    case PortProblem::Kind::NoSuchPort:
        return problem.device.empty() ? "no such port" : "no such port (" + problem.device + " does not exist)";
    case PortProblem::Kind::NoHardware:
        return "no such port (no hardware is behind " + problem.device + ")";
    case PortProblem::Kind::NotSerial:
        return "no such port (" + problem.device + " is not a serial device)";
    case PortProblem::Kind::PermissionDenied:
        return "permission denied on " + problem.device + ": " + GroupAdvice(problem);
    case PortProblem::Kind::Held:
        return problem.device + " is held by another program" + Holder(problem);
    case PortProblem::Kind::Marked:
        // Only root may open past the mark, and the serial library, as root, clears one that nobody holds.
        return problem.device +
               " is marked for exclusive use, and no program of this user has it open: another user's program "
               "holds it, or a program that ended without letting go left the mark (a pseudo-terminal keeps it "
               "while its other end runs): restart the program at the other end, or open the port once as root";
    case PortProblem::Kind::SettingsRefused:
        return problem.device + " opens but refuses these line settings";
    // Leaves the switch for the return below, the one sentence that needs the system's text for
    // the errno.
    case PortProblem::Kind::OtherError:
        break;
    }
    return "cannot open " + problem.device + ": " + std::generic_category().message(problem.error);
}

} // namespace printer
