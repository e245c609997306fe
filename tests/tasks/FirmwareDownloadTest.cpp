// Firmware download driven through its dialog (the file dialog's answer given by the test), against
// printer-sim's printer on loopback TCP, run as its own process as a printer would be.
#include "FirmwareDownloadDlg.h"
#include "FirmwareDownloadTemplate.h"
#include "ModalRun.h"
#include "OpenConnection.h"
#include "PrinterQueries.h"
#include "TaskSettings.h"
#include "TaskWork.h"
#include "TemporaryFolder.h"

#include <QPushButton>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using ::testing::HasSubstr;

namespace {

// printer-sim escpos on a loopback port of its choosing, ended with the test.
class SimPrinter {
public:
    // Returns once the child has printed its first line or closed its output, so the port is known
    // before a test step uses it. A failed pipe, fork or start throws nothing: m_port stays 0.
    explicit SimPrinter(const std::string &firmware, std::vector<std::string> extra = {})
    {
        // Port 0 asks the system for a free port, so the real number has to be read back from the
        // child's output below.
        std::vector<std::string> args = {PRINTER_SIM_PATH, "escpos", "--tcp",        "0",  "--model", "ORVIK-100",
                                         "--firmware",     firmware, "--restart-ms", "300"};
        args.insert(args.end(), extra.begin(), extra.end());
        int out[2];
        if (::pipe(out) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            // These pointers borrow the characters held by args, which therefore must stay alive
            // and unchanged until execv has replaced the process.
            std::vector<char *> argv;
            for (std::string &arg : args)
                argv.push_back(arg.data());
            // execv finds the end of the arguments by this null pointer.
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        // The parent's copy of the write end is closed by now, so a child that exits without
        // printing gives fgets end-of-file; with it still open, the read would block for ever.
        m_out = ::fdopen(out[0], "r");
        char line[256];
        unsigned port = 0;
        if (m_out && std::fgets(line, sizeof line, m_out) &&
            std::sscanf(line, "listening tcp=127.0.0.1:%u", &port) == 1)
            m_port = static_cast<std::uint16_t>(port);
    }
    ~SimPrinter()
    {
        // The check matters: m_pid is -1 when no child was started, and kill with -1 signals every
        // process the user may signal. The waitpid then reaps the child, so no zombie outlives the
        // test.
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_out)
            std::fclose(m_out);
    }
    // A copy would end the same process and close the same stream a second time.
    SimPrinter(const SimPrinter &) = delete;
    SimPrinter &operator=(const SimPrinter &) = delete;

    [[nodiscard]] printer::PortSpec Port() const { return printer::TcpPortSpec{"127.0.0.1", m_port}; }
    // Its firmware text, asked as printer-cli id asks.
    [[nodiscard]] std::string Firmware() const
    {
        // Opens a connection of its own, so the answer comes from the printer and not from what
        // the dialog believes. A printer that reports no firmware gives an empty text, which fails
        // the comparisons in the tests.
        const auto connection = printer::OpenConnection(Port(), platform::posix::Clock::now() + printer::kConnectTime);
        return printer::QueryIdentity(*connection).firmware.value_or("");
    }

private:
    pid_t m_pid = -1;
    // Stays open as long as the child runs: with no reader left on the pipe, further output from
    // it would raise SIGPIPE.
    FILE *m_out = nullptr;
    std::uint16_t m_port = 0;
};

// The dialog lives only inside Run, so what the tests check afterwards is copied here while its
// controls still exist.
struct Outcome {
    QString plan;
    QString status;
    QStringList progress; // what the progress line said while the download ran
    bool downloadEnabled = false;
    std::vector<MessageBoxRequest> boxes;
};

class FirmwareDownloadDialog : public ::testing::Test {
protected:
    // The path is quoted for the shell but model and version are not, so those two must hold no
    // spaces or shell characters. A failed command is recorded as a test failure, yet the path is
    // still returned.
    std::string MakeFile(const std::string &name, const std::string &model, const std::string &version,
                         std::size_t size = 20000)
    {
        const std::string path = (m_folder.Path() / name).string();
        const int status = std::system(("'" PRINTER_SIM_PATH "' make-firmware --model " + model + " --version " +
                                        version + " --size " + std::to_string(size) + " '" + path + "' >/dev/null")
                                           .c_str());
        EXPECT_EQ(status, 0);
        return path;
    }

