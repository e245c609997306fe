/*
 * Drives the settings functions against real files in a temporary folder that each test makes for
 * itself, so no state passes from one test to the next. A typical test seeds the file with raw
 * text, calls a write function, then checks both what the matching read function returns and the
 * bytes on disk. The port, logo and paper width share one INI file, so much of the checking is
 * about what a write must leave alone: other sections, comments, line endings, permissions and
 * neighbouring files. Failure cases expect a false or empty result and an unchanged disk.
 */
#include "TaskSettings.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

using namespace tasksettings;

namespace {

// Binary mode keeps CR and LF as stored, which the byte-for-byte comparisons below depend on. A
// file that cannot be opened reads as an empty string, so a test that needs the file to exist has
// to check that separately.
std::string Read(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the whole content. The temporary stream is destroyed at the end of the statement, which
// flushes and closes the file before the next line reads it.
void Write(const std::filesystem::path &file, const std::string &text)
{
    std::ofstream(file, std::ios::binary) << text;
}

// For specs the tests know to be valid: std::get throws if parsing gave anything other than a
// PortSpec, so a bad spec fails the test at once.
printer::PortSpec Parsed(const char *text)
{
    return std::get<printer::PortSpec>(printer::ParsePortSpec(text));
}

} // namespace

TEST(TaskSettings, AFileThatSaysNoUsablePortMeansNotSetUpYet)
{
    const TemporaryFolder folder("task-settings");
    const auto file = folder.Path() / "Log.ini";
    EXPECT_FALSE(ReadPort(file.string())) << "missing";
    EXPECT_FALSE(ReadPort("")) << "no path";
    EXPECT_FALSE(ReadPort(folder.Path().string())) << "a folder";
    // The text is a std::string and not a C string because the last case starts with a NUL byte.
    // Its explicit length of 9 keeps the bytes after it.
    const struct {
        const char *what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"no port section", "[Logo]\nKey=1\n"},
        {"an empty port", "[Port]\nSpec=\n"},
        {"a port that is not one", "[Port]\nSpec=LPT1\n"},
        {"bytes that are not INI", std::string("\0\xff\xfe[[[=\n\x01", 9)},
    };
    for (const auto &c : cases) {
        // Each case overwrites the one before, so the path stays the same and only the content
        // varies.
        Write(file, c.text);
        EXPECT_FALSE(ReadPort(file.string())) << c.what;
    }
}

TEST(TaskSettings, APortWrittenReadsBackAndTheOtherSectionsStay)
{
    const TemporaryFolder folder("task-settings");
    const auto file = folder.Path() / "Log.ini";
    Write(file, "[Logo]\nKey=7\n");
    ::chmod(file.c_str(), 0640);
    // All the specs go to the same file in turn, so from the second one on the write has to
    // replace an existing value instead of adding the first one.
    for (const char *spec :
         {"COM3:19200,7E1,rtscts", "usb", "usb:R-80", "tcp:192.168.0.20:9100", "tcp:[fe80::1]:9101"}) {
        ASSERT_TRUE(WritePort(file.string(), Parsed(spec))) << spec;
        const auto back = ReadPort(file.string());
        ASSERT_TRUE(back) << spec;
        // Both sides are compared in their formatted form, so a spec that leaves out a default
        // still matches what comes back.
        EXPECT_EQ(printer::FormatPortSpec(*back), printer::FormatPortSpec(Parsed(spec)));
    }
    const std::string text = Read(file);
    EXPECT_NE(text.find("[Logo]"), std::string::npos) << text;
    EXPECT_NE(text.find("Key=7"), std::string::npos) << text;
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    // The mask drops the file type bits. Mode 0640 differs from the 0644 a new file gets in a
    // later test, so a write that swapped in a file with the usual mode would show here.
    EXPECT_EQ(after.st_mode & 0777, 0640u) << "the file keeps its permissions";
    // Nothing is left beside it: no temporary file, no lock.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

// The launcher's working directory is whatever the user started it in: its name need not be UTF-8.
TEST(TaskSettings, AFolderWhoseNameIsNotUtf8HoldsTheFileAsWell)
{
    const TemporaryFolder folder("task-settings");
    // The byte 0xff never occurs in UTF-8, so any conversion of the path through Unicode text
    // would fail or name another folder.
    const auto shop = folder.Path() / "shop-\xc7\xd1-\xff";
    std::filesystem::create_directory(shop);
    const std::string file = (shop / "Log.ini").string();
    ASSERT_TRUE(WritePort(file, Parsed("COM1:9600")));
    // The first write creates the file and this one replaces it, so both ways of writing meet the
    // odd folder name.
    ASSERT_TRUE(WritePort(file, Parsed("tcp:10.0.0.9")));
    const auto back = ReadPort(file);
    ASSERT_TRUE(back);
    // The spec was written without a port number and comes back with 9100 filled in.
    EXPECT_EQ(printer::FormatPortSpec(*back), "tcp:10.0.0.9:9100");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shop), {}), 1);
}

