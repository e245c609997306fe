// The USB path through libNabrel.so: no printer attached (the device folder is empty), and a
// printer played on a pseudo-terminal standing in for the printer-class device.
#include "UsbConnection.h"
#include "EchoRoundTrip.h"
#include "FakePrinter.h"
#include "PtyPair.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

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
    for (const auto &c : cases) {
        try {
            UsbConnection connection(c.spec);
            ADD_FAILURE() << "opened " << connection.Describe();
        } catch (const ConnectionError &error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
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
