// A pseudo-terminal whose client was killed keeps that client's exclusive mark:
// a user is told what it is and what to do; root's open clears it.
#include "PortHolder.h"
#include "PtyPair.h"
#include "SerialConnection.h"
#include "UnprivilegedScope.h"

#include <gtest/gtest.h>

#include <sys/ioctl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

using namespace printer;

namespace {

SerialPortSpec Com(const char *name)
{
    SerialPortSpec spec;
    spec.name = name;
    spec.baudRate = 9600;
    return spec;
}

// Gives the text of the ConnectionError, or an empty string when the port opened. The connection
// is a local of the try block, so a port that opened is closed again before the caller goes on.
std::string OpenFailure(const SerialPortSpec &spec)
{
    try {
        SerialConnection connection(spec);
        return {};
    } catch (const ConnectionError &error) {
        return error.what();
    }
}

TEST(LeftMark, UserIsToldOfTheMarkAndRootsOpenClearsIt)
{
    if (const std::string why = UnprivilegedScope::Unavailable(); !why.empty())
        GTEST_SKIP() << why;
    const PtyPair pty("COM7");
    {
        PortHolder killed(PortHolder::Kind::LeftMark, pty.DevicePath());
        ASSERT_TRUE(killed.Holding());
    }
    // Open to all: only the mark may stop the user.
    ASSERT_EQ(::chmod(std::getenv("BRANDEL_DEVICE_DIR"), 0755), 0);
    // With read and write for everyone, a refusal cannot come from the file's permissions.
    ASSERT_EQ(::chmod(pty.DevicePath().c_str(), 0666), 0);
    std::string message;
    {
        // Ends with this block, so the later open runs as root again.
        const UnprivilegedScope nobody;
        message = OpenFailure(Com("COM7"));
    }
    // rfind with position 0 matches only at the start, so 0 means the message begins with this
    // text.
    EXPECT_EQ(message.rfind("COM7:9600,8N1,none: " + pty.DevicePath() +
                                " is marked for exclusive use, and no "
                                "program of this user has it open",
                            0),
              0u)
        << message;
    EXPECT_NE(message.find("open the port once as root"), std::string::npos) << message;

    EXPECT_EQ(OpenFailure(Com("COM7")), "") << "root's open takes a mark nobody holds";
    // Starts at -1, so a call that wrote nothing could not pass for a cleared mark.
    int mark = -1;
    // Asks through the descriptor the pair already has, without another open.
    ASSERT_EQ(::ioctl(pty.TerminalFd(), TIOCGEXCL, &mark), 0);
    EXPECT_EQ(mark, 0) << "and lifts it with its close";
    {
        const UnprivilegedScope nobody;
        EXPECT_EQ(OpenFailure(Com("COM7")), "") << "the user opens it now";
    }
}

} // namespace
