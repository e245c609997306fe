// Runs the built printer-cli against printers played on loopback TCP and on a pseudo-terminal.
#include "FakePrinter.h"
#include "PtyPair.h"
#include "TemporaryFolder.h"
#include "UnprivilegedScope.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace std::string_literals;
using ::testing::HasSubstr;

namespace {

// The exit code stays -1 when the program could not be started or did not end by exiting, so it
// cannot be mistaken for one of the codes 0, 1 and 2 that the tests expect.
struct ProcessRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// The program with `arguments` (quoted by the caller where needed), its two outputs kept apart;
// `environment` is put before the command ("NAME=value ...").
ProcessRun RunCli(const std::string &arguments, const std::string &environment = "")
{
    // Each run has its own folder, so two runs never share an error file. The folder has to live
    // until the error text has been read at the end.
    const TemporaryFolder folder("printer-cli");
    const std::string errFile = (folder.Path() / "err").string();
    ProcessRun run;
    // popen hands over a single stream, standard output; the errors go to a file instead. Input
    // comes from /dev/null, so the program cannot wait for someone to type. The line is run by a
    // shell, so paths and arguments with blanks or special characters need quoting by the caller.
    FILE *pipe = ::popen(
        (environment + " " + PRINTER_CLI_PATH + " " + arguments + " 2>" + errFile + " </dev/null").c_str(), "r");
    if (pipe == nullptr)
        return run;
    std::array<char, 512> buffer{};
    // fgets returns at most 511 characters or one line at a time, so long lines arrive in pieces
    // and are joined here.
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr)
        run.out += buffer.data();
    // Waits for the command to end, so the error file is complete when it is read below.
    const int status = ::pclose(pipe);
    // pclose gives a wait status and not the exit code itself: on Linux an exit with 2 arrives as
    // 512, from which WEXITSTATUS takes the 2.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errFile);
    run.err.assign(std::istreambuf_iterator<char>(err), {});
    return run;
}

} // namespace

TEST(PrinterCli, AsksAPrinterOnTcpForStatusAndIdentity)
{
    {
        const FakePrinter printer(FakePrinter::Healthy());
        const std::string port = "tcp:127.0.0.1:" + std::to_string(printer.Port());
        const ProcessRun run = RunCli("status --port " + port);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // The columns after the port follow the order of the JSON keys in the COM port test:
        // online, cover open, paper end, paper near end, error. The healthy printer reports paper
        // near end, hence the one "yes".
        EXPECT_EQ(run.out, port + "\tonline\tno\tno\tyes\tno\n");
    }
    {
        const FakePrinter printer(FakePrinter::Healthy());
        const std::string port = "tcp:127.0.0.1:" + std::to_string(printer.Port());
        const ProcessRun run = RunCli("id --json --port " + port);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // A maker the printer did not give is null in JSON; the plain listing shows "-" in its
        // place.
        EXPECT_EQ(run.out, "{\"port\":\"" + port + "\",\"firmware\":\"2.01\",\"maker\":null,\"model\":\"R-80\"}\n");
    }
}

TEST(PrinterCli, AsksAPrinterOnAComPortThroughTheSerialLibrary)
{
    PtyPair pty("COM4");
    // Comes before the run, in which the program opens the terminal side itself under the name
    // COM4.
    pty.ReleaseTerminal();
    // Plays the printer on the other end of the pseudo-terminal instead of on TCP. Declared after
    // the pair, it is destroyed first, while the descriptor it uses still belongs to a living
    // pair.
    const FakePrinter printer(FakePrinter::Healthy(), pty.PrinterFd());
    const ProcessRun run = RunCli("status --json --port COM4:115200");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The port is reported in its canonical form: the request gave only the speed, and 8N1 and no
    // handshake were filled in.
    EXPECT_EQ(run.out, "{\"port\":\"COM4:115200,8N1,none\",\"online\":true,\"coverOpen\":false,\"paperEnd\":false,"
                       "\"paperNearEnd\":true,\"error\":false,\"text\":\"online (paper near end)\"}\n");
}

