/*
 * Tests how SerialDevicePath turns a port name such as COM3 into a device path. An entry of that
 * name in the given folder wins, then an assignment file, the user's before the machine's, and
 * last the COM number, which counts from 1 where ttyS counts from 0. A name that fits none of
 * these gives an empty string. The fixture builds a folder of links for the first step, and the
 * last test adds assignment files, passed directly and then named by the environment.
 */
#include "SerialDevicePath.h"
#include "ScopedEnvironment.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

struct PathCase {
    const char *port;
    const char *path;
};

class ComNumber : public testing::TestWithParam<PathCase> {};

// A null folder and empty assignment files leave only the rule for the number.
TEST_P(ComNumber, MapsToTtyS)
{
    EXPECT_EQ(platform::SerialDevicePath(GetParam().port, nullptr, {}), GetParam().path);
}

// COM10 gives ttyS9, so all the digits count. Zero, a leading zero, a sign, trailing characters
// and a number too large for 32 bits are refused, not rounded or cut to something near.
INSTANTIATE_TEST_SUITE_P(SerialDevicePath, ComNumber,
                         testing::Values(PathCase{"COM1", "/dev/ttyS0"}, PathCase{"COM3", "/dev/ttyS2"},
                                         PathCase{"COM10", "/dev/ttyS9"}, PathCase{"COM0", ""}, PathCase{"COM03", ""},
                                         PathCase{"COM", ""}, PathCase{"COMX", ""}, PathCase{"COM3X", ""},
                                         PathCase{"COM-1", ""}, PathCase{"COM99999999999", ""}, PathCase{"LPT1", ""},
                                         PathCase{"", ""}));

class DeviceDir : public testing::Test {
protected:
    void SetUp() override
    {
        char dir[] = "/tmp/brandel-path-XXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        m_dir = dir;
        // A dangling link counts: the entry is what names the device.
        ASSERT_EQ(::symlink("/dev/nothing-here", (m_dir + "/COM3").c_str()), 0);
        // This name has no number, so only the folder's entry can lead to a device.
        ASSERT_EQ(::symlink("/dev/null", (m_dir + "/COMPRINTER").c_str()), 0);
    }
    // Unlinking removes the links and not what they point to, and the folder must be empty for
    // rmdir.
    void TearDown() override
    {
        ::unlink((m_dir + "/COM3").c_str());
        ::unlink((m_dir + "/COMPRINTER").c_str());
        ::rmdir(m_dir.c_str());
    }
    std::string m_dir;
};

TEST_F(DeviceDir, EntryOfThePortNameWinsElseTtyS)
{
    EXPECT_EQ(platform::SerialDevicePath("COM3", m_dir.c_str(), {}), m_dir + "/COM3");
    EXPECT_EQ(platform::SerialDevicePath("COMPRINTER", m_dir.c_str(), {}), m_dir + "/COMPRINTER");
    EXPECT_EQ(platform::SerialDevicePath("COM4", m_dir.c_str(), {}), "/dev/ttyS3");
    // An empty folder name counts as no folder, so the number decides.
    EXPECT_EQ(platform::SerialDevicePath("COM3", "", {}), "/dev/ttyS2");
}

TEST_F(DeviceDir, NameWithSlashNeverLeavesTheFolder)
{
    // Starts with a valid port name, but the slash makes the whole name invalid: neither the
    // folder nor ttyS2 is used.
    EXPECT_EQ(platform::SerialDevicePath("COM3/../COM3", m_dir.c_str(), {}), "");
    EXPECT_EQ(platform::SerialDevicePath("COM/../../etc/passwd", m_dir.c_str(), {}), "");
}

// The folder's entry first (tests and printer-sim), then the assignment files, then the UART.
TEST_F(DeviceDir, AnAssignedNameLeadsToItsDeviceEvenWhenItIsAbsent)
{
    const TemporaryFolder files("com-assign");
    const platform::ComAssignmentFiles assignments{(files.Path() / "machine").string(),
                                                   (files.Path() / "user").string()};
    std::ofstream(assignments.machine) << "COM1=/dev/serial/by-id/usb-unplugged-if00-port0\nCOM3=/dev/ttyUSB0\n"
                                          "COM4=/dev/ttyACM0\n";
    // COM4 stands in both files to show that the user's line wins. The line for COM2 is commented
    // out, so that port keeps its ttyS1.
    std::ofstream(assignments.user) << "COM4=/dev/ttyACM1\n# COM2=/dev/ttyUSB5\n";
    // COM3 is assigned to ttyUSB0 as well, yet the folder's link comes first. COM1 keeps its
    // assigned path although nothing exists there, because falling back could open a different
    // device.
    const struct {
        const char *port;
        std::string path;
    } cases[] = {
        {"COM1", "/dev/serial/by-id/usb-unplugged-if00-port0"}, // absent: no fallback to ttyS0
        {"COM2", "/dev/ttyS1"},
        {"COM3", m_dir + "/COM3"},
        {"COM4", "/dev/ttyACM1"},
        {"COM3/x", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::SerialDevicePath(c.port, m_dir.c_str(), assignments), c.path) << c.port;

    // Without the explicit files, the environment names them.
    const ScopedEnvironment machine(platform::kMachineAssignmentsVariable, assignments.machine);
    // The folder holds a file called "user", which is not where the user's assignments are looked
    // for below XDG_CONFIG_HOME. So the machine's line for COM4 shows through.
    const ScopedEnvironment user("XDG_CONFIG_HOME", files.Path().string());
    EXPECT_EQ(platform::SerialDevicePath("COM1", nullptr), "/dev/serial/by-id/usb-unplugged-if00-port0");
    EXPECT_EQ(platform::SerialDevicePath("COM4", nullptr), "/dev/ttyACM0") << "no user file in that folder";
}

} // namespace
