// The COM assignment files: how a line reads, which file wins, and how a change keeps every other
// byte of the file.
#include "ComAssignments.h"
#include "ComAssignmentEdit.h"
#include "PtyPair.h"
#include "ScopedEnvironment.h"
#include "TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using platform::ComAssignment;
using platform::IgnoredLine;

// Reads in binary, so carriage returns and a missing last line end reach the comparison as they
// are. A file that cannot be opened reads as empty text, so a comparison with "" does not show
// that the file exists.
std::string ReadText(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces the whole file. The unnamed stream is destroyed at the end of the statement, which
// flushes and closes it, so the code under test can open the file at once. The folder has to exist
// already, since a stream creates none.
void WriteText(const fs::path &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

namespace platform {
// The comparisons and printers for these types stand in their own namespace because the matchers
// look them up through the argument's type. In the unnamed namespace above, the templates of the
// test library would not find them.
bool operator==(const ComAssignment &a, const ComAssignment &b)
{
    return a.name == b.name && a.device == b.device;
}
bool operator==(const IgnoredLine &a, const IgnoredLine &b)
{
    return a.line == b.line && a.why == b.why;
}
// Gives a failed list comparison readable entries, such as "5: expected COMn=DEVICE", in place of
// a dump of the object's bytes.
void PrintTo(const IgnoredLine &line, std::ostream *out)
{
    *out << line.line << ": " << line.why;
}
void PrintTo(const ComAssignment &assignment, std::ostream *out)
{
    *out << assignment.name << "=" << assignment.device;
}
} // namespace platform

namespace {

TEST(ComAssignmentFile, EachLineAssignsOneNameOrIsIgnoredWithItsNumberAndWhy)
{
    // One text holds the good and the bad lines, so it also shows that a refused line does not
    // stop the reading. The last line has no line end and must still count.
    const platform::ComAssignmentList list =
        platform::ParseComAssignments("# adapters of the shop\n"
                                      "\n"
                                      "COM5=/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K-if00-port0\n"
                                      "  COM12 = /dev/ttyACM0 \r\n"
                                      "COM3 /dev/ttyUSB0\n"
                                      "COM0=/dev/ttyUSB1\n"
                                      "COM257=/dev/ttyUSB1\n"
                                      "com6=/dev/ttyUSB1\n"
                                      "COM6=ttyUSB1\n"
                                      "COM7=\n"
                                      "COM5=/dev/ttyUSB9\n"
                                      "COM256=/dev/odd name=with equals");
    // The order is that of the file. Blanks and the carriage return around the name and the device
    // are cut off, while a blank inside the device stays. The first equals sign divides the line,
    // so the later one in COM256's device belongs to the path.
    EXPECT_THAT(list.assignments,
                testing::ElementsAre(
                    ComAssignment{"COM5", "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K-if00-port0"},
                    ComAssignment{"COM12", "/dev/ttyACM0"}, ComAssignment{"COM256", "/dev/odd name=with equals"}));
    EXPECT_THAT(list.ignored, testing::ElementsAre(IgnoredLine{5, "expected COMn=DEVICE"},
                                                   IgnoredLine{6, "\"COM0\" is not a COM name (COM1 to COM256)"},
                                                   IgnoredLine{7, "\"COM257\" is not a COM name (COM1 to COM256)"},
                                                   IgnoredLine{8, "\"com6\" is not a COM name (COM1 to COM256)"},
                                                   IgnoredLine{9, "the device is not a full path (as /dev/ttyUSB0)"},
                                                   IgnoredLine{10, "the device is not a full path (as /dev/ttyUSB0)"},
                                                   IgnoredLine{11, "COM5 is assigned on line 3 already"}));
}

TEST(ComAssignmentFile, TheFilesComeFromTheEnvironment)
{
    // In the last case the machine variable is set but empty, and the default path is expected as
    // if it were not set. Without a home and a configuration folder the user's path is empty, not
    // a path relative to the current folder.
    const struct {
        const char *name;
        std::optional<std::string> machine, xdg, home;
        std::string expectMachine, expectUser;
    } cases[] = {
        {"defaults", std::nullopt, std::nullopt, "/home/ana", "/etc/printer-setup/ports",
         "/home/ana/.config/printer-setup/ports"},
        {"XDG_CONFIG_HOME", "/tmp/m", "/srv/cfg", "/home/ana", "/tmp/m", "/srv/cfg/printer-setup/ports"},
        {"a relative XDG_CONFIG_HOME is ignored", std::nullopt, "cfg", "/home/ana", "/etc/printer-setup/ports",
         "/home/ana/.config/printer-setup/ports"},
        {"no home at all", "", std::nullopt, std::nullopt, "/etc/printer-setup/ports", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The three guards are named objects, so they last to the end of the loop body and cover
        // the call below. As unnamed temporaries they would be gone before it.
        const ScopedEnvironment machine(platform::kMachineAssignmentsVariable, c.machine);
        const ScopedEnvironment xdg("XDG_CONFIG_HOME", c.xdg);
        const ScopedEnvironment home("HOME", c.home);
        const platform::ComAssignmentFiles files = platform::ComAssignmentFilesFromEnvironment();
        EXPECT_EQ(files.machine, c.expectMachine);
        EXPECT_EQ(files.user, c.expectUser);
    }
}

TEST(ComAssignmentFile, TheUsersLineForANameWinsOverTheMachines)
{
    const TemporaryFolder folder("com-assign");
    const platform::ComAssignmentFiles files{(folder.Path() / "machine").string(), (folder.Path() / "user").string()};
    // COM10 stands first here and COM2 last, so a merge that kept the file's order would show.
    WriteText(files.machine, "COM10=/dev/ttyUSB3\nCOM5=/dev/ttyUSB0\nCOM2=/dev/ttyACM0\n");
    WriteText(files.user, "COM5=/dev/ttyUSB1\nCOM7=/dev/ttyUSB2\n");

    std::vector<std::string> merged;
    for (const platform::AssignedDevice &assigned : platform::MergedComAssignments(files))
        merged.push_back(assigned.name + "=" + assigned.device +
                         (assigned.source == platform::AssignmentSource::User ? " user" : " machine"));
    // The order is by number, not by text, where COM10 would come before COM2. COM5 appears once,
    // with the user's device, while names found in one file alone keep that file as their source.
    EXPECT_THAT(merged, testing::ElementsAre("COM2=/dev/ttyACM0 machine", "COM5=/dev/ttyUSB1 user",
                                             "COM7=/dev/ttyUSB2 user", "COM10=/dev/ttyUSB3 machine"));

    // A user file that cannot be read (a folder in its place) takes nothing from the machine's.
    fs::remove(files.user);
    fs::create_directory(files.user);
    // Has to hold before the next line dereferences the result.
    ASSERT_TRUE(platform::FindComAssignment("COM5", files));
    // With the user's file unreadable, COM5 falls back from ttyUSB1 to the machine's ttyUSB0, and
    // COM7, which the user's file alone assigned, is gone.
    EXPECT_EQ(platform::FindComAssignment("COM5", files)->device, "/dev/ttyUSB0");
    EXPECT_FALSE(platform::FindComAssignment("COM7", files));
}

// The text of a file before and after a change: only the lines of the name changed differ.
struct EditCase {
    const char *name;
    const char *before;
    const char *after;
    // The other names that lost their line because the device moved to the name being assigned.
    std::vector<std::string> released;
};

TEST(ComAssignmentEdit, AnAssignmentChangesOnlyTheLinesItOwns)
{
    const std::string device = "/dev/serial/by-id/usb-FTDI-if00-port0";
    // Decides which paths in the text count as the device being assigned. Here it makes
    // /dev/ttyUSB0 and the by-id path one device, so the test needs neither of them to exist.
    const auto isDevice = [](const std::string &other) { return other == "/dev/ttyUSB0"; };
    // A new line ends in a plain line feed even in a file with CRLF lines, and an unfinished last
    // line gets its line end first. A replaced line keeps the line end it had. When the device
    // moves, the old name's line goes and the new one is added at the end, not in the old place.
    const EditCase cases[] = {
        {"empty file", "", "COM5=/dev/serial/by-id/usb-FTDI-if00-port0\n", {}},
        {"added after the last line, even one without its line end",
         "# shop\r\nCOM1=/dev/ttyS4\r\nbroken line",
         "# shop\r\nCOM1=/dev/ttyS4\r\nbroken line\n"
         "COM5=/dev/serial/by-id/usb-FTDI-if00-port0\n",
         {}},
        {"changed in place, its CRLF kept, a later duplicate dropped",
         "#a\nCOM5=/dev/ttyACM0\r\n  # b \nCOM5=/dev/ttyACM1\nCOM6=/dev/ttyACM2",
         "#a\nCOM5=/dev/serial/by-id/usb-FTDI-if00-port0\r\n  # b \nCOM6=/dev/ttyACM2",
         {}},
        {"the device moves from another name",
         "COM3=/dev/ttyUSB0\n# keep\nCOM4=/dev/ttyACM0\n",
         "# keep\nCOM4=/dev/ttyACM0\nCOM5=/dev/serial/by-id/usb-FTDI-if00-port0\n",
         {"COM3"}},
        {"a malformed line about the name is not ours",
         "COM5 /dev/ttyACM0\n",
         "COM5 /dev/ttyACM0\nCOM5=/dev/serial/by-id/usb-FTDI-if00-port0\n",
         {}},
    };
    for (const EditCase &c : cases) {
        SCOPED_TRACE(c.name);
        const platform::AssignmentEdit edit = platform::AssignInText(c.before, "COM5", device, isDevice);
        EXPECT_EQ(edit.text, c.after);
        EXPECT_EQ(edit.released, c.released);
        EXPECT_TRUE(edit.changed);
    }
    // The line is already what would be written, so the edit reports no change.
    const std::string same = "# x\nCOM5=" + device + "\n";
    EXPECT_FALSE(platform::AssignInText(same, "COM5", device, isDevice).changed);
}

TEST(ComAssignmentEdit, AnUnassignmentRemovesEveryLineOfTheNameAndNothingElse)
{
    // COM50 begins with the same letters but is another name. The spaced line goes together with
    // its blanks and its CRLF. "COM5 nonsense" has no equals sign, so it assigns nothing and
    // stays, and "last" stays without a line end.
    const platform::AssignmentEdit edit =
        platform::UnassignInText("# top\nCOM5=/dev/a\nCOM50=/dev/b\n COM5 = /dev/c \r\nCOM5 nonsense\nlast", "COM5");
    EXPECT_EQ(edit.text, "# top\nCOM50=/dev/b\nCOM5 nonsense\nlast");
    EXPECT_TRUE(edit.changed);
    EXPECT_FALSE(platform::UnassignInText("COM50=/dev/b\n", "COM5").changed);
}

TEST(ComAssignmentEdit, TheFileIsWrittenWholeInItsNewFolderAndNothingIsLeftBeside)
{
    const TemporaryFolder folder("com-assign-write");
    // Neither config nor printer-setup exists yet, so the write has to create both folders.
    const fs::path file = folder.Path() / "config" / "printer-setup" / "ports";
    platform::AssignmentWrite write = platform::WriteComAssignment(file.string(), "COM5", "/dev/ttyUSB0");
    ASSERT_TRUE(write.done) << write.problem;
    EXPECT_EQ(ReadText(file), "COM5=/dev/ttyUSB0\n");
    // Mode 0644: the owner may change the file and everybody may read it. The mask leaves just the
    // nine permission bits for the comparison.
    EXPECT_EQ((fs::status(file).permissions() & fs::perms::all),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);

    // The same device under another name: COM5 must give it up, so that one device does not end up
    // with two names in the file.
    write = platform::WriteComAssignment(file.string(), "COM6", "/dev/ttyUSB0");
    ASSERT_TRUE(write.done) << write.problem;
    EXPECT_EQ(write.released, std::vector<std::string>{"COM5"});
    EXPECT_EQ(ReadText(file), "COM6=/dev/ttyUSB0\n");

    // Removing a name that has no line is reported as a failure with its reason, not passed over
    // as done.
    write = platform::RemoveComAssignment(file.string(), "COM5");
    EXPECT_FALSE(write.done);
    EXPECT_EQ(write.problem, "COM5 is not assigned in " + file.string());
    ASSERT_TRUE(platform::RemoveComAssignment(file.string(), "COM6").done);
    // Removing the last assignment leaves an empty file. A missing file would also read as "", so
    // it is the count of one entry below that shows the file is still there.
    EXPECT_EQ(ReadText(file), "");
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), {}), 1) << "no temporary file is left";

    // A folder where the file should be: refused, and nothing changes.
    const fs::path blocked = folder.Path() / "blocked";
    // The target path itself is made a folder, so no file can take its place.
    fs::create_directories(blocked / "ports");
    EXPECT_FALSE(platform::WriteComAssignment((blocked / "ports").string(), "COM5", "/dev/ttyUSB0").done);
    EXPECT_TRUE(fs::is_directory(blocked / "ports"));
}

// The same device reached by two names: a pseudo-terminal and a link to it in a by-id folder.
TEST(ComAssignmentEdit, TheStableLinkIsFoundForTheDeviceItLeadsTo)
{
    const TemporaryFolder byId("by-id");
    PtyPair adapter{PtyPair::Raw{}};
    // A second terminal that no link leads to, for the answers that must be negative.
    PtyPair other{PtyPair::Raw{}};
    const fs::path link = byId.Path() / "usb-FTDI_FT232R_USB_UART_A10K-if00-port0";
    fs::create_symlink(adapter.DevicePath(), link);
    // A link to something that is no terminal, which the search has to pass over.
    fs::create_symlink("/dev/null", byId.Path() / "usb-not-a-tty");

    // The answer is the link's own path, not the terminal it resolves to. No matching link and a
    // missing folder both give no value, so a caller has one case to handle.
    EXPECT_EQ(platform::StableLinkTo(adapter.DevicePath(), byId.Path().string()), link.string());
    EXPECT_EQ(platform::StableLinkTo(link.string(), byId.Path().string()), link.string()) << "a by-id path is kept";
    EXPECT_EQ(platform::StableLinkTo(other.DevicePath(), byId.Path().string()), std::nullopt);
    EXPECT_EQ(platform::StableLinkTo(adapter.DevicePath(), (byId.Path() / "missing").string()), std::nullopt);
    // The two texts differ, so equality of the paths is not enough: the link has to be followed.
    EXPECT_TRUE(platform::SameDevice(link.string(), adapter.DevicePath()));
    EXPECT_FALSE(platform::SameDevice(link.string(), other.DevicePath()));
}

} // namespace
