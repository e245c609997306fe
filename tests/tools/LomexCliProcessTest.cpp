// Runs the built lomex-cli. Nothing here sends a datagram: wrong usage stops
// before any socket exists, and the refused question runs in a network
// namespace of its own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

using ::testing::HasSubstr;

struct ProcessRun {
    int exitCode = -1;
    std::string output; // standard output and standard error together
};

ProcessRun RunShell(const std::string &command)
{
    ProcessRun run;
    FILE *pipe = ::popen((command + " 2>&1 </dev/null").c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        run.output += buffer.data();
    }
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

const std::string kCli = LOMEX_CLI_PATH;

TEST(LomexCli, WrongUsageExitsWithTwoAndNamesTheArgument)
{
    const ProcessRun run = RunShell(kCli + " set --mac 00:1A:2B:3C:4D:5E --ip 10.0.0.300 --subnet 255.255.255.0"
                                           " --gateway 10.0.0.1 --port 9100");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_THAT(run.output, HasSubstr("--ip '10.0.0.300'"));
    EXPECT_THAT(run.output, HasSubstr("usage:"));
}

TEST(LomexCli, HelpExitsWithZero)
{
    const ProcessRun run = RunShell(kCli + " set --help");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_THAT(run.output, HasSubstr("--yes"));
}

// In a network namespace of its own, so nothing reaches the host's network: without an interface the
// change fails before its question; with one, no terminal and no --yes refuse it. Nothing is sent.
TEST(LomexCli, ChangeWithoutInterfaceOrWithoutYesIsRefused)
{
    if (RunShell("unshare --net true").exitCode != 0) {
        GTEST_SKIP() << "cannot make a network namespace (needs root): the change would run on the host's network";
    }
    const std::string set = kCli + " set --mac 00:1A:2B:3C:4D:5E --ip 10.0.0.5 --subnet 255.255.255.0"
                                   " --gateway 10.0.0.1 --port 9100";
    const ProcessRun alone = RunShell("LANG=C unshare --net " + set);
    EXPECT_EQ(alone.exitCode, 1);
    EXPECT_THAT(alone.output, HasSubstr("No network interface is up with an IPv4 address that can broadcast"));
    EXPECT_THAT(alone.output, HasSubstr("Nothing was sent."));

    const ProcessRun unasked = RunShell("LANG=C unshare --net sh -c 'ip link add d0 type veth peer name d1 && ip link "
                                        "set d0 up && ip link set d1 up && "
                                        "ip address add 10.0.0.2/24 dev d0 && exec " +
                                        set + "' </dev/null");
    EXPECT_EQ(unasked.exitCode, 1);
    EXPECT_THAT(unasked.output, HasSubstr("--yes"));
    EXPECT_THAT(unasked.output, ::testing::Not(HasSubstr("Update Complete")));
}

} // namespace