TEST(PrinterCli, APrinterThatCannotBeReachedOrDoesNotAnswerExitsWithOne)
{
    std::string closedPort;
    {
        // Borrows a port number from a printer that is gone by the end of the block, so that a
        // connection to it is refused.
        const FakePrinter gone(FakePrinter::Script{});
        closedPort = "tcp:127.0.0.1:" + std::to_string(gone.Port());
    }
    const ProcessRun refused = RunCli("status --port " + closedPort);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_THAT(refused.err, HasSubstr("printer-cli: " + closedPort + ": cannot connect"));

    // An empty script accepts the connection but answers nothing. This is the other way to fail:
    // the port opens, and the missing reply has to be noticed.
    const FakePrinter silent(FakePrinter::Script{});
    const ProcessRun quiet = RunCli("id --port tcp:127.0.0.1:" + std::to_string(silent.Port()));
    EXPECT_EQ(quiet.exitCode, 1);
    EXPECT_THAT(quiet.err, HasSubstr("does not answer the identity request"));
}

TEST(PrinterCli, WrongUsageExitsWithTwoAndNamesTheArgument)
{
    // The arguments and a fragment the error must contain. Exit code 2 marks a wrong command line,
    // while 1 in the other tests marks a port or printer that failed, so a case that got as far as
    // opening its port could show up by its code.
    const struct {
        const char *arguments;
        const char *named;
    } cases[] = {
        {"", "a command is needed"},
        {"status", "status needs --port WHERE or --ini FILE"},
        {"id --ini", "--ini needs a file name"},
        {"status --port COM3:9600,9N1", "--port: \"9N1\" is not a frame"},
        {"id --port lpt1", "--port: \"lpt1\" is not a port"},
        {"ports --port usb", "ports takes no --port or --ini"},
        {"print --port usb", "unknown command \"print\""},
        {"status --port usb --fast", "unknown argument \"--fast\""},
        {"sample --port usb --paper 76", "--paper is 80 or 58"},
        {"sample --port usb --code-page 1x", "--code-page is one of 0 (PC437), 2 (PC850) and 16"},
        {"status --port usb --paper 58", "--paper and --code-page go with sample"},
        {"logo --port usb", "logo needs a picture file"},
        {"logo a.png", "logo needs --port WHERE, --ini FILE or --preview OUT.png"},
        {"logo a.png --preview b.png --dither fancy", "--dither is threshold, floyd-steinberg, atkinson or ordered"},
        {"logo a.png --preview b.png --threshold 0", "--threshold is 1 to 255"},
        {"logo a.png --port usb --key LOGO", "--key is two printable characters"},
        {"ports --assign COM0 /dev/null", "--assign: \"COM0\" is not a COM name (COM1 to COM256)"},
        {"ports --assign COM5", "--assign needs a COM name and a device"},
        {"ports --unassign", "--unassign needs a COM name"},
        {"ports --assign COM5 /dev/null --unassign COM5", "give one of --assign and --unassign"},
        {"ports --machine", "--machine goes with --assign or --unassign"},
        {"ports --json --unassign COM5", "--json goes with the listing"},
    };
    for (const auto &c : cases) {
        const ProcessRun run = RunCli(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments;
        EXPECT_THAT(run.err, HasSubstr(c.named)) << c.arguments;
        EXPECT_THAT(run.err, HasSubstr("usage: printer-cli")) << c.arguments;
    }
    // Help that was asked for is a success and goes to standard output; the usage text after a
    // mistake goes to the error output.
    const ProcessRun help = RunCli("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_THAT(help.out, HasSubstr("printer-cli status [--port WHERE] [--ini FILE]"));
}

TEST(PrinterCli, ListsTheComLinksAndTheUsbPrinters)
{
    const TemporaryFolder links("com-links");
    const TemporaryFolder usb("usb-devices");
    // Stands in for the sysfs tree, the by-id folder and the configuration folder, so that devices
    // and assignments of the machine running the test do not get into the listing.
    const TemporaryFolder empty("no-serial-devices");
    // /dev/null serves as a target because it exists on the machine, which makes the port
    // "present". COM10 is made before COM2 to show that the listing does not follow the order of
    // creation.
    std::filesystem::create_symlink("/dev/null", links.Path() / "COM10");
    std::filesystem::create_symlink("/dev/null", links.Path() / "COM2");
    // Not a COM name, so it must not be listed.
    std::filesystem::create_symlink("/dev/null", links.Path() / "notes");
    // lp10 and lp2 test the order by number, in which 2 comes before 10 though "lp10" sorts first
    // as text; hiddev0 must be left out.
    for (const char *device : {"lp10", "lp2", "hiddev0"})
        std::ofstream(usb.Path() / device).put('\n');

    const std::string environment =
        "BRANDEL_DEVICE_DIR=" + links.Path().string() + " NABREL_DEVICE_DIR=" + usb.Path().string() +
        " BRANDEL_SYS_TTY_DIR=" + empty.Path().string() + " BRANDEL_BY_ID_DIR=" + empty.Path().string() +
        " XDG_CONFIG_HOME=" + empty.Path().string() +
        " PRINTER_SETUP_MACHINE_PORTS=" + (empty.Path() / "none").string();
    const ProcessRun listed = RunCli("ports --json", environment);
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    // The part both COM rows share. With the sysfs and by-id folders empty there is no driver and
    // no stable link to report, so both are null.
    const std::string link = ",\"driver\":null,\"byId\":null,\"source\":\"link\",\"present\":true}";
    EXPECT_EQ(listed.out, "[{\"port\":\"COM2\",\"device\":\"/dev/null\"" + link +
                              ",{\"port\":\"COM10\",\"device\":\"/dev/null\"" + link +
                              ",{\"port\":\"usb\",\"device\":\"" + (usb.Path() / "lp2").string() +
                              "\"},{\"port\":\"usb\",\"device\":\"" + (usb.Path() / "lp10").string() + "\"}]\n");
    // The first two columns as before; the USB printers as before.
    EXPECT_EQ(RunCli("ports", environment).out, "COM2\t/dev/null\t-\t-\tlink\tpresent\n"
                                                "COM10\t/dev/null\t-\t-\tlink\tpresent\n"
                                                "usb\t" +
                                                    (usb.Path() / "lp2").string() + "\nusb\t" +
                                                    (usb.Path() / "lp10").string() + "\n");
}

// A port that does not open says why: a device that is not there, and a device the user may not
// open (the program run as nobody, outside every group, by setpriv).
TEST(PrinterCli, APortThatDoesNotOpenSaysWhyAndExitsWithOne)
{
    PtyPair pty("COM4");
    pty.ReleaseTerminal();
    // The folder in which COM4 is looked up; a second link placed there gives the program a COM5
    // as well.
    const std::filesystem::path links = std::getenv("BRANDEL_DEVICE_DIR");
    // A symbolic link may be made to a target that does not exist, and the error must name that
    // target rather than the link.
    std::filesystem::create_symlink("/nonexistent/ttyUSB7", links / "COM5");
    const ProcessRun missing = RunCli("status --port COM5");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "printer-cli: COM5:9600,8N1,none: no such port (/nonexistent/ttyUSB7 does not exist)\n");

    // The skip leaves the test here, after the missing device has been checked; what follows needs
    // the right to change owners and to run a program as another user.
    if (const std::string why = UnprivilegedScope::Unavailable(); !why.empty())
        GTEST_SKIP() << "permission denied not checked: " << why;
    if (!std::filesystem::exists("/usr/bin/setpriv"))
        GTEST_SKIP() << "permission denied not checked: setpriv (util-linux) is not installed";
    // Lets any user pass through the link folder, so that the refusal comes from the device and
    // not from the way to it.
    ASSERT_EQ(::chmod(links.c_str(), 0755), 0);
    // Owner root, group dialout and mode 0660 leave a user outside the group without access, the
    // situation in which the advice to join dialout applies.
    ASSERT_EQ(::chown(pty.DevicePath().c_str(), 0, GroupNamed("dialout")), 0);
    ASSERT_EQ(::chmod(pty.DevicePath().c_str(), 0660), 0);
    // The environment argument is simply text before the command, so it can also hold a launcher:
    // setpriv gives up root and the supplementary groups, then starts printer-cli.
    const ProcessRun denied =
        RunCli("status --port COM4", "/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups");
    EXPECT_EQ(denied.exitCode, 1);
    EXPECT_EQ(denied.out, "");
    EXPECT_EQ(denied.err, "printer-cli: COM4:9600,8N1,none: permission denied on " + pty.DevicePath() +
                              ": join the group dialout (sudo adduser $USER dialout), then log in again\n");
}

TEST(PrinterCli, APortThatAnsweredIsSavedInTheSettingsFileAndUsedFromThere)
{
    const TemporaryFolder folder("printer-cli-ini");
    const std::string ini = (folder.Path() / "Log.ini").string();
    const FakePrinter printer(FakePrinter::Healthy());
    const std::string port = "tcp:127.0.0.1:" + std::to_string(printer.Port());

    // The file does not exist yet and no port is given, which counts as wrong usage and not as a
    // failed port.
    const ProcessRun notYet = RunCli("status --ini " + ini);
    EXPECT_EQ(notYet.exitCode, 2);
    EXPECT_THAT(notYet.err, HasSubstr("no port is set up in " + ini + ": give --port WHERE"));

    // A printer that cannot be reached is not saved.
    std::string closedPort;
    {
        const FakePrinter gone(FakePrinter::Script{});
        closedPort = "tcp:127.0.0.1:" + std::to_string(gone.Port());
    }
    // Both options together mean to use this port and then save it; since the connection fails,
    // not even an empty settings file may appear.
    EXPECT_EQ(RunCli("status --port " + closedPort + " --ini " + ini).exitCode, 1);
    EXPECT_FALSE(std::filesystem::exists(ini));

    const ProcessRun saved = RunCli("status --port " + port + " --ini " + ini);
    EXPECT_EQ(saved.exitCode, 0) << saved.err;
    std::ifstream file(ini);
    const std::string text((std::istreambuf_iterator<char>(file)), {});
    EXPECT_THAT(text, HasSubstr("[Port]\nSpec=" + port));

    // No port on the command line this time, so a right answer proves that the saved text was read
    // back.
    const ProcessRun fromFile = RunCli("id --ini " + ini);
    EXPECT_EQ(fromFile.exitCode, 0) << fromFile.err;
    EXPECT_EQ(fromFile.out, port + "\t2.01\t-\tR-80\n");
}

// A printer that cannot print is told before anything is sent; a ready one gets the receipt and
// is asked for its status after.
TEST(PrinterCli, SamplePrintsOnlyOnAReadyPrinter)
{
    const FakePrinter closed(FakePrinter::CoverOpen());
    const ProcessRun refused = RunCli("sample --port tcp:127.0.0.1:" + std::to_string(closed.Port()));
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_THAT(refused.err, HasSubstr("the printer cannot print now: offline: cover open"));
    // ESC @ resets the printer and opens the receipt, so its absence shows that printing never
    // began.
    EXPECT_EQ(closed.Received().find("\x1B@"), std::string::npos) << "nothing but the status was sent";

    const FakePrinter ready(FakePrinter::Healthy());
    const std::string port = "tcp:127.0.0.1:" + std::to_string(ready.Port());
    const ProcessRun printed = RunCli("sample --paper 58 --port " + port);
    EXPECT_EQ(printed.exitCode, 0) << printed.err;
    // This line reports the status asked for after the receipt.
    EXPECT_EQ(printed.out, port + "\tonline\tno\tno\tyes\tno\n");
    const std::string received = ready.Received();
    const std::size_t start = received.find("\x1B@");
    // The explicit length is needed because the cut command ends in a zero byte, at which a plain
    // C string would stop.
    const std::size_t cut = received.find(std::string("\x1DV\x42\x00", 4));
    ASSERT_NE(start, std::string::npos);
    ASSERT_NE(cut, std::string::npos);
    // A real-time status request is three bytes, DLE EOT n, so four of them make 12.
    EXPECT_EQ(received.substr(0, start).size(), 12u) << "the four statuses before";
    // Skips the four bytes of the cut command; the rest must be exactly the requests for n = 1 to
    // 4, with no further print data.
    EXPECT_EQ(received.substr(cut + 4), std::string("\x10\x04\x01\x10\x04\x02\x10\x04\x03\x10\x04\x04"));
}

namespace {

// A 24-bit BMP of `width` x `height`, white but for its top-left pixel, which is black.
void WriteBmp(const std::string &path, int width, int height)
{
    // Writes a number as four bytes, lowest first, as BMP headers need: 54 becomes 36 00 00 00 in
    // hex.
    const auto le32 = [](std::uint32_t value) {
        return std::string{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                           static_cast<char>((value >> 16) & 0xFF), static_cast<char>(value >> 24)};
    };
    // BMP rows are padded to a multiple of four bytes. A width of 1 takes 3 bytes and gives (3 +
    // 3) / 4 * 4 = 4; a width of 240 takes 720 and needs no padding.
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 3 + 3) / 4 * 4;
    const std::uint32_t data = rowBytes * static_cast<std::uint32_t>(height);
    // The pixels start at byte 54, after a file header of 14 bytes and an information header of
    // 40. The four-byte literal holds two 16-bit fields, one plane and 24 bits per pixel; its
    // length is given because it contains zero bytes.
    std::string bmp = "BM" + le32(54 + data) + le32(0) + le32(54) + le32(40) + le32(static_cast<std::uint32_t>(width)) +
                      le32(static_cast<std::uint32_t>(height)) + std::string("\x01\0\x18\0", 4) + le32(0) + le32(data) +
                      le32(2835) + le32(2835) + le32(0) + le32(0);
    for (int row = height - 1; row >= 0; --row) { // bottom-up
        std::string line(rowBytes, '\xFF');
        // The top row is written last. Its first three bytes are the blue, green and red of the
        // leftmost pixel, and zeros make it black.
        if (row == 0)
            line.replace(0, 3, 3, '\0');
        bmp += line;
    }
    std::ofstream(path, std::ios::binary) << bmp;
}

} // namespace

