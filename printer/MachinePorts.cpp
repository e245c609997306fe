/*
 * Builds one list of ports out of several sources that may name the same device or claim the same
 * number. The serial devices found on the machine go into a Naming object, which is then given COM
 * names in a fixed order: links, assignments, then UARTs. A number once named is skipped by later
 * sources, so that order decides which one wins. Ports() then empties the object, adding the
 * devices no name led to, and the USB devices follow.
 */
#include "MachinePorts.h"

#include "ComAssignments.h"
#include "SerialDevices.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <system_error>

namespace printer {
namespace {

namespace fs = std::filesystem;

// The number after `prefix` in `name`, or -1.
int NumberAfter(const std::string &name, const std::string &prefix)
{
    // The name must be longer than the prefix, so "COM" alone gives -1 and the digits below are
    // never empty.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return -1;
    const std::string digits = name.substr(prefix.size());
    // At most three digits, which keeps std::stoi within range: "COM12" gives 12, "COM1234" and
    // "COM1a" give -1.
    if (digits.size() > 3 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return std::stoi(digits);
}

// A variable set to the empty string counts as unset and gives the fallback.
std::string Folder(const char *variable, const char *fallback)
{
    const char *value = std::getenv(variable);
    return value && value[0] ? value : fallback;
}

// Names the serial devices as the serial library resolves them.
class Naming {
public:
    Naming(std::vector<SerialDevice> devices, std::string byIdFolder)
        : m_devices(std::move(devices)), m_byIdFolder(std::move(byIdFolder))
    {
    }

    [[nodiscard]] bool Taken(int number) const { return m_named.contains(number); }

    // `path` under its COM name: the serial device it leads to, where it is one of them.
    void Name(int number, const std::string &path, ComNameSource source)
    {
        std::error_code ignored;
        // The device path has its links followed, so that it can be compared with the paths of the
        // known devices below.
        FoundPort port{
            "COM" + std::to_string(number), fs::weakly_canonical(path, ignored).string(), {}, {}, source, true};
        const std::optional<dev_t> device = CharDeviceNumber(path);
        for (std::size_t i = 0; i < m_devices.size(); ++i) {
            const SerialDevice &known = m_devices[i];
            // The device number also matches a second node of the same device under another path;
            // the path comparison serves when no number could be read.
            if ((device && known.number == device) || known.device == port.device) {
                port.device = known.device;
                port.driver = known.driver;
                port.byId = known.byId;
                // Remembered so that Ports() does not list the device again without a name. Two
                // COM names may lead to one device, and both stay in the list.
                m_deviceNamed.insert(i);
                break;
            }
        }
        // A stable link assigned to something sysfs does not list (a pseudo-terminal) still names it.
        if (port.byId.empty() && fs::path(path).parent_path() == m_byIdFolder)
            port.byId = path;
        // An existing entry would stay as it is, but the device would already be marked as named
        // above, so callers ask Taken() first.
        m_named.emplace(number, std::move(port));
    }
    // The path stays as it was assigned, and no known device is matched or marked.
    void NameAbsent(int number, const std::string &path, ComNameSource source)
    {
        m_named.emplace(number, FoundPort{"COM" + std::to_string(number), path, {}, {}, source, false});
    }
    // Counts from zero on one side and from one on the other: ttyS0 becomes COM1 and ttyS255
    // COM256. A UART whose number is taken gets no name here, and is listed without one unless
    // another name led to it.
    void NameUarts()
    {
        for (const SerialDevice &device : m_devices) {
            const int uart = NumberAfter(device.name, "ttyS");
            if (uart >= 0 && uart < 256 && !Taken(uart + 1))
                Name(uart + 1, device.device, ComNameSource::Classic);
        }
    }

    // Moves the ports and devices out of the members, so the object is spent afterwards; the &&
    // makes callers say so with std::move.
    std::vector<FoundPort> Ports() &&
    {
        std::vector<FoundPort> ports;
        for (auto &[number, port] : m_named)
            ports.push_back(std::move(port));
        for (std::size_t i = 0; i < m_devices.size(); ++i) {
            if (!m_deviceNamed.contains(i)) {
                SerialDevice &device = m_devices[i];
                ports.push_back({{},
                                 std::move(device.device),
                                 std::move(device.driver),
                                 std::move(device.byId),
                                 ComNameSource::None,
                                 true});
            }
        }
        return ports;
    }

private:
    std::vector<SerialDevice> m_devices;
    fs::path m_byIdFolder;
    // Holds positions in m_devices, which must therefore keep its order and size after
    // construction.
    std::set<std::size_t> m_deviceNamed;
    // Keyed by number, so that COM2 comes before COM10, as a sort by text would not have it.
    std::map<int, FoundPort> m_named;
};

} // namespace

std::vector<FoundPort> FindMachinePorts()
{
    const std::string byIdFolder = platform::ByIdFolder();
    Naming naming(FindSerialDevices(Folder("BRANDEL_SYS_TTY_DIR", "/sys/class/tty"), byIdFolder), byIdFolder);
    std::error_code ignored;
    // The serial library's order: the folder's entries first, then the assignments, then ttyS.
    const char *links = std::getenv("BRANDEL_DEVICE_DIR");
    if (links && links[0]) {
        // A folder that cannot be opened sets the error code and yields no entries, so the later
        // sources still get their turn.
        for (const fs::directory_entry &entry : fs::directory_iterator(links, ignored)) {
            const int number = NumberAfter(entry.path().filename().string(), "COM");
            if (number >= 1 && number <= 256 && !naming.Taken(number))
                naming.Name(number, entry.path().string(), ComNameSource::Link);
        }
    }
    // Runs after the links, so an assignment whose number a link already has is passed over,
    // whether its device is there or not.
    for (const platform::AssignedDevice &assigned :
         platform::MergedComAssignments(platform::ComAssignmentFilesFromEnvironment())) {
        const int number = *platform::ComNumber(assigned.name);
        const ComNameSource source =
            assigned.source == platform::AssignmentSource::User ? ComNameSource::User : ComNameSource::Machine;
        if (naming.Taken(number))
            continue;
        if (fs::exists(assigned.device, ignored))
            naming.Name(number, assigned.device, source);
        else
            naming.NameAbsent(number, assigned.device, source);
    }
    // Last, so that the UARTs get only the numbers that no link and no assignment claimed.
    naming.NameUarts();

    std::vector<FoundPort> ports = std::move(naming).Ports();
    for (std::string &device : UsbPrinterDevices()) {
        FoundPort usb;
        // The same text for each USB device, so only the device path tells several of them apart.
        usb.spec = "usb";
        usb.device = std::move(device);
        ports.push_back(std::move(usb));
    }
    return ports;
}

std::vector<std::string> UsbPrinterDevices()
{
    // The number comes first in the pair, so the sort puts lp2 before lp10.
    std::vector<std::pair<int, std::string>> usb;
    std::error_code ignored;
    for (const fs::directory_entry &entry : fs::directory_iterator(Folder("NABREL_DEVICE_DIR", "/dev/usb"), ignored)) {
        const int number = NumberAfter(entry.path().filename().string(), "lp");
        if (number >= 0)
            usb.push_back({number, entry.path().string()});
    }
    std::sort(usb.begin(), usb.end());
    std::vector<std::string> devices;
    for (auto &[number, device] : usb)
        devices.push_back(std::move(device));
    return devices;
}

} // namespace printer
