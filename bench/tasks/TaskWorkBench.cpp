// How still the window stays while logo set-up stores a logo. The dialog stores the largest logo
// 80 mm paper takes (576 x 2304 dots, 166 kB of them) on printer-sim behind a pseudo-terminal
// (COM9 at 115200 baud); meanwhile a timer on the dialog's thread, due every 5 ms, notes how late
// it fires. The floor is the same upload by printer-cli, without a window. The two alternate;
// medians. Then once with the printer stopped half-way (SIGSTOP): the timer's lateness until
// Cancel, and how long Cancel takes to end the work.
//
//   task_work_bench BIN_DIR [runs]      (default 7)

#include "LogoSetupDlg.h"
#include "LogoSetupTemplate.h"
#include "PortSpec.h"
#include "TaskSettings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr int kTickMs = 5;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct Printer {
    QProcess process;
    bool Start(const QString &bin, const QString &folder)
    {
        // Its line per read goes to a file: a pipe nobody reads would stop it once full.
        const QString events = folder + "/sim.out";
        QFile::remove(events);
        process.setStandardOutputFile(events);
        process.start(bin + "/printer-sim", {"escpos", "--pty", "--link", folder + "/COM9", "--nv-memory", "67108864"});
        QFile out(events);
        for (int tries = 0; tries < 500; ++tries) {
            if (out.open(QIODevice::ReadOnly) && out.readLine().startsWith("listening"))
                return true;
            out.close();
            QThread::msleep(10);
        }
        return false;
    }
    void Signal(int signal) const { ::kill(static_cast<pid_t>(process.processId()), signal); }
    ~Printer()
    {
        Signal(SIGCONT);
        process.terminate();
        process.waitForFinished(3000);
    }
};

struct DialogRun {
    double uploadMs = 0;    // Store to the end of the work
    double worstLateMs = 0; // the timer's longest delay past its due time
    double cancelMs = -1;   // Cancel to the end of the work, when cancelled
};

// Stores the picture through the dialog; with `stopAfterMs` the printer is stopped then, and the
// work cancelled 2 s later.
DialogRun StoreThroughDialog(const std::string &ini, const std::string &picture, Printer &printer, int stopAfterMs = -1)
{
    DialogRun run;
    CLogoSetupDlg dialog(ini, [picture](QWidget *) { return picture; });
    QElapsedTimer clock;
    QElapsedTimer sinceTick;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        run.worstLateMs = std::max(run.worstLateMs, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6 - kTickMs);
        sinceTick.restart();
        const qint64 now = clock.elapsed();
        if (stopAfterMs >= 0 && run.cancelMs < 0 && now >= stopAfterMs + 2000) {
            for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
                if (button->text() == "Cancel" && button->isVisible()) {
                    run.cancelMs = static_cast<double>(now);
                    button->click();
                }
            }
        }
        if (!dialog.IsWorking()) {
            run.uploadMs = static_cast<double>(clock.elapsed());
            if (run.cancelMs >= 0)
                run.cancelMs = run.uploadMs - run.cancelMs;
            ticker.stop();
            dialog.EndDialog(IDOK);
        }
    });
    QTimer::singleShot(0, &dialog, [&] {
        dialog.SendCommand(IDC_CHOOSE);
        clock.start();
        sinceTick.start();
        dialog.SendCommand(IDC_STORE);
        ticker.start(kTickMs);
        if (stopAfterMs >= 0)
            QTimer::singleShot(stopAfterMs, [&printer] { printer.Signal(SIGSTOP); });
    });
    dialog.DoModal();
    return run;
}

double StoreThroughCli(const QString &bin, const QString &picture)
{
    QElapsedTimer clock;
    clock.start();
    QProcess cli;
    cli.start(bin + "/printer-cli", {"logo", picture, "--port", "COM9:115200", "--key", "L1"});
    if (!cli.waitForFinished(600000) || cli.exitCode() != 0) {
        std::fprintf(stderr, "printer-cli: %s\n", cli.readAllStandardError().constData());
        return -1;
    }
    return static_cast<double>(clock.elapsed());
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: task_work_bench BIN_DIR [runs]\n");
        return 2;
    }
    const QString bin = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    QTemporaryDir folder;
    qputenv("BRANDEL_DEVICE_DIR", folder.path().toLocal8Bit());
    const std::string ini = folder.filePath("Log.ini").toStdString();
    if (!tasksettings::WritePort(ini, std::get<printer::PortSpec>(printer::ParsePortSpec("COM9:115200"))))
        return 1;
    QImage noise(576, 2304, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, QRandomGenerator::global()->bounded(2) ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    }
    const QString picture = folder.filePath("large.png");
    noise.save(picture);

    std::vector<double> dialogMs, cliMs, worstLate;
    for (int run = 0; run < runs; ++run) {
        Printer printer;
        if (!printer.Start(bin, folder.path())) {
            std::fprintf(stderr, "printer-sim did not start\n");
            return 1;
        }
        // Alternating which goes first, so neither always meets a warmer machine.
        const auto cli = [&] { cliMs.push_back(StoreThroughCli(bin, picture)); };
        if (run % 2 == 1)
            cli();
        const DialogRun stored = StoreThroughDialog(ini, picture.toStdString(), printer);
        dialogMs.push_back(stored.uploadMs);
        worstLate.push_back(stored.worstLateMs);
        if (run % 2 == 0)
            cli();
    }
    std::printf("logo 576 x 2304 dots to printer-sim behind a pseudo-terminal, %d runs, medians:\n", runs);
    std::printf("  printer-cli (floor):  %.0f ms\n", Median(cliMs));
    std::printf("  logo set-up dialog:   %.0f ms (%.2f x the floor)\n", Median(dialogMs),
                Median(dialogMs) / Median(cliMs));
    std::printf("  the dialog's timer, longest delay past due: median %.1f ms, worst %.1f ms\n", Median(worstLate),
                *std::max_element(worstLate.begin(), worstLate.end()));

    Printer stopped;
    if (!stopped.Start(bin, folder.path()))
        return 1;
    const DialogRun cancelled = StoreThroughDialog(ini, picture.toStdString(), stopped, 300);
    std::printf("printer stopped after 300 ms, Cancel 2 s later: timer's longest delay %.1f ms, Cancel took %.0f ms\n",
                cancelled.worstLateMs, cancelled.cancelMs);
    return 0;
}
