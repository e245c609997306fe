/*
 * Tests which texts ShellOpen passes to xdg-open and in what form. ShellTest puts in a launcher
 * that records the argument list and starts nothing, so the exact arguments can be compared.
 * ShellOpener keeps the real launcher and puts a script called xdg-open first on PATH, to see what
 * reaches another process. A web address, or an existing file or folder made absolute, goes out as
 * one argument. The other texts tried here return false and launch nothing.
 */
#include "Shell.h"
#include "ScopedWorkingDirectory.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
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
        // The launcher is shared by the whole process, so the previous one is kept for TearDown.
        // The lambda holds this fixture's address and must not stay installed after the fixture is
        // gone.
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
    // The characters ?, = and ; mean something to a shell; they must arrive unchanged within a
    // single argument.
    ASSERT_TRUE(platform::ShellOpen("http://www.example.com/a?b=1;c"));
    ASSERT_EQ(m_calls.size(), 1u);
    EXPECT_EQ(m_calls[0], (std::vector<std::string>{"xdg-open", "http://www.example.com/a?b=1;c"}));
}

TEST_F(ShellTest, FolderIsPassedAsAnAbsolutePath)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "shell-test-MANUALS";
    std::filesystem::create_directories(folder);
    // The relative name below is resolved against the working directory, which belongs to the
    // whole process and is therefore put back soon after the call.
    ScopedWorkingDirectory inParent(folder.parent_path());

    // The result is kept and checked only after the clean-up, because a failing ASSERT returns at
    // once and would leave the folder behind.
    const bool opened = platform::ShellOpen("shell-test-MANUALS");

    inParent.Restore();
    std::filesystem::remove(folder);
    ASSERT_TRUE(opened);
    ASSERT_EQ(m_calls.size(), 1u);
    EXPECT_EQ(m_calls[0], (std::vector<std::string>{"xdg-open", folder.string()}));
}

// Local targets, made in a scratch folder and named relative to it: what exists as a folder or a
// regular file (through a link too) goes to the opener as one absolute argument, bytes and all;
// anything else starts nothing.
struct LocalTarget {
    const char *what;
    std::string name;
    // Says what the test creates under the name before it calls ShellOpen; Missing creates
    // nothing.
    enum Kind { File, Folder, Fifo, LinkToFile, DanglingLink, Missing } kind;
    bool opened;
};

class ShellLocalTargetTest : public ShellTest, public ::testing::WithParamInterface<LocalTarget> {};

TEST_P(ShellLocalTargetTest, ExistingFileOrFolderIsPassedWholeAndAnythingElseIsRefused)
{
    const LocalTarget &target = GetParam();
    const TemporaryFolder scratch("shell-target");
    // The absolute form of the name, and so the argument that is expected later.
    const std::filesystem::path path = scratch.Path() / target.name;
    switch (target.kind) {
    case LocalTarget::File:
        std::ofstream(path) << "<!DOCTYPE html>\n";
        break;
    case LocalTarget::Folder:
        std::filesystem::create_directory(path);
        break;
    case LocalTarget::Fifo:
        // A pipe exists but is no regular file, and a program that opened it to read would wait
        // for a writer.
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        break;
    case LocalTarget::LinkToFile:
        // The link gets the tested name and the page another one. The expected argument is the
        // link's own path, not the path it leads to.
        std::ofstream(scratch.Path() / "real.html") << "x";
        std::filesystem::create_symlink(scratch.Path() / "real.html", path);
        break;
    case LocalTarget::DanglingLink:
        std::filesystem::create_symlink(scratch.Path() / "gone.html", path);
        break;
    case LocalTarget::Missing:
        break;
    }
    ScopedWorkingDirectory inScratch(scratch.Path());

    // Only the bare name is passed. For "--help" this matters most: once made absolute it begins
    // with a slash, and the opener cannot take it for an option.
    const bool opened = platform::ShellOpen(target.name);

    inScratch.Restore();
    EXPECT_EQ(opened, target.opened) << target.what;
    if (target.opened)
        EXPECT_EQ(m_calls, (std::vector<std::vector<std::string>>{{"xdg-open", path.string()}})) << target.what;
    else
        EXPECT_TRUE(m_calls.empty()) << target.what;
}

