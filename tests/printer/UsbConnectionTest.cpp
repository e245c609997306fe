// The USB path through libNabrel.so, with no printer attached: the device folder is empty.
#include "UsbConnection.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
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