TEST(TaskSettings, TheLogoLivesBesideThePortAndGoesAlone)
{
    using printer::escpos::StoredLogo;
    // The two forms are stored differently, a key for graphics and a flag for the bit image, so
    // switching between them has to remove the other's entry. The steps below go both ways.
    const StoredLogo graphics{StoredLogo::Form::Graphics, "L1"};
    const StoredLogo bitImage{StoredLogo::Form::BitImage, {}};
    const TemporaryFolder folder("task-settings");
    const std::string file = (folder.Path() / "Log.ini").string();
    EXPECT_FALSE(ReadLogo(file));
    ASSERT_TRUE(WritePort(file, Parsed("usb")));
    ASSERT_TRUE(WriteLogo(file, graphics));
    EXPECT_EQ(ReadLogo(file), graphics);
    ASSERT_TRUE(WriteLogo(file, bitImage));
    EXPECT_EQ(ReadLogo(file), bitImage) << "one logo at a time: the key goes";
    ASSERT_TRUE(WriteLogo(file, graphics));
    EXPECT_EQ(ReadLogo(file), graphics) << "and the bit image goes";
    // Forgetting a logo that is not the stored one counts as success, though nothing is removed. A
    // caller cannot tell from the result whether the entry went.
    ASSERT_TRUE(ForgetLogo(file, StoredLogo{StoredLogo::Form::Graphics, "L2"}));
    EXPECT_EQ(ReadLogo(file), graphics) << "another logo deleted: the one named stays";
    ASSERT_TRUE(ForgetLogo(file, graphics));
    EXPECT_FALSE(ReadLogo(file)) << "the one named deleted: forgotten";
    ASSERT_TRUE(WriteLogo(file, graphics));
    // Writing no logo clears the entry whatever it holds, while ForgetLogo clears it only on a
    // match.
    ASSERT_TRUE(WriteLogo(file, std::nullopt));
    EXPECT_FALSE(ReadLogo(file));
    ASSERT_TRUE(ReadPort(file));
    EXPECT_EQ(printer::FormatPortSpec(*ReadPort(file)), "usb") << "the port stays";
    // This replaces the whole file, port included, so it has to come after the port check.
    Write(file, "[Logo]\nKey=LOGO\n");
    EXPECT_FALSE(ReadLogo(file)) << "a key the printer would not take reads as none";
}

TEST(TaskSettings, AWriteThatCannotBeDoneChangesNothing)
{
    const TemporaryFolder folder("task-settings");
    // The parent folder is not there, and the write must fail without creating it.
    EXPECT_FALSE(WritePort((folder.Path() / "missing" / "Log.ini").string(), Parsed("usb")));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "missing"));
    EXPECT_FALSE(WritePort("", Parsed("usb")));

    // A folder where the file should be stays a folder, with what it holds.
    const auto taken = folder.Path() / "Log.ini";
    std::filesystem::create_directory(taken);
    // The file inside gives the test something to lose: a write that removed or replaced the
    // folder would take it along.
    Write(taken / "keep", "x");
    EXPECT_FALSE(WritePort(taken.string(), Parsed("usb")));
    EXPECT_EQ(Read(taken / "keep"), "x");
    // The one entry is the folder itself, so the failed write left no temporary file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST(TaskSettings, APaperWidthIsEightyOrFiftyEight)
{
    const TemporaryFolder folder("task-settings");
    const auto file = folder.Path() / "Log.ini";
    EXPECT_FALSE(ReadPaperWidth(file.string())) << "missing";
    // Section and key match in any letter case and blanks around the value are dropped, so " width
    // = 58 " under [paper] gives 58. The value itself must be exactly 80 or 58: "080" and "80mm"
    // are refused, not read as 80. A Width under [Logo] does not count.
    const struct {
        std::string text;
        std::optional<int> width;
    } cases[] = {
        {"[Paper]\nWidth=80\n", 80},
        {"[paper]\r\n width = 58 \r\n", 58},
        {"[Paper]\nWidth=\n", std::nullopt},
        {"[Paper]\nWidth=080\n", std::nullopt},
        {"[Paper]\nWidth=80mm\n", std::nullopt},
        {"[Paper]\nWidth=76\n", std::nullopt},
        {"[Paper]\nWidth=-58\n", std::nullopt},
        {"[Logo]\nWidth=80\n", std::nullopt},
    };
    for (const auto &c : cases) {
        Write(file, c.text);
        EXPECT_EQ(ReadPaperWidth(file.string()), c.width) << c.text;
    }

    Write(file, "; theirs\n[Paper]\nWidth=58\n");
    // Checking the whole text after each refusal shows that the width is judged before the file is
    // touched.
    for (const int refused : {0, 57, 76, 81, -80, 112}) {
        EXPECT_FALSE(WritePaperWidth(file.string(), refused)) << refused;
        EXPECT_EQ(Read(file), "; theirs\n[Paper]\nWidth=58\n") << refused;
    }
    EXPECT_FALSE(WritePaperWidth((folder.Path() / "new.ini").string(), 76));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "new.ini")) << "a refused width creates no file";

    // The order matters: ending on 58 brings the file back to its starting text, so the last
    // comparison can ask for the very same bytes after two real changes.
    for (const int width : {80, 58}) {
        ASSERT_TRUE(WritePaperWidth(file.string(), width)) << width;
        EXPECT_EQ(ReadPaperWidth(file.string()), width);
    }
    EXPECT_EQ(Read(file), "; theirs\n[Paper]\nWidth=58\n");
}