// A picture becomes the printer's logo whole, or not at all, at its own size unless asked to fit
// the paper; its preview needs no printer.
TEST(PrinterCli, LogoIsStoredWholeOrNotAtAllAndItsPreviewNeedsNoPrinter)
{
    const TemporaryFolder folder("printer-cli-logo");
    const std::string picture = (folder.Path() / "logo.bmp").string();
    // 240 dots are narrower than the 384 of the 58 mm paper, so the size must stay as it is
    // without --fit.
    WriteBmp(picture, 240, 96);
    const std::string preview = (folder.Path() / "preview.png").string();
    const ProcessRun drawn = RunCli("logo " + picture + " --paper 58 --preview " + preview);
    EXPECT_EQ(drawn.exitCode, 0) << drawn.err;
    EXPECT_EQ(drawn.out, "preview\t" + preview + "\t240x96\n");
    EXPECT_TRUE(std::filesystem::exists(preview));
    // Fitting scales both sides by 384 / 240 = 1.6, and the height of 96 * 1.6 = 153.6 is rounded
    // to 154.
    const ProcessRun fitted = RunCli("logo " + picture + " --paper 58 --fit --preview " + preview);
    EXPECT_EQ(fitted.out, "preview\t" + preview + "\t384x154\n") << fitted.err;
    // Too wide even for the default paper: the width goes from 1000 to 576 dots and the height
    // from 10 to 5.76, rounded to 6. The picture is still drawn, and the shrinking is told on the
    // error output.
    WriteBmp((folder.Path() / "wide.bmp").string(), 1000, 10);
    const ProcessRun wide = RunCli("logo " + (folder.Path() / "wide.bmp").string() + " --preview " + preview);
    EXPECT_EQ(wide.out, "preview\t" + preview + "\t576x6\n");
    EXPECT_THAT(wide.err, HasSubstr("wider than the paper (576 dots): shrunk to 576 x 6 dots"));

    // On the wire: the picture's own 30 x 96 = 2880 bytes of dots and the command, nothing of the
    // paper's width; behind it only a question answered in turn, no real-time status.
    const FakePrinter ready(FakePrinter::Healthy());
    const std::string port = "tcp:127.0.0.1:" + std::to_string(ready.Port());
    const ProcessRun stored = RunCli("logo " + picture + " --key A7 --port " + port);
    EXPECT_EQ(stored.exitCode, 0) << stored.err;
    EXPECT_EQ(stored.out, port + "\tstored\tA7\t240x96\n");
    const std::string received = ready.Received();
    // The two-byte length: 11 + 2880 = 2891 = 0x0B4B; 240 x 96 dots.
    const std::string head = std::string("\x1D(L\x4B\x0B\x30\x43\x30"
                                         "A7\x01\xF0\x00\x60\x00\x31",
                                         16);
    // The literal above is broken before A7 because a hex escape takes in as many hex digits as
    // follow it, and would swallow the key. Its length of 16 keeps the zero bytes.
    const std::size_t at = received.find(head);
    ASSERT_NE(at, std::string::npos);
    // Comparing the whole remainder, and not searching in it, also catches stray bytes after the
    // picture. The s suffix keeps the zero byte inside the literal.
    EXPECT_EQ(received.substr(at + head.size() + 2880), "\x1DIA\x1D(L\x04\x00\x30\x40KC"s)
        << "the rows, then the question in turn and the key list";
    // Eight dots share a byte, the leftmost in the highest bit, so a single black dot at the top
    // left gives 0x80. The BMP stores its rows bottom-up; had they been sent in that order, this
    // byte would be 0.
    EXPECT_EQ(static_cast<unsigned char>(received[at + head.size()]), 0x80) << "the black pixel first, alone";

    // The logo must be held back until the printer has shown that it answers, so the failure
    // leaves no part of the command on the wire.
    const FakePrinter silent(FakePrinter::Script{});
    const ProcessRun unanswered = RunCli("logo " + picture + " --port tcp:127.0.0.1:" + std::to_string(silent.Port()));
    EXPECT_EQ(unanswered.exitCode, 1);
    EXPECT_THAT(unanswered.err, HasSubstr("the logo is not stored"));
    EXPECT_EQ(silent.Received().find("\x1D(L"), std::string::npos) << "a printer that does not answer gets nothing";
}