// The same name appears with different outcomes: index.html and link.html are opened or refused by
// what lies on disk and not by how they are spelled.
INSTANTIATE_TEST_SUITE_P(
    Targets, ShellLocalTargetTest,
    ::testing::Values(LocalTarget{"a page", "index.html", LocalTarget::File, true},
                      LocalTarget{"a folder", "MANUALS", LocalTarget::Folder, true},
                      LocalTarget{"a file read as an option", "--help", LocalTarget::File, true},
                      LocalTarget{"shell syntax", "a $(touch x); b `id` 'c\" & d|e.html", LocalTarget::File, true},
                      LocalTarget{"not UTF-8", "\xC7\xD1\xB1\xDB-\xFF.html", LocalTarget::File, true},
                      LocalTarget{"a link to a page", "link.html", LocalTarget::LinkToFile, true},
                      LocalTarget{"a missing page", "index.html", LocalTarget::Missing, false},
                      LocalTarget{"a link to nothing", "link.html", LocalTarget::DanglingLink, false},
                      LocalTarget{"a pipe", "pipe.html", LocalTarget::Fifo, false}));

TEST_F(ShellTest, DeviceIsRefused)
{
    // The path exists, so existence alone is not enough: a character device is neither a folder
    // nor a regular file.
    EXPECT_EQ(platform::ClassifyShellTarget("/dev/null"), platform::ShellTarget::Refused);
    EXPECT_FALSE(platform::ShellOpen("/dev/null"));
    EXPECT_TRUE(m_calls.empty());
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
class ShellOpener : public ::testing::Test {
protected:
    // Opens `target` through a stand-in xdg-open; returns whether it started and fills `recorded`
    // with the arguments it received.
    bool OpenAndRecord(const std::filesystem::path &target, std::string &recorded)
    {
        namespace fs = std::filesystem;
        const fs::path bin = m_work / "bin";
        const fs::path record = m_work / "arguments";
        fs::create_directories(bin);
        {
            // The block closes the script before it is started, since Linux refuses to run a file
            // that is still open for writing.
            std::ofstream script(bin / "xdg-open");
            // The arguments go to a ".part" file that is then renamed, so once the record exists
            // it is complete. The wait below relies on this.
            script << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << record.string() << ".part'\nmv '" << record.string()
                   << ".part' '" << record.string() << "'\n";
        }
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        // Copied into a string, because setenv may invalidate the text that getenv points to.
        const std::string previousPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        ::setenv("PATH", (bin.string() + ":" + previousPath).c_str(), 1);

        const bool started = platform::ShellOpen(target.string());

        ::setenv("PATH", previousPath.c_str(), 1);
        // A true result only says that the script was started; it may still be running. The wait
        // ends when the record appears, or after 500 * 10 ms = 5 seconds.
        for (int tries = 0; tries < 500 && !fs::exists(record); ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // If the record never came, the stream does not open and recorded becomes empty, which
        // fails the caller's comparison.
        std::ifstream in(record, std::ios::binary);
        recorded.assign(std::istreambuf_iterator<char>(in), {});
        return started;
    }

    // The process id keeps test processes that run at the same time out of each other's folder.
    const std::filesystem::path m_work =
        std::filesystem::temp_directory_path() / ("shell-opener-" + std::to_string(::getpid()));
    // remove_all does not fail when the folder was never made.
    void TearDown() override { std::filesystem::remove_all(m_work); }
};

TEST_F(ShellOpener, ReceivesAFolderNameThatIsNotUtf8ByteForByte)
{
    // These bytes are no valid UTF-8, so a conversion to Unicode text and back anywhere on the way
    // would change them.
    const std::filesystem::path folder = m_work / std::string("manuals-\xC7\xD1\xB1\xDB-\xFF"); // EUC-KR, 0xFF
    std::filesystem::create_directories(folder);
    std::string recorded;
    ASSERT_TRUE(OpenAndRecord(folder, recorded));
    // The script writes one line per argument, so a single line also proves that the path was not
    // split or joined by others.
    EXPECT_EQ(recorded, folder.string() + "\n");
}

// No shell reads the name on the way: its syntax stays text and runs nothing.
TEST_F(ShellOpener, ReceivesAFileNameWithShellSyntaxAsText)
{
    // The spaces would split an unquoted name, and each of the three shell forms would create a
    // file called "ran" if it were executed.
    const std::filesystem::path file = m_work / "a $(touch ran) `touch ran`; touch ran.html";
    std::filesystem::create_directories(m_work);
    std::ofstream(file) << "<!DOCTYPE html>\n";
    std::string recorded;
    ASSERT_TRUE(OpenAndRecord(file, recorded));
    EXPECT_EQ(recorded, file.string() + "\n");
    // Looks both beside the page and in the test's working directory, the two likely places for a
    // file from a command that did run.
    EXPECT_FALSE(std::filesystem::exists(m_work / "ran"));
    EXPECT_FALSE(std::filesystem::exists("ran"));
}
} // namespace