TEST(TaskSettings, ANewFileIsReadableByTheOtherPrograms)
{
    const TemporaryFolder folder("task-settings");
    const auto file = folder.Path() / "Log.ini";
    ASSERT_TRUE(WritePaperWidth(file.string(), 80));
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u);
    // With no earlier text to follow, the new file gets plain LF endings and nothing but the
    // section written.
    EXPECT_EQ(Read(file), "[Paper]\nWidth=80\n");
}

// The file other programs of the family keep their settings in: their sections, comments, line
// endings and bytes come out of our writes as they went in.
TEST(TaskSettings, TheSharedFileKeepsWhatOtherProgramsWrote)
{
    using printer::escpos::StoredLogo;
    // The quotes and the semicolon sit inside a value, so treating them as quoting or as the start
    // of a comment would damage the line. Its accented letter is UTF-8, while the Owner line below
    // holds a lone 0xfc byte, so no single UTF-8 decoding fits the whole file.
    const std::string shop = "Shop Name=Caf\xc3\xa9 \"Le Coin\"; open 8-18\r\n";
    // [Scanner] has a Spec and a Key of its own, which catches a write that looks for the key
    // without regard to its section. The last line has no line ending.
    const std::string before = "; Log.ini shared by the receipt programs\r\n"
                               "[Shop]\r\n" +
                               shop +
                               "Path=C:\\shop\\logo.bmp\r\n"
                               "Owner=M\xfcller\r\n"
                               "\r\n"
                               "[Port]\r\n"
                               "; set by port set-up\r\n"
                               "Spec=COM1:9600\r\n"
                               "Baud Rate=9600\r\n"
                               "\r\n"
                               "[Scanner]\r\n"
                               "Spec=COM4\r\n"
                               "Key=F9\r\n"
                               "\r\n"
                               "[Logo]\r\n"
                               "BitImage=1\r\n"
                               "Width=512\r\n"
                               "; end";
    // What changes: Spec is replaced in its own place, BitImage goes, and Key=L1 comes after the
    // last setting of [Logo] but before its closing comment. [Paper] is new and goes at the end,
    // so "; end" first gains the CRLF it lacked, and the added lines use CRLF too.
    const std::string after = "; Log.ini shared by the receipt programs\r\n"
                              "[Shop]\r\n" +
                              shop +
                              "Path=C:\\shop\\logo.bmp\r\n"
                              "Owner=M\xfcller\r\n"
                              "\r\n"
                              "[Port]\r\n"
                              "; set by port set-up\r\n"
                              "Spec=tcp:192.168.0.20:9100\r\n"
                              "Baud Rate=9600\r\n"
                              "\r\n"
                              "[Scanner]\r\n"
                              "Spec=COM4\r\n"
                              "Key=F9\r\n"
                              "\r\n"
                              "[Logo]\r\n"
                              "Width=512\r\n"
                              "Key=L1\r\n"
                              "; end\r\n"
                              "[Paper]\r\n"
                              "Width=58\r\n";
    const TemporaryFolder folder("task-settings");
    const auto file = folder.Path() / "Log.ini";
    Write(file, before);
    ASSERT_TRUE(WritePort(file.string(), Parsed("tcp:192.168.0.20")));
    ASSERT_TRUE(WriteLogo(file.string(), StoredLogo{StoredLogo::Form::Graphics, "L1"}));
    ASSERT_TRUE(WritePaperWidth(file.string(), 58));
    // Compared only after all three writes, so each also had to keep what the earlier ones wrote.
    EXPECT_EQ(Read(file), after);
    const auto port = ReadPort(file.string());
    ASSERT_TRUE(port);
    EXPECT_EQ(printer::FormatPortSpec(*port), "tcp:192.168.0.20:9100");
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(ReadLogo(file.string()), (StoredLogo{StoredLogo::Form::Graphics, "L1"}));
    EXPECT_EQ(ReadPaperWidth(file.string()), 58);
}