// A scratch place for the assignment files and the by-id links, given to printer-cli by its
// environment: the real /etc and home are never touched.
class PrinterCliAssignments : public ::testing::Test {
protected:
    // Only the two device folders are made. The folders for the assignment files are left out on
    // purpose of the cases: a test that writes a file itself creates its folder first, and
    // elsewhere the program has to.
    PrinterCliAssignments()
    {
        std::filesystem::create_directories(m_byId);
        std::filesystem::create_directories(m_noDevices);
    }
    std::string Environment() const
    {
        // XDG_CONFIG_HOME names a folder, below which the program uses printer-setup/ports, the
        // path kept in m_userFile; the variable for the machine's file names the file itself.
        return "BRANDEL_DEVICE_DIR= BRANDEL_BY_ID_DIR=" + m_byId.string() +
               " BRANDEL_SYS_TTY_DIR=" + m_noDevices.string() + " NABREL_DEVICE_DIR=" + m_noDevices.string() +
               " XDG_CONFIG_HOME=" + (m_folder.Path() / "config").string() +
               " PRINTER_SETUP_MACHINE_PORTS=" + m_machineFile.string();
    }
    // Each call is a new process, so what one run leaves for the next passes through the files
    // alone.
    ProcessRun Run(const std::string &arguments) const { return RunCli(arguments, Environment()); }
    // Binary mode keeps line ends as they are, which the comparison of CR LF lines relies on. A
    // file that cannot be opened reads as empty text, so an empty result does not prove that the
    // file exists.
    static std::string Read(const std::filesystem::path &path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // Must stay the first member: the paths below are built from it, and members are initialised
    // in the order they are declared.
    const TemporaryFolder m_folder{"printer-cli-assign"};
    const std::filesystem::path m_byId = m_folder.Path() / "by-id";
    const std::filesystem::path m_noDevices = m_folder.Path() / "no-devices";
    const std::filesystem::path m_userFile = m_folder.Path() / "config" / "printer-setup" / "ports";
    const std::filesystem::path m_machineFile = m_folder.Path() / "etc" / "printer-setup" / "ports";
};

// The user gives an adapter a COM name by its kernel name; its by-id link is stored, every other
// byte of the file stays, and the serial library then opens the printer under that name.
TEST_F(PrinterCliAssignments, AnAssignedNameReachesThePrinterThroughItsStableLink)
{
    PtyPair adapter{PtyPair::Raw{}};
    adapter.ReleaseTerminal();
    const std::filesystem::path link = m_byId / "usb-FTDI_FT232R_USB_UART_A10K-if00-port0";
    std::filesystem::create_symlink(adapter.DevicePath(), link);
    std::filesystem::create_directories(m_userFile.parent_path());
    // Mixes what an edit must survive: a comment, CR LF and LF line ends, blanks around the equals
    // sign, and a last line that is no assignment and has no line end.
    const std::string before = "# the shop's adapters\r\nCOM3=" + adapter.DevicePath() + "\r\nCOM9 = /dev/ttyACM0\nodd";
    std::ofstream(m_userFile, std::ios::binary) << before;

    const ProcessRun assigned = Run("ports --assign COM7 " + adapter.DevicePath());
    EXPECT_EQ(assigned.exitCode, 0) << assigned.err;
    // A device keeps one name in the file, so giving it COM7 takes COM3 away, though that line
    // named the kernel path and the new one names the link.
    EXPECT_EQ(assigned.out,
              "COM3 no longer names it\nCOM7 names " + link.string() + " in " + m_userFile.string() + "\n");
    EXPECT_EQ(assigned.err, "");
    // The unfinished last line first gets a line end, or the new assignment would run on from
    // "odd".
    EXPECT_EQ(Read(m_userFile), "# the shop's adapters\r\nCOM9 = /dev/ttyACM0\nodd\nCOM7=" + link.string() + "\n");

    const ProcessRun listed = Run("ports");
    EXPECT_EQ(listed.out, "COM7\t" + adapter.DevicePath() + "\t-\t" + link.string() +
                              "\tuser\tpresent\n"
                              "COM9\t/dev/ttyACM0\t-\t-\tuser\tabsent\n");
    // The malformed line is now the third, since the COM3 line before it is gone. The listing
    // reports it and still shows the good lines.
    EXPECT_EQ(listed.err, "printer-cli: " + m_userFile.string() + ":3: ignored: expected COMn=DEVICE\n");

    const FakePrinter printer(FakePrinter::Healthy(), adapter.PrinterFd());
    const ProcessRun status = Run("status --port COM7:19200");
    EXPECT_EQ(status.exitCode, 0) << status.err;
    EXPECT_EQ(status.out, "COM7:19200,8N1,none\tonline\tno\tno\tyes\tno\n");

    // Naming the link instead of the kernel path leads to the same assignment, which is a success
    // and not an error.
    const ProcessRun again = Run("ports --assign COM7 " + link.string());
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.out, "COM7 names " + link.string() + " in " + m_userFile.string() + " already\n");
}

