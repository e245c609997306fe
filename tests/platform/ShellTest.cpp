#include "Shell.h"
#include "ScopedWorkingDirectory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = platform::SetShellLauncher([this](const std::vector<std::string> &argv) {
            m_calls.push_back(argv);
            return true;
        });
    }
    void TearDown() override { platform::SetShellLauncher(m_previous); }

    std::vector<std::vector<std::string>> m_calls;

private:
    platform::ShellLauncher m_previous;
};

TEST_F(ShellTest, WebAddressGoesToXdgOpenAsOneArgument)
{
    ASSERT_TRUE(platform::ShellOpen("http://www.example.com/a?b=1;c"));
    ASSERT_EQ(m_calls.size(), 1u);
    EXPECT_EQ(m_calls[0], (std::vector<std::string>{"xdg-open", "http://www.example.com/a?b=1;c"}));
}

TEST_F(ShellTest, FolderIsPassedAsAnAbsolutePath)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "shell-test-MANUALS";
    std::filesystem::create_directories(folder);
    ScopedWorkingDirectory inParent(folder.parent_path());

    const bool opened = platform::ShellOpen("shell-test-MANUALS");

    inParent.Restore();
    std::filesystem::remove(folder);
    ASSERT_TRUE(opened);
    ASSERT_EQ(m_calls.size(), 1u);
    EXPECT_EQ(m_calls[0], (std::vector<std::string>{"xdg-open", folder.string()}));
}

class ShellRefusalTest : public ShellTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(ShellRefusalTest, RefusedTextStartsNothing)
{
    EXPECT_FALSE(platform::ShellOpen(GetParam()));
    EXPECT_TRUE(m_calls.empty());
}

INSTANTIATE_TEST_SUITE_P(Texts, ShellRefusalTest,
                         ::testing::Values("", "192.168.0.10", "ftp://example.com", "javascript:alert(1)", "http://",
                                           "http://exa mple.com", "https://example.com/\n--help", "--help",
                                           "/no/such/folder/anywhere", "$(reboot)", "file:///etc"));
} // namespace

namespace {
// The real opener, found on PATH as the user's would be: a stand-in that writes its arguments
// down, one per line, reaches every byte of the path as it is on disk.
TEST(ShellOpener, ReceivesAFolderNameThatIsNotUtf8ByteForByte)
{
    namespace fs = std::filesystem;
    const fs::path work = fs::temp_directory_path() / ("shell-opener-" + std::to_string(::getpid()));
    const fs::path bin = work / "bin";
    const fs::path record = work / "arguments";
    const fs::path folder = work / std::string("manuals-\xC7\xD1\xB1\xDB-\xFF"); // EUC-KR bytes, then 0xFF
    fs::create_directories(bin);
    fs::create_directories(folder);
    {
        std::ofstream script(bin / "xdg-open");
        script << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << record.string() << ".part'\nmv '" << record.string()
               << ".part' '" << record.string() << "'\n";
    }
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const std::string previousPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin.string() + ":" + previousPath).c_str(), 1);

    const bool started = platform::ShellOpen(folder.string());

    ::setenv("PATH", previousPath.c_str(), 1);
    std::string recorded;
    for (int tries = 0; tries < 500 && !fs::exists(record); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    {
        std::ifstream in(record, std::ios::binary);
        recorded.assign(std::istreambuf_iterator<char>(in), {});
    }
    fs::remove_all(work);
    ASSERT_TRUE(started);
    EXPECT_EQ(recorded, folder.string() + "\n");
}
} // namespace
