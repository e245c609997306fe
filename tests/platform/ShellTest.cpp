#include "Shell.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = SetShellLauncher([this](const std::vector<std::string> &argv) {
            m_calls.push_back(argv);
            return true;
        });
    }
    void TearDown() override { SetShellLauncher(m_previous); }

    std::vector<std::vector<std::string>> m_calls;

private:
    ShellLauncher m_previous;
};

TEST_F(ShellTest, WebAddressGoesToXdgOpenAsOneArgument)
{
    ASSERT_TRUE(ShellOpen("http://www.example.com/a?b=1;c"));
    ASSERT_EQ(m_calls.size(), 1u);
    EXPECT_EQ(m_calls[0], (std::vector<std::string>{"xdg-open", "http://www.example.com/a?b=1;c"}));
}

TEST_F(ShellTest, FolderIsPassedAsAnAbsolutePath)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "shell-test-MANUALS";
    std::filesystem::create_directories(folder);
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.parent_path());

    const bool opened = ShellOpen("shell-test-MANUALS");

    std::filesystem::current_path(previous);
    std::filesystem::remove(folder);
    ASSERT_TRUE(opened);
    ASSERT_EQ(m_calls.size(), 1u);
    EXPECT_EQ(m_calls[0], (std::vector<std::string>{"xdg-open", folder.string()}));
}

class ShellRefusalTest : public ShellTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(ShellRefusalTest, RefusedTextStartsNothing)
{
    EXPECT_FALSE(ShellOpen(GetParam()));
    EXPECT_TRUE(m_calls.empty());
}

INSTANTIATE_TEST_SUITE_P(Texts, ShellRefusalTest,
                         ::testing::Values("", "192.168.0.10", "ftp://example.com", "javascript:alert(1)", "http://",
                                           "http://exa mple.com", "https://example.com/\n--help", "--help",
                                           "/no/such/folder/anywhere", "$(reboot)", "file:///etc"));
} // namespace
