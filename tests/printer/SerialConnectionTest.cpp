// The serial path: libBrandel.so opens a pseudo-terminal whose other side plays the printer.
#include "SerialConnection.h"
#include "EchoRoundTrip.h"
#include "FakePrinter.h"
#include "PortHolder.h"
#include "PrinterQueries.h"
#include "PtyPair.h"
#include "TemporaryFolder.h"
#include "UnprivilegedScope.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/ioctl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace printer;
using namespace std::chrono_literals;
using namespace std::string_literals;

namespace {

SerialPortSpec Com(const char *name)
{
    // Only name and speed are set. The other settings keep their defaults, which the messages
    // below show as "8N1,none".
    SerialPortSpec spec;
    spec.name = name;
    spec.baudRate = 115200;
    return spec;
}

// What the user is told when the port does not open; empty, and a failure, when it opened.
std::string OpenFailure(const SerialPortSpec &spec)
{
    // The constructor does the opening, so an unwanted success is closed again on leaving the
    // block. The empty text returned then also fails the caller's comparison.
    try {
        SerialConnection connection(spec);
        ADD_FAILURE() << spec.name << " opened";
        return {};
    } catch (const ConnectionError &error) {
        return error.what();
    }
}

// The folder of COM links that PtyPair made.
std::filesystem::path ComLinks()
{
    // Call this only while a PtyPair exists: with the variable unset, getenv gives null, and a
    // path must not be built from that.
    return std::getenv("BRANDEL_DEVICE_DIR");
}

} // namespace

TEST(SerialConnection, AsksStatusAndIdentityThroughTheSerialLibrary)
{
    const PtyPair pty("COM7");
    // The script is played on the printer's side of the pseudo-terminal instead of a TCP port. The
    // pair is declared first so that it outlives both the printer and the connection using it.
    const FakePrinter printer(FakePrinter::Script{{{{0x10, 0x04, 1}, "\x12"},
                                                   {{0x10, 0x04, 2}, "\x16"},
                                                   {{0x10, 0x04, 3}, "\x12"},
                                                   {{0x10, 0x04, 4}, "\x12"},
                                                   {{0x1D, 'I', 0x43}, "_R-80\0"s}}},
                              pty.PrinterFd());
    SerialConnection connection(Com("COM7"));
    EXPECT_EQ(connection.Describe(), "COM7:115200,8N1,none");
    // Online or offline comes from the first answer alone. That is 0x12 here, so the open cover
    // reported by the second answer is added to "online" and does not turn it into "offline".
    EXPECT_EQ(escpos::DescribeStatus(QueryStatus(connection, 500ms)), "online: cover open");
    EXPECT_EQ(QueryIdentity(connection, 500ms).model, "R-80");
}

TEST(SerialConnection, EveryByteValueGoesOutAndComesBackUnchanged)
{
    const PtyPair pty("COM7");
    const FakePrinter printer(FakePrinter::Script{{}, true}, pty.PrinterFd());
    SerialConnection connection(Com("COM7"));
    // A terminal left in its usual mode would change some of these bytes, such as carriage return
    // into line feed, or act on them as control characters. The full range comes back only if the
    // line is raw in both directions.
    EXPECT_EQ(EchoRoundTrip(connection, 16), EveryByteValue(16));
}

TEST(SerialConnection, APortThatCannotBeOpenedIsAClearErrorAndLeavesTheLibraryFree)
{
    const PtyPair pty("COM7");
    try {
        SerialConnection missing(Com("COM8"));
        ADD_FAILURE() << "COM8 does not exist";
    } catch (const ConnectionError &error) {
        // Position 0 means that the message starts with the port and its settings. The reason
        // after them is left open here.
        EXPECT_EQ(std::string(error.what()).find("COM8:115200,8N1,none: "), 0u) << error.what();
    }
    // The failed open left nothing behind: the next one works.
    const FakePrinter printer(FakePrinter::Script{{}, true}, pty.PrinterFd());
    SerialConnection connection(Com("COM7"));
    // 0x13 is XOFF, which software flow control would swallow instead of passing on, so its return
    // also shows that flow control is off.
    const std::uint8_t byte = 0x13;
    connection.Send({&byte, 1}, platform::posix::Clock::now() + 1s);
    // Starts at a value other than the one sent, so an untouched buffer can't pass for the echo.
    std::uint8_t back = 0;
    EXPECT_EQ(connection.Receive({&back, 1}, platform::posix::Clock::now() + 5s), 1u);
    EXPECT_EQ(back, 0x13);
}

