// The machine's ports from a sysfs tree, a by-id folder and assignment files made by the test:
// which COM name each serial device has, and which devices have none.
#include "MachinePorts.h"
#include "PtyPair.h"
#include "ScopedEnvironment.h"
#include "TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A machine of the test's own: /sys/class/tty, /dev/serial/by-id, the assignment files, the
// serial library's link folder and the USB printers, all in one scratch folder.
class FakeMachine {
public:
    FakeMachine()
    {
        for (const fs::path &folder : {m_tty, m_byId, m_usb})
            fs::create_directories(folder);
    }

    // A tty whose device has `driver` bound (none for an empty name); `dev` is "major:minor".
    void Tty(const std::string &name, const std::string &driver, const std::string &dev = "4:64",
             const std::string &type = "")
    {
        const fs::path device = Root() / "devices" / name;
        fs::create_directories(device);
        if (!driver.empty())
            fs::create_symlink(Driver("usb-serial", driver), device / "driver");
        MakeClassEntry(name, device, dev, type);
    }
    // A UART as Linux 6.5 on lays it out: behind the serial core's controller and port devices,
    // under the controller's own device (a PNP port bound to the driver "serial").
    void ModernUart(const std::string &name)
    {
        const fs::path controller = Root() / "devices" / "pnp0" / "00:00";
        const fs::path port = controller / "00:00:0" / "00:00:0.0";
        fs::create_directories(port);
        fs::create_symlink(Driver("pnp", "serial"), controller / "driver");
        fs::create_symlink(Driver("serial-base", "ctrl"), controller / "00:00:0" / "driver");
        fs::create_symlink(Driver("serial-base", "port"), port / "driver");
        MakeClassEntry(name, port, "4:64", "4");
    }
    // A by-id link to `target`.
    void ById(const std::string &name, const std::string &target) { fs::create_symlink(target, m_byId / name); }
    std::string ByIdPath(const std::string &name) const { return (m_byId / name).string(); }
    void MachineFile(const std::string &text) { std::ofstream(m_machineFile) << text; }
    void UserFile(const std::string &text)
    {
        fs::create_directories(m_config / "printer-setup");
        std::ofstream(m_config / "printer-setup" / "ports") << text;
    }
    const fs::path &Root() const { return m_root.Path(); }
    const fs::path &Usb() const { return m_usb; }

private:
    fs::path Driver(const std::string &bus, const std::string &driver) const
    {
        const fs::path path = Root() / "bus" / bus / "drivers" / driver;
        fs::create_directories(path);
        return path;
    }
    void MakeClassEntry(const std::string &name, const fs::path &device, const std::string &dev,
                        const std::string &type)
    {
        fs::create_directories(m_tty / name);
        fs::create_symlink(device, m_tty / name / "device");
        std::ofstream(m_tty / name / "dev") << dev << '\n';
        if (!type.empty())
            std::ofstream(m_tty / name / "type") << type << '\n';
    }

    TemporaryFolder m_root{"machine-ports"};
    fs::path m_tty = m_root.Path() / "class" / "tty";
    fs::path m_byId = m_root.Path() / "serial" / "by-id";
    fs::path m_usb = m_root.Path() / "usb";
    fs::path m_config = m_root.Path() / "config";
    fs::path m_machineFile = m_root.Path() / "etc-ports";
    ScopedEnvironment m_ttyVariable{"BRANDEL_SYS_TTY_DIR", m_tty.string()};
    ScopedEnvironment m_byIdVariable{"BRANDEL_BY_ID_DIR", m_byId.string()};
    ScopedEnvironment m_usbVariable{"NABREL_DEVICE_DIR", m_usb.string()};
    ScopedEnvironment m_machineVariable{"PRINTER_SETUP_MACHINE_PORTS", m_machineFile.string()};
    ScopedEnvironment m_configVariable{"XDG_CONFIG_HOME", m_config.string()};
    ScopedEnvironment m_linksVariable{"BRANDEL_DEVICE_DIR", std::nullopt};
};

std::string DevNumbers(const std::string &path)
{
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return std::to_string(major(info.st_rdev)) + ":" + std::to_string(minor(info.st_rdev));
}

