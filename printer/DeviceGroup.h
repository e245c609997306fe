#pragma once
// The group whose members may open a device, and where this user stands with it. Linux calls.

#include "PortProblem.h"

#include <sys/stat.h>

#include <string>

namespace printer {

struct DeviceGroup {
    std::string name;
    GroupMembership membership = GroupMembership::None;
};

// The device's own group where it lets its members read and write (root's group is nobody's to
// join), else `usualGroup`. `info` may be null: then `usualGroup`.
DeviceGroup GroupThatOpens(const struct stat *info, const char *usualGroup);

} // namespace printer
