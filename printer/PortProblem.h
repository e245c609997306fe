#pragma once
// Why a port would not open, as facts found on the machine (PortProbe finds them), and the
// sentence that tells the user what stands in the way and what to do about it.

#include <string>

namespace printer {

// Where the user stands with the group whose members may open a device.
enum class GroupMembership {
    None,       // not a member: joining is the way
    SinceLogin, // joined after this session began: logging in again is the way
    Member,     // a member in this session, and refused all the same
};

struct PortProblem {
    enum class Kind {
        NoSuchPort,       // the device does not exist, or the name maps to none
        NoHardware,       // the device file is there and no hardware is behind it
        NotSerial,        // the file is no serial device
        PermissionDenied, // this user may not open it
        Held,             // another program has it
        Marked,           // marked exclusive (TIOCEXCL) with no holder this user can see
        SettingsRefused,  // it opens, and refused the line settings
        OtherError,       // the open failed for another reason, `error`
    };
    Kind kind = Kind::NoSuchPort;
    std::string device; // the device file; empty when the name maps to none

    // PermissionDenied: the device's own group, or the usual one for such devices.
    std::string group;
    GroupMembership membership = GroupMembership::None;

    // Held: the holder, where it could be told (0 and empty when not).
    int holderPid = 0;
    std::string holderName;

    // OtherError: the errno of the failed open.
    int error = 0;
};

// "permission denied on /dev/ttyS0: join the group dialout (sudo adduser $USER dialout), then log
// in again"
std::string DescribePortProblem(const PortProblem &problem);

} // namespace printer