// Each reason a port does not open has its own sentence, so the user knows what to do about it.
TEST(SerialConnectionRefused, AMissingDeviceOrAFileThatIsNoPortIsNoSuchPort)
{
    // COM7 is not opened in this test; the pair is needed for the folder into which the two extra
    // links go.
    const PtyPair pty("COM7");
    const TemporaryFolder elsewhere("not-a-port");
    const std::filesystem::path missing = elsewhere.Path() / "ttyUSB9";
    const std::filesystem::path notes = elsewhere.Path() / "notes";
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the port is tried.
    std::ofstream(notes) << "not a device\n";
    // A link may point to something that doesn't exist. The messages must name the link's target,
    // as that is what the user has to look for.
    std::filesystem::create_symlink(missing, ComLinks() / "COM5");
    std::filesystem::create_symlink(notes, ComLinks() / "COM6");
    const struct {
        const char *port;
        std::string message;
    } cases[] = {
        {"COM5", "COM5:115200,8N1,none: no such port (" + missing.string() + " does not exist)"},
        {"COM6", "COM6:115200,8N1,none: no such port (" + notes.string() + " is not a serial device)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OpenFailure(Com(c.port)), c.message);
}

TEST(SerialConnectionRefused, SettingsTheDeviceRefusesAreSaidToBeTheReason)
{
    const PtyPair pty("COM7");
    SerialPortSpec spec = Com("COM7");
    // The device itself can be opened, so the message has to blame the settings and not report a
    // missing or busy port.
    spec.baudRate = 0;
    EXPECT_EQ(OpenFailure(spec), "COM7:0,8N1,none: " + pty.DevicePath() + " opens but refuses these line settings");
}

class SerialPortHeld : public testing::TestWithParam<PortHolder::Kind> {};

TEST_P(SerialPortHeld, NamesTheDeviceAndTheHolderWhereItCanBeTold)
{
    const PtyPair pty("COM7");
    // Declared before the holder, which is given its path and so ends first.
    const LockFileOf lockFile(pty.DevicePath());
    PortHolder holder(GetParam(), pty.DevicePath(), lockFile.Path());
    // Without a real holder the port would simply open, and the checks below would fail for a
    // misleading reason.
    ASSERT_TRUE(holder.Holding());
    const std::string message = OpenFailure(Com("COM7"));
    const std::string held = "COM7:115200,8N1,none: " + pty.DevicePath() + " is held by another program";
    EXPECT_THAT(message, testing::StartsWith(held));
    // The bracket must close the message and name the holder's own process, as in " (name, process
    // 4321)". The name may hold neither a space nor a comma.
    EXPECT_THAT(message, testing::ContainsRegex(" \\([^ ,]+, process " + std::to_string(holder.Pid()) + "\\)$"));
}

// LeftMark is not in the list because its program has already ended and there is no process to
// name; it has a test of its own below. The names from the lambda become part of the test names.
INSTANTIATE_TEST_SUITE_P(SerialConnectionRefused, SerialPortHeld,
                         testing::Values(PortHolder::Kind::Open, PortHolder::Kind::ExclusiveMark,
                                         PortHolder::Kind::LockFile, PortHolder::Kind::Flock),
                         [](const testing::TestParamInfo<PortHolder::Kind> &info) { return KindName(info.param); });

// A pseudo-terminal whose client was killed keeps that client's exclusive mark: a user is told
// what it is and what to do; root's open clears it.
TEST(SerialConnectionRefused, AMarkLeftByAnEndedProgramIsExplainedAndRootsOpenClearsIt)
{
    // A non-empty reason means that the test can't switch to an ordinary user here, so it is
    // skipped and not failed.
    if (const std::string why = UnprivilegedScope::Unavailable(); !why.empty())
        GTEST_SKIP() << why;
    const PtyPair pty("COM7");
    {
        // The inner scope ends the holder before the port is tried, so that only its mark is left.
        PortHolder killed(PortHolder::Kind::LeftMark, pty.DevicePath());
        ASSERT_TRUE(killed.Holding());
    }
    // Open to all: only the mark may stop the user.
    ASSERT_EQ(::chmod(ComLinks().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(pty.DevicePath().c_str(), 0666), 0);
    std::string message;
    {
        // Only the open runs as the ordinary user; the scope closes before the checks and before
        // root's turn.
        const UnprivilegedScope nobody;
        message = OpenFailure(Com("COM7"));
    }
    EXPECT_THAT(message, testing::StartsWith("COM7:115200,8N1,none: " + pty.DevicePath() +
                                             " is marked for exclusive use, and no program of this user has it open"));
    EXPECT_THAT(message, testing::HasSubstr("open the port once as root"));

    {
        // Opened and closed at once. The mark has to be read after the close, because the close is
        // what lifts it.
        const SerialConnection root(Com("COM7"));
    }
    // Begins at -1 so that a 0 can only have come from the ioctl. The query uses a descriptor that
    // is already open, so it needs no new open that could disturb the mark.
    int mark = -1;
    ASSERT_EQ(::ioctl(pty.TerminalFd(), TIOCGEXCL, &mark), 0);
    EXPECT_EQ(mark, 0) << "root's open takes a mark nobody holds and lifts it with its close";
    const UnprivilegedScope nobody;
    EXPECT_NO_THROW(SerialConnection{Com("COM7")}) << "the user opens it now";
}

// One way to be refused: who owns the device, what its mode allows, and the advice expected after
// the device's path in the message.
struct DeniedCase {
    const char *name;
    const char *deviceGroup;
    mode_t mode;
    bool inDialout; // the user's session has the group dialout
    const char *advice;
};

// GoogleTest finds this overload by the argument's type and prints the name; without it a failing
// case would be shown as raw bytes.
void PrintTo(const DeniedCase &c, std::ostream *out)
{
    *out << c.name;
}

class SerialPortDenied : public testing::TestWithParam<DeniedCase> {};

// A user outside the device's group: the device, the group to join and how. The group is the
// device's own where it lets its members in, else dialout.
TEST_P(SerialPortDenied, SaysPermissionDeniedAndWhichGroupOpensIt)
{
    if (const std::string why = UnprivilegedScope::Unavailable(); !why.empty())
        GTEST_SKIP() << why;
    const DeniedCase &c = GetParam();
    const PtyPair pty("COM7");
    // The user must reach the link, and only the device itself may stop them.
    ASSERT_EQ(::chmod(ComLinks().c_str(), 0755), 0);
    // Root stays the owner, so the test user gets in only through the group's bits or those for
    // others, and no mode in the table grants others anything.
    ASSERT_EQ(::chown(pty.DevicePath().c_str(), 0, GroupNamed(c.deviceGroup)), 0);
    ASSERT_EQ(::chmod(pty.DevicePath().c_str(), c.mode), 0);
    std::string message;
    {
        // Both branches spell out the vector type because the conditional operator can't take bare
        // braced lists. The empty list is a session without extra groups.
        const UnprivilegedScope nobody(c.inDialout ? std::vector<gid_t>{GroupNamed("dialout")} : std::vector<gid_t>{});
        message = OpenFailure(Com("COM7"));
    }
    EXPECT_EQ(message, "COM7:115200,8N1,none: permission denied on " + pty.DevicePath() + ": " + c.advice);
}

// Mode 0660 with group uucp leads to uucp, but 0600 gives that group nothing, so the advice falls
// back to dialout. Group root is never suggested, even at 0660. A user already in dialout is sent
// to the administrator, since joining it again would not help. The names become test names, so
// they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    SerialConnectionRefused, SerialPortDenied,
    testing::Values(DeniedCase{"deviceOfDialout", "dialout", 0660, false,
                               "join the group dialout (sudo adduser $USER dialout), then log in again"},
                    DeniedCase{"deviceOfUucp", "uucp", 0660, false,
                               "join the group uucp (sudo adduser $USER uucp), then log in again"},
                    DeniedCase{"groupWithoutAccess", "uucp", 0600, false,
                               "join the group dialout (sudo adduser $USER dialout), then log in again"},
                    DeniedCase{"rootOnly", "root", 0660, false,
                               "join the group dialout (sudo adduser $USER dialout), then log in again"},
                    DeniedCase{
                        "memberOfDialoutAndStillRefused", "root", 0600, true,
                        "members of the group dialout may not open it either: ask the administrator for access"}),
    [](const testing::TestParamInfo<DeniedCase> &info) { return std::string(info.param.name); });

// The advice holds: once in the group, the same user opens the port.
TEST(SerialConnectionRefused, AMemberOfTheDevicesGroupOpensIt)
{
    if (const std::string why = UnprivilegedScope::Unavailable(); !why.empty())
        GTEST_SKIP() << why;
    const PtyPair pty("COM7");
    ASSERT_EQ(::chmod(ComLinks().c_str(), 0755), 0);
    ASSERT_EQ(::chown(pty.DevicePath().c_str(), 0, GroupNamed("dialout")), 0);
    ASSERT_EQ(::chmod(pty.DevicePath().c_str(), 0660), 0);
    // Group and mode are those of the deviceOfDialout case above, which is refused. The user's
    // membership is the one difference, so it must be what opens the port.
    const UnprivilegedScope member({GroupNamed("dialout")});
    EXPECT_NO_THROW(SerialConnection connection(Com("COM7")));
}
