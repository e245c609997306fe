/*
 * Works out which group's members may open a device and whether the current user is one of them.
 * The group is the device's own or, failing that, the usual one. The process's own groups are
 * looked at before the user database, which tells a membership that the session has not picked up
 * yet from none at all. The database look-ups share one helper that tries again with a larger
 * buffer.
 */
#include "DeviceGroup.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

namespace printer {
namespace {

// Runs a getgr*_r or getpw*_r look-up in a buffer grown until the entry fits.
template <typename Lookup> void WithBuffer(Lookup lookup)
{
    // Sizes double from 1 KiB to 1 MiB; if even that is too small, the caller's result keeps its
    // initial value, as for a missing entry. The buffer is gone after each round, so `lookup` must
    // copy out what it needs.
    for (std::size_t size = 1024; size <= (1u << 20); size *= 2) {
        std::vector<char> buffer(size);
        if (lookup(buffer.data(), size) != ERANGE)
            return;
    }
}

std::string GroupName(gid_t gid)
{
    std::string name;
    WithBuffer([&](char *buffer, std::size_t size) {
        group entry{};
        group *found = nullptr;
        const int error = ::getgrgid_r(gid, &entry, buffer, size, &found);
        if (error == 0 && found != nullptr)
            name = found->gr_name;
        return error;
    });
    return name;
}

std::optional<gid_t> GroupId(const char *name)
{
    std::optional<gid_t> gid;
    WithBuffer([&](char *buffer, std::size_t size) {
        group entry{};
        group *found = nullptr;
        const int error = ::getgrnam_r(name, &entry, buffer, size, &found);
        if (error == 0 && found != nullptr)
            gid = found->gr_gid;
        return error;
    });
    return gid;
}

bool InSession(gid_t gid)
{
    // getgroups() need not list the effective group, so it is tested by itself.
    if (::getegid() == gid)
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int got = ::getgroups(count, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, gid) != groups.begin() + got;
}

// What the group file says, which a session only learns at login.
bool InGroupFile(gid_t gid)
{
    bool member = false;
    WithBuffer([&](char *buffer, std::size_t size) {
        passwd entry{};
        passwd *found = nullptr;
        const int error = ::getpwuid_r(::geteuid(), &entry, buffer, size, &found);
        if (error != 0 || found == nullptr)
            return error;
        std::vector<gid_t> groups(32);
        for (int tries = 0; tries < 4; ++tries) {
            int count = static_cast<int>(groups.size());
            if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) >= 0) {
                member = std::find(groups.begin(), groups.begin() + count, gid) != groups.begin() + count;
                break;
            }
            // Doubling (32, then 64) makes progress even if `count` did not come back larger.
            groups.resize(static_cast<std::size_t>(std::max(count, static_cast<int>(groups.size()) * 2)));
        }
        return 0;
    });
    return member;
}

} // namespace

DeviceGroup GroupThatOpens(const struct stat *info, const char *usualGroup)
{
    DeviceGroup group;
    std::optional<gid_t> gid;
    constexpr mode_t kGroupReadWrite = S_IRGRP | S_IWGRP;
    // Both bits must be set: mode 0660 passes, 0640 does not.
    if (info != nullptr && info->st_gid != 0 && (info->st_mode & kGroupReadWrite) == kGroupReadWrite) {
        group.name = GroupName(info->st_gid);
        // A group id without a name leaves `gid` unset, so the usual group takes over.
        if (!group.name.empty())
            gid = info->st_gid;
    }
    if (!gid) {
        // The name is kept even if the system has no such group; membership then stays None.
        group.name = usualGroup;
        gid = GroupId(usualGroup);
    }
    if (gid && InSession(*gid))
        group.membership = GroupMembership::Member;
    else if (gid && InGroupFile(*gid))
        group.membership = GroupMembership::SinceLogin;
    return group;
}

} // namespace printer
