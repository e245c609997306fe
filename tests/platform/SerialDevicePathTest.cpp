#include "SerialDevicePath.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

struct PathCase {
    const char *port;
    const char *path;
};

class ComNumber : public testing::TestWithParam<PathCase> {};

TEST_P(ComNumber, MapsToTtyS)
{
    EXPECT_EQ(platform::SerialDevicePath(GetParam().port, nullptr), GetParam().path);
}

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
        ASSERT_EQ(::symlink("/dev/null", (m_dir + "/COMPRINTER").c_str()), 0);
    }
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
    EXPECT_EQ(platform::SerialDevicePath("COM3", m_dir.c_str()), m_dir + "/COM3");
    EXPECT_EQ(platform::SerialDevicePath("COMPRINTER", m_dir.c_str()), m_dir + "/COMPRINTER");
    EXPECT_EQ(platform::SerialDevicePath("COM4", m_dir.c_str()), "/dev/ttyS3");
    EXPECT_EQ(platform::SerialDevicePath("COM3", ""), "/dev/ttyS2");
}

TEST_F(DeviceDir, NameWithSlashNeverLeavesTheFolder)
{
    EXPECT_EQ(platform::SerialDevicePath("COM3/../COM3", m_dir.c_str()), "");
    EXPECT_EQ(platform::SerialDevicePath("COM/../../etc/passwd", m_dir.c_str()), "");
}

} // namespace
