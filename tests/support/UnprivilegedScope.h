#pragma once

#include <grp.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

// Until the end of a scope, files are opened as the user nobody: effective user and group 65534
// and only the supplementary groups given, so a device of the group dialout or lp is closed to the
// process, as to a user who never joined those groups. The real and saved user stay root, so the
// scope can give everything back; only root can enter one.
class UnprivilegedScope {
public:
    static constexpr uid_t kNobody = 65534;
    static constexpr gid_t kNoGroup = 65534;

    // Why a test cannot enter a scope here; empty when it can.
    static std::string Unavailable()
    {
        if (::geteuid() == 0)
            return {};
        return "runs as user " + std::to_string(::geteuid()) +
               ", not root: only root can become a user the test's device is closed to";
    }

    explicit UnprivilegedScope(const std::vector<gid_t> &groups = {})
    {
        const int count = ::getgroups(0, nullptr);
        m_groups.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
        if (count < 0 || ::getgroups(count, m_groups.data()) != count)
            throw std::runtime_error("getgroups failed");
        m_group = ::getegid();
        m_dumpable = ::prctl(PR_GET_DUMPABLE);
        if (::setgroups(groups.size(), groups.data()) != 0 || ::setegid(kNoGroup) != 0 || ::seteuid(kNobody) != 0) {
            Restore();
            throw std::runtime_error("cannot become the user nobody");
        }
    }
    ~UnprivilegedScope() { Restore(); }
    UnprivilegedScope(const UnprivilegedScope &) = delete;
    UnprivilegedScope &operator=(const UnprivilegedScope &) = delete;

private:
    void Restore() const
    {
        // Root again first: changing groups needs it. A test process left as nobody would fail
        // every test after this one for the wrong reason.
        if (::seteuid(0) != 0 || ::setegid(m_group) != 0 || ::setgroups(m_groups.size(), m_groups.data()) != 0)
            std::abort();
        // Any change of the effective user makes the process undumpable, which closes its own
        // /proc entries to tools such as the leak checker.
        ::prctl(PR_SET_DUMPABLE, m_dumpable);
    }

    std::vector<gid_t> m_groups;
    gid_t m_group = 0;
    int m_dumpable = 1;
};

// The number of a group by its name; throws when the machine has no such group.
inline gid_t GroupNamed(const char *name)
{
    const group *entry = ::getgrnam(name);
    if (entry == nullptr)
        throw std::runtime_error(std::string("no group ") + name);
    return entry->gr_gid;
}