// An adapter unplugged: its name fails to open, naming the path assigned, and never falls back to
// a UART.
TEST_F(PrinterCliAssignments, AnAbsentAssignedDeviceIsNoSuchPortNamingItsPath)
{
    const std::string gone = (m_byId / "usb-Prolific_unplugged-if00-port0").string();
    std::filesystem::create_directories(m_machineFile.parent_path());
    // COM1 is chosen because it is also the classic name of the first UART, to which a fallback
    // would lead.
    std::ofstream(m_machineFile) << "COM1=" << gone << "\n";
    const ProcessRun status = Run("status --port COM1");
    EXPECT_EQ(status.exitCode, 1);
    EXPECT_EQ(status.err, "printer-cli: COM1:9600,8N1,none: no such port (" + gone + " does not exist)\n");

    // udev's links lead to ../../ttyUSB7: a link left behind names where it leads, from its folder.
    std::filesystem::create_directories(m_byId);
    std::filesystem::create_symlink("../ttyUSB7", m_byId / "usb-left-behind");
    // Opening the file again empties it, so the COM1 line is gone and COM2 stands alone.
    std::ofstream(m_machineFile) << "COM2=" << (m_byId / "usb-left-behind").string() << "\n";
    const ProcessRun dangling = Run("status --port COM2");
    EXPECT_EQ(dangling.exitCode, 1);
    // The link's relative target counts from the by-id folder: ../ttyUSB7 leads to ttyUSB7 in the
    // scratch folder above it.
    EXPECT_EQ(dangling.err, "printer-cli: COM2:9600,8N1,none: no such port (" + (m_folder.Path() / "ttyUSB7").string() +
                                " does not exist)\n");
}

