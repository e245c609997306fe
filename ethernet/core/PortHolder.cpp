/*
 * Finds which process holds a UDP port by joining two views of /proc. The socket tables give the
 * inodes bound to the port, then each process's open descriptors are searched for a link to one of
 * them. The first process that matches is named, even if several share the socket. No result means
 * only that no holder could be found, not that the port is free.
 */
#include "PortHolder.h"

#include <charconv>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace lomex {
namespace {

struct DirClose {
    void operator()(DIR *dir) const { ::closedir(dir); }
};
using Dir = std::unique_ptr<DIR, DirClose>;

// The socket inodes bound to the port, from a /proc/net/udp table ("local_address" is
// ADDRESS:PORT in hexadecimal; the inode is the tenth column).
void CollectInodes(const char *table, std::uint16_t port, std::set<std::string> &inodes)
{
    std::ifstream in(table);
    std::string line;
    std::getline(in, line); // the heading
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
        // Reading ten columns by white space reaches the inode; a row with fewer is skipped.
        if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >>
              inode)) {
            continue;
        }
        const std::size_t colon = local.find(':');
        unsigned value = 0;
        // The port is read as base 16 from behind the colon: 0100007F:C351 gives 50001.
        if (colon == std::string::npos ||
            std::from_chars(local.data() + colon + 1, local.data() + local.size(), value, 16).ec != std::errc{}) {
            continue;
        }
        if (value == port && inode != "0") {
            inodes.insert(inode);
        }
    }
}

std::string ProcessName(const std::string &pid)
{
    std::ifstream in("/proc/" + pid + "/comm");
    std::string name;
    std::getline(in, name);
    return name.empty() ? "a program" : name;
}

bool HoldsSocket(const std::string &pid, const std::set<std::string> &inodes)
{
    const std::string folder = "/proc/" + pid + "/fd";
    const Dir dir(::opendir(folder.c_str()));
    if (!dir) {
        // The folder cannot be opened when the process has ended or belongs to a user whose
        // descriptors are closed to this one; it then counts as no holder.
        return false;
    }
    std::vector<char> target(128);
    while (const dirent *entry = ::readdir(dir.get())) {
        const std::string link = folder + "/" + entry->d_name;
        // readlink writes no terminating zero, so the text is bounded by the returned length.
        const ssize_t length = ::readlink(link.c_str(), target.data(), target.size() - 1);
        if (length <= 0) {
            continue;
        }
        const std::string_view text(target.data(), static_cast<std::size_t>(length));
        // For socket:[48213], 14 characters long, skipping 8 and keeping 14 - 9 = 5 leaves 48213,
        // the form in which the inodes were collected.
        if (text.starts_with("socket:[") && text.ends_with("]") &&
            inodes.contains(std::string(text.substr(8, text.size() - 9)))) {
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<std::string> UdpPortHolder(std::uint16_t port)
{
    std::set<std::string> inodes;
    CollectInodes("/proc/net/udp", port, inodes);
    CollectInodes("/proc/net/udp6", port, inodes);
    if (inodes.empty()) {
        return std::nullopt;
    }
    const Dir proc(::opendir("/proc"));
    if (!proc) {
        return std::nullopt;
    }
    while (const dirent *entry = ::readdir(proc.get())) {
        const std::string pid = entry->d_name;
        // In /proc only the folders named entirely in digits are processes.
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        if (HoldsSocket(pid, inodes)) {
            return ProcessName(pid) + " (process " + pid + ")";
        }
    }
    return std::nullopt;
}

} // namespace lomex