    // Opens the dialog for `sim`, chooses `file`, then does `steps`; boxes answered with `answer`.
    Outcome Run(const SimPrinter &sim, const std::string &file, const std::function<void(CDialog &)> &steps,
                int answer = IDYES)
    {
        // Written before the dialog is built, since the settings file is the only way the dialog
        // learns which printer to use.
        EXPECT_TRUE(tasksettings::WritePort(m_ini, sim.Port()));
        const MessageBoxRecorder recorder(answer);
        printer::FirmwareTimes times;
        // The simulator is told to restart in 300 ms, so polling each 100 ms finds it soon, while
        // 20 seconds leaves ample room on a slow machine.
        times.restart = std::chrono::seconds(20);
        times.restartPoll = std::chrono::milliseconds(100);
        CFirmwareDownloadDlg dialog(
            m_ini, [file](QWidget *) { return file; }, times);
        Outcome outcome;
        // The steps run while the dialog is modal: the file is chosen first, and the texts are
        // read after the steps, so they show the final state.
        runModal(dialog, [&] {
            PressAndWait(dialog, IDC_FW_CHOOSE);
            steps(dialog);
            outcome.plan = dialog.GetDlgItemText(IDC_FW_PLAN);
            outcome.status = dialog.GetDlgItemText(IDC_FW_STATUS);
            outcome.downloadEnabled = dialog.GetDlgItem(IDC_FW_DOWNLOAD)->isEnabled();
        });
        outcome.boxes = recorder.boxes;
        return outcome;
    }

    // Must be declared before m_ini, whose initialiser uses it; members are initialised in order
    // of declaration.
    const TemporaryFolder m_folder{"firmware-download"};
    const std::string m_ini = (m_folder.Path() / "Log.ini").string();
};

// Presses Download and, while it runs, notes each new progress line; `during` acts once bytes went.
void DownloadWatching(CDialog &dialog, Outcome &outcome, const std::function<void()> &during = {})
{
    // A bare click, because PressAndWait would return only after the work had ended, with the
    // progress lines gone by.
    QTest::mouseClick(dialog.GetDlgItem(IDC_FW_DOWNLOAD), Qt::LeftButton);
    const auto *task = dynamic_cast<const TaskStyleDialog *>(&dialog);
    bool acted = false;
    QElapsedTimer waited;
    waited.start();
    // After 90 seconds the loop simply ends without a failure of its own; the caller's checks on
    // the outcome have to catch a download that hangs.
    while (task->IsWorking() && waited.elapsed() < 90'000) {
        const QString line = dialog.GetDlgItemText(IDC_FW_PROGRESS);
        // Only a change from the last noted line is kept: A, A, B, A is noted as A, B, A.
        if (!line.isEmpty() && (outcome.progress.isEmpty() || outcome.progress.back() != line))
            outcome.progress.push_back(line);
        if (during && !acted && line.contains(QStringLiteral("bytes,"))) {
            acted = true;
            during();
        }
        // Runs the event loop between looks; without it the dialog could neither update its
        // progress nor finish.
        QTest::qWait(5);
    }
}

} // namespace

TEST_F(FirmwareDownloadDialog, AnUpgradeIsShownConfirmedDownloadedAndReadBack)
{
    const SimPrinter sim("1.04 ESC/POS", {"--baud", "300000"});
    const std::string file = MakeFile("new.fw", "ORVIK-100", "1.11", 40000);
    Outcome outcome = Run(sim, file, [&](CDialog &dialog) {
        EXPECT_EQ(dialog.GetDlgItemText(IDC_FW_PLAN), QStringLiteral("ORVIK-100: firmware 1.04 \u2192 1.11"));
        DownloadWatching(dialog, outcome);
    });
    EXPECT_EQ(outcome.status, "Done: the printer restarted and reports firmware 1.11.");
    EXPECT_EQ(outcome.plan, "ORVIK-100: firmware 1.11 ESC/POS");
    // ASSERT and not EXPECT, as the lines below index the first box.
    ASSERT_EQ(outcome.boxes.size(), 1u) << "the confirmation alone";
    EXPECT_THAT(outcome.boxes[0].text.toStdString(), HasSubstr("Download firmware 1.04 \u2192 1.11 to the ORVIK-100?"));
    EXPECT_THAT(outcome.boxes[0].text.toStdString(), HasSubstr("Do not switch the printer off"));
    EXPECT_THAT(outcome.progress.join('\n').toStdString(), HasSubstr(" s left"));
    EXPECT_THAT(outcome.progress.join('\n').toStdString(), HasSubstr("waiting for the printer to restart"));
    EXPECT_FALSE(outcome.downloadEnabled);
    EXPECT_EQ(sim.Firmware(), "1.11 ESC/POS");
}