TEST_F(PrinterCliAssignments, TheMachinesFileUnassignmentAndWhatIsRefused)
{
    PtyPair adapter{PtyPair::Raw{}};
    // No by-id link: the kernel's name is stored, with a word that it may change.
    const ProcessRun machine = Run("ports --assign COM2 " + adapter.DevicePath() + " --machine");
    // The word about the unstable name is a warning, so the run still succeeds.
    EXPECT_EQ(machine.exitCode, 0) << machine.err;
    EXPECT_EQ(Read(m_machineFile), "COM2=" + adapter.DevicePath() + "\n");
    EXPECT_THAT(machine.err, HasSubstr("no link in " + m_byId.string() + " leads to " + adapter.DevicePath() +
                                       ": the name may change at the next plug-in"));
    EXPECT_FALSE(std::filesystem::exists(m_userFile));

    // Without --machine the user's file is the one meant. The name stands only in the machine's
    // file, so this fails with 1 and leaves that assignment for the next run to remove.
    const ProcessRun notThere = Run("ports --unassign COM2");
    EXPECT_EQ(notThere.exitCode, 1);
    EXPECT_THAT(notThere.err, HasSubstr("COM2 is not assigned in " + m_userFile.string()));
    const ProcessRun removed = Run("ports --unassign COM2 --machine");
    EXPECT_EQ(removed.exitCode, 0) << removed.err;
    EXPECT_EQ(removed.out, "COM2 is no longer assigned in " + m_machineFile.string() + "\n");
    EXPECT_EQ(Read(m_machineFile), "");

    // A file that exists but is no device, to tell that refusal apart from the one for a missing
    // path.
    const std::string plainFile = (m_folder.Path() / "plain").string();
    std::ofstream(plainFile) << "x";
    const struct {
        std::string device;
        std::string said;
    } refused[] = {
        {plainFile, plainFile + " is not a character device"},
        {"/nonexistent/ttyUSB9", "/nonexistent/ttyUSB9: No such file or directory"},
    };
    for (const auto &c : refused) {
        const ProcessRun run = Run("ports --assign COM4 " + c.device);
        EXPECT_EQ(run.exitCode, 2) << c.device;
        EXPECT_THAT(run.err, HasSubstr(c.said));
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(std::filesystem::exists(m_userFile)) << "nothing written for a refused device";
}
