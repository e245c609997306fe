// The library in host programs as third parties write them, to the end of their process.
#include "Brandel.h"

#include "PtyPair.h"
#include "TestWindow.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

// A host program on COM3 plays its part in `rounds` conversations: it says "ready", the printer
// sends "ping", the host answers "pong". Its exit status, or -1 when a round went wrong.
int Converse(PtyPair &pty, const char *program, const char *mode, int rounds, std::string &errors)
{
    int out[2];
    int err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
        return -1;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        // Where a dlopen by name finds the library. The program's own run path would do, but under
        // AddressSanitizer dlopen is called from the sanitizer's runtime, whose run path is not ours.
        ::setenv("LD_LIBRARY_PATH", BRANDEL_LIBRARY_DIR, 1);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        ::execl(program, program, mode, "COM3", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    bool conversed = true;
    for (int round = 0; round < rounds && conversed; ++round) {
        char said[6] = {};
        pollfd in{out[0], POLLIN, 0};
        conversed =
            ::poll(&in, 1, 10000) == 1 && ::read(out[0], said, sizeof said) == 6 && std::string(said, 6) == "ready\n";
        if (conversed) {
            pty.Send("ping");
            conversed = pty.Receive(4) == "pong";
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    char buffer[512];
    for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;) {
        errors.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    ::close(err[0]);
    if (!conversed) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A program ported from Windows has SendMessageA of its own: the library's messages must still
// reach the window's procedure, and the host's function must never be called by the libraries.
TEST(BrandelHost, HostsOwnWin32NamesTakeNothingFromTheLibraries)
{
    PtyPair pty("COM3");
    pty.ReleaseTerminal();
    std::string errors;
    EXPECT_EQ(Converse(pty, BRANDEL_HOST, "names", 1, errors), 0) << errors;
}

// Unloaded with dlclose, the library stays, on purpose: its threads may still be ending. Loaded
// again, it works as before, and the process ends cleanly.
TEST(BrandelHost, DlcloseLeavesTheLibraryLoadedAndASecondLoadWorks)
{
    PtyPair pty("COM3");
    pty.ReleaseTerminal();
    std::string errors;
    EXPECT_EQ(Converse(pty, BRANDEL_DLOPEN_HOST, "dlclose", 2, errors), 0) << errors;
}

// A short read leaves the rest of what it moved out of the receive queue; a close keeps it for
// the next open, whose first reads hand it out before anything newer.
TEST(BrandelHost, BytesAShortReadLeftAreHandedOutAfterTheNextOpen)
{
    PtyPair pty("COM3");
    ASSERT_EQ(DLLfunc_Serial_OPEN(nullptr, "COM3", 9600, 8), 1);
    const std::string sent = Pattern(25);
    pty.Send(sent);
    char first[10];
    std::string got;
    for (int tries = 0; tries < 200 && DLLfunc_Serial_ReadData(nullptr, 0) >= 0 && got.empty(); ++tries) {
        const int n = DLLfunc_Serial_ReadData(first, sizeof first);
        ASSERT_GE(n, 0);
        got.assign(first, static_cast<std::size_t>(n));
        if (got.empty()) {
            ::usleep(10000);
        }
    }
    ASSERT_EQ(got, sent.substr(0, got.size()));
    // Everything has come in before the close: the rest is in the queues, not the driver.
    ASSERT_EQ(DLLfunc_Serial_ReadData(nullptr, 0), 0);
    ::usleep(100000);
    DLLfunc_Serial_Close();

    ASSERT_EQ(DLLfunc_Serial_OPEN(nullptr, "COM3", 9600, 8), 1);
    pty.Send("new");
    const std::string rest = PollReads(sent.size() - got.size() + 3);
    DLLfunc_Serial_Close();
    EXPECT_EQ(got + rest, sent + "new");
}

} // namespace
