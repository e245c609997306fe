// The USB path through libNabrel.so: no printer attached (the device folder is empty, or holds
// no printer), a printer this user may not open, and a printer played on a pseudo-terminal
// standing in for the printer-class device.
#include "UsbConnection.h"
#include "EchoRoundTrip.h"
#include "FakePrinter.h"
#include "PtyPair.h"
#include "TemporaryFolder.h"
#include "UnprivilegedScope.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace printer;

TEST(UsbConnection, NoPrinterAttachedIsAClearErrorNamingWhatWasLookedFor)
{
    const TemporaryFolder devices("usb-devices");
    ::setenv("NABREL_DEVICE_DIR", devices.Path().c_str(), 1);
    const struct {
        UsbPortSpec spec;
        const char *message;
    } cases[] = {
        {UsbPortSpec{}, "usb: no printer is attached by USB"},
        {UsbPortSpec{"R-80"}, "usb:R-80: no R-80 is attached by USB"},
    };
    // Then a device that opens and is no printer: still none attached.
    for (const bool withDevice : {false, true}) {
        if (withDevice)
            std::filesystem::create_symlink("/dev/null", devices.Path() / "lp0");
        for (const auto &c : cases) {
            try {
                UsbConnection connection(c.spec);
                ADD_FAILURE() << "opened " << connection.Describe();
            } catch (const ConnectionError &error) {
                EXPECT_EQ(std::string(error.what()), c.message) << (withDevice ? "with lp0" : "empty folder");
            }
        }
    }
    ::unsetenv("NABREL_DEVICE_DIR");
}

// A printer the user may not open is no missing printer: the device and the group to join. The
// group is the device's own where it lets its members in, else lp.
TEST(UsbConnection, APrinterThisUserMayNotOpenIsPermissionDeniedWithTheGroupToJoin)
{
    if (const std::string why = UnprivilegedScope::Unavailable(); !why.empty())
        GTEST_SKIP() << why;
    const TemporaryFolder devices("usb-devices");
    ASSERT_EQ(::chmod(devices.Path().c_str(), 0755), 0);
    const PtyPair pty(PtyPair::Raw{});
    const std::string lp0 = (devices.Path() / "lp0").string();
    std::filesystem::create_symlink(pty.DevicePath(), lp0);
    std::ofstream(devices.Path() / "lp0.device-id") << "MFG:Test;MDL:ZENTA30H;CMD:ESC/POS;\n";
    ::setenv("NABREL_DEVICE_DIR", devices.Path().c_str(), 1);
    const std::string joinLp = "join the group lp (sudo adduser $USER lp), then log in again";
    const struct {
        const char *deviceGroup;
        mode_t mode;
        UsbPortSpec spec;
        std::string message;
    } cases[] = {
        {"lp", 0660, UsbPortSpec{}, "usb: permission denied on " + lp0 + ": " + joinLp},
        {"uucp", 0660, UsbPortSpec{"ZENTA30H"},
         "usb:ZENTA30H: permission denied on " + lp0 +
             ": join the group uucp (sudo adduser $USER uucp), then log in "
             "again"},
        {"root", 0600, UsbPortSpec{"ZENTA30H"}, "usb:ZENTA30H: permission denied on " + lp0 + ": " + joinLp},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(::chown(pty.DevicePath().c_str(), 0, GroupNamed(c.deviceGroup)), 0);
        ASSERT_EQ(::chmod(pty.DevicePath().c_str(), c.mode), 0);
        const UnprivilegedScope nobody;
        try {
            UsbConnection connection(c.spec);
            ADD_FAILURE() << "opened " << connection.Describe();
        } catch (const ConnectionError &error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
    // The advice holds: a member of the group finds the printer.
    ASSERT_EQ(::chown(pty.DevicePath().c_str(), 0, GroupNamed("lp")), 0);
    ASSERT_EQ(::chmod(pty.DevicePath().c_str(), 0660), 0);
    {
        const UnprivilegedScope member({GroupNamed("lp")});
        EXPECT_NO_THROW(UsbConnection connection(UsbPortSpec{"ZENTA30H"}));
    }
    ::unsetenv("NABREL_DEVICE_DIR");
}

TEST(UsbConnection, EveryByteValueGoesOutAndComesBackUnchanged)
{
    const TemporaryFolder devices("usb-devices");
    const PtyPair pty(PtyPair::Raw{});
    std::filesystem::create_symlink(pty.DevicePath(), devices.Path() / "lp0");
    // The stand-in does not answer the printer-class request; the link reads its ID beside it.
    std::ofstream(devices.Path() / "lp0.device-id") << "MFG:Test;MDL:ZENTA30H;CMD:ESC/POS;\n";
    ::setenv("NABREL_DEVICE_DIR", devices.Path().c_str(), 1);
    {
        const FakePrinter printer(FakePrinter::Script{{}, true}, pty.PrinterFd());
        UsbConnection connection(UsbPortSpec{"ZENTA30H"});
        EXPECT_EQ(EchoRoundTrip(connection, 16), EveryByteValue(16));
    }
    ::unsetenv("NABREL_DEVICE_DIR");
}
