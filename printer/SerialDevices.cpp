/*
 * Builds the list of serial ports from the kernel's tty class folder, and turns a path into a
 * device number. The search first indexes the by-id links by where they lead, then walks the tty
 * entries, drops those that are virtual, driverless or placeholders, and gives each remaining one
 * its driver, number and link. Sorting comes last, since a folder is read in no set order. A
 * folder that cannot be opened counts as empty.
 */
#include "SerialDevices.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>
#include <tuple>

namespace printer {
namespace {

namespace fs = std::filesystem;

// A file that is missing or unreadable gives an empty string: no number for NumberFromSysfs, and
// not type "0" for FindSerialDevices, which then keeps the port.
std::string FirstLine(const fs::path &path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// "188:0" from a sysfs dev file.
std::optional<dev_t> NumberFromSysfs(const fs::path &entry)
{
    const std::string text = FirstLine(entry / "dev");
    unsigned major = 0;
    unsigned minor = 0;
    char colon = 0;
    std::istringstream in(text);
    if (!(in >> major >> colon >> minor) || colon != ':')
        return std::nullopt;
    return makedev(major, minor);
}

// The serial core's own bus (Linux 6.5 on) stands between a UART and its tty: the driver that
// tells the user something is the one of the controller above it.
bool OnSerialBase(const fs::path &driverLink)
{
    std::error_code error;
    const fs::path target = fs::read_symlink(driverLink, error);
    // A link ending in "bus/serial-base/drivers/port" loses "port" and then "drivers", which
    // leaves "serial-base" as the last name.
    return !error && target.parent_path().parent_path().filename() == "serial-base";
}

std::string DriverOf(const fs::path &entry)
{
    std::error_code error;
    // The link must be resolved before climbing: parent_path only cuts text, and on the unresolved
    // path it would lead back into the tty class folder.
    fs::path device = fs::canonical(entry / "device", error);
    if (error)
        return {};
    const std::string own = fs::read_symlink(device / "driver", error).filename().string();
    if (error)
        return {};
    // Climbs only while the current level is on the serial-base bus, four levels at most. With a
    // port below a ctrl below a UART controller, the second step returns the controller's driver.
    // If no other driver turns up, the device's own name stands.
    for (int up = 0; up < 4 && OnSerialBase(device / "driver"); ++up) {
        device = device.parent_path();
        const fs::path link = device / "driver";
        if (fs::is_symlink(link, error) && !OnSerialBase(link))
            return fs::read_symlink(link, error).filename().string();
    }
    return own;
}

bool IsVirtual(const std::string &name)
{
    if (name == "tty" || name == "console" || name == "ptmx" || name.starts_with("pty"))
        return true;
    // tty0, tty1, ...: the virtual consoles.
    return name.starts_with("tty") && name.size() > 3 &&
           std::all_of(name.begin() + 3, name.end(), [](unsigned char c) { return std::isdigit(c); });
}

// ttyS first, then USB adapters and modems, then the rest; each by its number.
std::tuple<int, std::string, long> SortKey(const std::string &name)
{
    std::size_t digits = name.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1])))
        --digits;
    const std::string stem = name.substr(0, digits);
    // "ttyUSB10" splits into "ttyUSB" and 10, so it sorts after "ttyUSB2". Runs of nine or more
    // digits get -1, like names without a number, so stol cannot overflow.
    const long number = digits < name.size() && name.size() - digits < 9 ? std::stol(name.substr(digits)) : -1;
    const int kind = stem == "ttyS" ? 0 : stem == "ttyUSB" ? 1 : stem == "ttyACM" ? 2 : 3;
    return {kind, stem, number};
}

} // namespace

std::optional<dev_t> CharDeviceNumber(const std::string &path)
{
    // stat follows links, so a by-id link yields the number of the device node it leads to.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISCHR(info.st_mode))
        return std::nullopt;
    return info.st_rdev;
}

std::vector<SerialDevice> FindSerialDevices(const std::string &ttyClassDir, const std::string &byIdDir)
{
    std::error_code ignored;
    // The by-id links by the device they lead to, the first name of each kept.
    std::map<dev_t, std::string> linkByNumber;
    std::map<std::string, std::string> linkByPath;
    std::vector<fs::path> links;
    for (const fs::directory_entry &entry : fs::directory_iterator(byIdDir, ignored))
        links.push_back(entry.path());
    // emplace keeps the first link for a device, so sorting makes that choice the same on every
    // run.
    std::sort(links.begin(), links.end());
    for (const fs::path &link : links) {
        if (const std::optional<dev_t> number = CharDeviceNumber(link.string()))
            linkByNumber.emplace(*number, link.string());
        linkByPath.emplace(fs::weakly_canonical(link, ignored).string(), link.string());
    }

    std::vector<SerialDevice> devices;
    for (const fs::directory_entry &entry : fs::directory_iterator(ttyClassDir, ignored)) {
        const std::string name = entry.path().filename().string();
        const fs::path driverLink = entry.path() / "device" / "driver";
        if (IsVirtual(name) || !(fs::is_symlink(driverLink, ignored) || fs::exists(driverLink, ignored)))
            continue;
        // A ttyS of type 0 (PORT_UNKNOWN) is a placeholder with no UART behind it.
        if (name.starts_with("ttyS") && FirstLine(entry.path() / "type") == "0")
            continue;
        SerialDevice device{name, "/dev/" + name, DriverOf(entry.path()), NumberFromSysfs(entry.path()), {}};
        // The device number decides first; the path is the fallback when sysfs gave no number or
        // no link has it.
        if (const auto link = device.number ? linkByNumber.find(*device.number) : linkByNumber.end();
            link != linkByNumber.end())
            device.byId = link->second;
        else if (const auto byPath = linkByPath.find(device.device); byPath != linkByPath.end())
            device.byId = byPath->second;
        devices.push_back(std::move(device));
    }
    std::sort(devices.begin(), devices.end(),
              [](const SerialDevice &a, const SerialDevice &b) { return SortKey(a.name) < SortKey(b.name); });
    return devices;
}

} // namespace printer