TEST_F(FirmwareDownloadDialog, ADowngradeIsWarnedOfAndNotDownloadedWhenDeclined)
{
    const SimPrinter sim("1.11 ESC/POS");
    const std::string file = MakeFile("old.fw", "ORVIK-100", "1.02");
    const Outcome outcome = Run(
        sim, file, [&](CDialog &dialog) { PressAndWait(dialog, IDC_FW_DOWNLOAD); }, IDNO);
    // The plan leaves out the "ESC/POS" that follows the version in the printer's own text.
    EXPECT_THAT(outcome.plan.toStdString(), HasSubstr("1.11 \u2192 1.02"));
    EXPECT_THAT(outcome.plan.toStdString(), HasSubstr("1.02 is older than the printer's 1.11: this is a downgrade"));
    ASSERT_EQ(outcome.boxes.size(), 1u);
    EXPECT_THAT(outcome.boxes[0].text.toStdString(), HasSubstr("this is a downgrade"));
    EXPECT_TRUE(outcome.downloadEnabled) << "declined, it can still be chosen";
    EXPECT_EQ(sim.Firmware(), "1.11 ESC/POS");
}

TEST_F(FirmwareDownloadDialog, AFileThatDoesNotFitIsRefusedBeforeAnythingIsSent)
{
    const SimPrinter sim("1.04 ESC/POS");
    std::string corrupt = MakeFile("corrupt.fw", "ORVIK-100", "1.11");
    {
        // "r+b" overwrites in place, so the file keeps its length and only the byte at offset 1000
        // is written.
        std::FILE *f = std::fopen(corrupt.c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        std::fseek(f, 1000, SEEK_SET);
        std::fputc(0xA5, f);
        std::fclose(f);
    }
    const struct {
        std::string file;
        const char *said;
    } cases[] = {
        {corrupt, "checksum (CRC-32) does not match"},
        {MakeFile("other.fw", "ZENTA30H", "1.11"), "the file is firmware for ZENTA30H, the printer is ORVIK-100"},
        {(m_folder.Path() / "missing.fw").string(), "cannot read"}};
    // The steps are empty because the refusal comes on choosing the file, before Download is
    // pressed. One printer serves all three cases, so the firmware check after the loop covers
    // them together.
    for (const auto &c : cases) {
        const Outcome outcome = Run(sim, c.file, [](CDialog &) {});
        ASSERT_EQ(outcome.boxes.size(), 1u) << c.said;
        EXPECT_THAT(outcome.boxes[0].text.toStdString(), HasSubstr(c.said));
        EXPECT_EQ(outcome.status, outcome.boxes[0].text);
        EXPECT_FALSE(outcome.downloadEnabled) << c.said;
    }
    EXPECT_EQ(sim.Firmware(), "1.04 ESC/POS");
}

TEST_F(FirmwareDownloadDialog, StoppedOrCancelledInTheMiddleThePrinterKeepsItsFirmware)
{
    // Large enough that both interruptions fall inside the transfer: the stall is set at 30000 of
    // 200000 bytes, and at 200000 baud the whole would need about ten seconds at ten bits a byte.
    const std::string file = MakeFile("new.fw", "ORVIK-100", "1.11", 200000);
    {
        const SimPrinter sim("1.04 ESC/POS", {"--stall-download-after", "30000"});
        const Outcome outcome = Run(sim, file, [](CDialog &dialog) { PressAndWait(dialog, IDC_FW_DOWNLOAD); });
        EXPECT_THAT(outcome.status.toStdString(), HasSubstr("the printer stopped answering after"));
        EXPECT_THAT(outcome.status.toStdString(), HasSubstr("The printer kept firmware 1.04: nothing was changed"));
        // One box more than in the cancelled case below, where the user already knows why the
        // download ended.
        EXPECT_EQ(outcome.boxes.size(), 2u) << "the confirmation and what came of it";
        EXPECT_EQ(sim.Firmware(), "1.04 ESC/POS");
    }
    {
        const SimPrinter sim("1.04 ESC/POS", {"--baud", "200000"});
        Outcome outcome;
        outcome = Run(sim, file, [&](CDialog &dialog) {
            DownloadWatching(dialog, outcome, [&] {
                for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
                    if (button->isVisible() && button->text() == QStringLiteral("Cancel"))
                        button->click();
                }
            });
        });
        EXPECT_THAT(outcome.status.toStdString(), HasSubstr("Cancelled: "));
        EXPECT_THAT(outcome.status.toStdString(), HasSubstr("The printer kept firmware 1.04: nothing was changed"));
        EXPECT_EQ(outcome.boxes.size(), 1u) << "a Cancel asked for needs no box";
        EXPECT_EQ(sim.Firmware(), "1.04 ESC/POS");
    }
}
