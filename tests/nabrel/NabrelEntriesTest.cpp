/*
 * Calls the module's entry functions directly, without a substitute for the device-ID reading. Bad
 * pointers, calls with nothing open and a device without an ID must all give 0. The entries take
 * no handle, so the tests share what the module holds open, and each test leaves nothing open.
 */
#include "Nabrel.h"
#include "PtyPair.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace nabrel::test {
namespace {

namespace fs = std::filesystem;

TEST(NabrelEntries, RefuseBadArgumentsAndWorkWithNothingOpen)
{
    EXPECT_EQ(NabrelOpen(nullptr, nullptr), 0);
    const char byte = 0x1B;
    EXPECT_EQ(NabrelWrite(&byte, 1, 1), 0);
    EXPECT_EQ(NabrelWrite(nullptr, 1, 0), 0);
    char buffer[100];
    EXPECT_EQ(NabrelRead(buffer, 99), 0);
    EXPECT_EQ(NabrelRead(nullptr, 99), 0);
    NabrelClose();
    NabrelClose();
}

TEST(NabrelEntries, DeviceThatGivesNoDeviceIdIsNotAPrinter)
{
    // A pseudo-terminal does not answer the device-ID request, so the real
    // reading finds no model on it.
    PtyPair terminal{PtyPair::Raw{}};
    // The process ID keeps test programs that run at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("nabrel-entries-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    fs::create_symlink(terminal.DevicePath(), folder / "lp0");
    ::setenv("NABREL_DEVICE_DIR", folder.c_str(), 1);

    EXPECT_EQ(NabrelOpen(nullptr, "ORVIK-100"), 0);
    EXPECT_EQ(NabrelWrite("x", 1, 0), 0);

    ::unsetenv("NABREL_DEVICE_DIR");
    fs::remove_all(folder);
}

} // namespace
} // namespace nabrel::test