// One port as a line: COM name, device, driver, by-id link, where the name comes from, presence.
std::vector<std::string> Listed()
{
    std::vector<std::string> lines;
    for (const printer::FoundPort &port : printer::FindMachinePorts()) {
        static const char *const sources[] = {"none", "link", "user", "machine", "classic"};
        lines.push_back(port.spec + " " + port.device + " " + port.driver + " " + port.byId + " " +
                        sources[static_cast<int>(port.source)] + (port.present ? "" : " absent"));
    }
    return lines;
}

TEST(MachinePorts, UartsKeepTheirClassicNamesAndAdaptersWithoutOneAreListedUnassigned)
{
    FakeMachine m;
    PtyPair adapter{PtyPair::Raw{}};
    m.ModernUart("ttyS0");
    m.Tty("ttyS1", "serial8250", "4:65", "0"); // a placeholder: no UART behind it
    m.Tty("ttyS2", "");                        // no driver bound
    m.Tty("ttyUSB0", "ftdi_sio", DevNumbers(adapter.DevicePath()));
    m.Tty("ttyUSB10", "pl2303", "188:10");
    m.Tty("ttyUSB2", "ch341-uart", "188:2");
    m.Tty("ttyACM0", "cdc_acm", "166:0");
    m.Tty("ttyAMA0", "uart-pl011", "204:64");
    m.Tty("tty1", "");
    m.Tty("console", "");
    m.ById("usb-FTDI_FT232R_USB_UART_A10K-if00-port0", adapter.DevicePath());
    std::ofstream(m.Usb() / "lp0").put('\n');

    EXPECT_THAT(Listed(), testing::ElementsAre("COM1 /dev/ttyS0 serial  classic",
                                               " /dev/ttyUSB0 ftdi_sio " +
                                                   m.ByIdPath("usb-FTDI_FT232R_USB_UART_A10K-if00-port0") + " none",
                                               " /dev/ttyUSB2 ch341-uart  none", " /dev/ttyUSB10 pl2303  none",
                                               " /dev/ttyACM0 cdc_acm  none", " /dev/ttyAMA0 uart-pl011  none",
                                               "usb " + (m.Usb() / "lp0").string() + "   none"));
}

// Each COM name once, as the serial library resolves it: the link folder, then the user's file,
// then the machine's, then ttyS.
TEST(MachinePorts, EachComNameIsListedOnceAsTheSerialLibraryResolvesIt)
{
    FakeMachine m;
    PtyPair adapter{PtyPair::Raw{}};
    PtyPair simulated{PtyPair::Raw{}};
    PtyPair modem{PtyPair::Raw{}};
    m.ModernUart("ttyS0");
    m.Tty("ttyUSB0", "ftdi_sio", DevNumbers(adapter.DevicePath()));
    const std::string adapterLink = m.ByIdPath("usb-FTDI_FT232R_USB_UART_A10K-if00-port0");
    m.ById("usb-FTDI_FT232R_USB_UART_A10K-if00-port0", adapter.DevicePath());
    m.ById("usb-Modem_X-if00", modem.DevicePath());
    const std::string gone = m.ByIdPath("usb-Prolific_unplugged-if00-port0");
    m.MachineFile("COM1=" + adapterLink + "\nCOM4=/dev/ttyUSB7\nCOM5=" + gone + "\nbroken\n");
    m.UserFile("COM5=" + m.ByIdPath("usb-Modem_X-if00") + "\nCOM9=/dev/ttyACM3\n");
    const TemporaryFolder links("machine-links");
    fs::create_symlink(simulated.DevicePath(), links.Path() / "COM4");
    fs::create_symlink(simulated.DevicePath(), links.Path() / "notes");
    const ScopedEnvironment linkFolder("BRANDEL_DEVICE_DIR", links.Path().string());

    EXPECT_THAT(Listed(),
                testing::ElementsAre("COM1 /dev/ttyUSB0 ftdi_sio " + adapterLink + " machine",
                                     "COM4 " + simulated.DevicePath() + "   link",
                                     "COM5 " + modem.DevicePath() + "  " + m.ByIdPath("usb-Modem_X-if00") + " user",
                                     "COM9 /dev/ttyACM3   user absent",
                                     // COM1 went to the adapter: the UART has no name left.
                                     " /dev/ttyS0 serial  none"));
}

} // namespace
