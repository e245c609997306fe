// Every installed command answers --version and --help and exits, as a packager's or a user's
// script calls them: with no display at all, so nothing may wait for a window system first.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <ostream>
#include <string>
#include <sys/wait.h>

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

struct ProcessRun {
    int exitCode = -1;  // -1: ended by a signal (Qt's abort without a display)
    std::string output; // standard output and standard error together
};

ProcessRun RunWithoutDisplay(const std::string &program, const std::string &argument)
{
    ProcessRun run;
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" + program + "' " + argument + " 2>&1 </dev/null";
    FILE *pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr)
        run.output += buffer.data();
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

struct Program {
    const char *name;
    const char *path;
    friend void PrintTo(const Program &program, std::ostream *os) { *os << program.name; }
};

class ProgramAnswers : public ::testing::TestWithParam<Program> {};

TEST_P(ProgramAnswers, VersionIsOneLineOfNameAndProjectVersion)
{
    const ProcessRun run = RunWithoutDisplay(GetParam().path, "--version");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, std::string(GetParam().name) + " " + PROJECT_VERSION_TEXT + "\n");
}

TEST_P(ProgramAnswers, HelpShowsUsageNamingVersion)
{
    const ProcessRun run = RunWithoutDisplay(GetParam().path, "--help");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_THAT(run.output, StartsWith("usage:"));
    EXPECT_THAT(run.output, HasSubstr("--version"));
}

INSTANTIATE_TEST_SUITE_P(Commands, ProgramAnswers,
                         ::testing::Values(Program{"Trevane", TREVANE_PATH}, Program{"lomex-cli", LOMEX_CLI_PATH},
                                           Program{"lomex-dialog", LOMEX_DIALOG_PATH},
                                           Program{"printer-cli", PRINTER_CLI_PATH},
                                           Program{"printer-sim", PRINTER_SIM_PATH}),
                         [](const auto &info) {
                             std::string name = info.param.name;
                             std::erase(name, '-');
                             return name;
                         });

} // namespace
