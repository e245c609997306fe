#include "MachinePorts.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace printer {
namespace {

namespace fs = std::filesystem;

// The number after `prefix` in `name`, or -1.
int NumberAfter(const std::string &name, const std::string &prefix)
{
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return -1;
    const std::string digits = name.substr(prefix.size());
    if (digits.size() > 3 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return std::stoi(digits);
}

std::string Folder(const char *variable, const char *fallback)
{
    const char *value = std::getenv(variable);
    return value && value[0] ? value : fallback;
}

} // namespace

std::vector<FoundPort> FindMachinePorts()
{
    std::vector<std::pair<int, FoundPort>> serial;
    std::error_code ignored;
    const char *links = std::getenv("BRANDEL_DEVICE_DIR");
    if (links && links[0]) {
        for (const fs::directory_entry &entry : fs::directory_iterator(links, ignored)) {
            const std::string name = entry.path().filename().string();
            const int number = NumberAfter(name, "COM");
            if (number >= 1 && number <= 256)
                serial.push_back({number, {name, fs::weakly_canonical(entry.path(), ignored).string()}});
        }
    } else {
        // A ttySn without a driver bound to its device is a placeholder with no UART behind it.
        for (const fs::directory_entry &entry : fs::directory_iterator("/sys/class/tty", ignored)) {
            const std::string name = entry.path().filename().string();
            const int number = NumberAfter(name, "ttyS");
            if (number >= 0 && number < 256 && fs::exists(entry.path() / "device" / "driver", ignored))
                serial.push_back({number + 1, {"COM" + std::to_string(number + 1), "/dev/" + name}});
        }
    }
    std::sort(serial.begin(), serial.end(), [](const auto &a, const auto &b) { return a.first < b.first; });

    std::vector<FoundPort> ports;
    for (auto &[number, port] : serial)
        ports.push_back(std::move(port));
    for (std::string &device : UsbPrinterDevices())
        ports.push_back({"usb", std::move(device)});
    return ports;
}

std::vector<std::string> UsbPrinterDevices()
{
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
