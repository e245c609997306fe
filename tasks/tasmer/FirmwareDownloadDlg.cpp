/*
 * Lets the user choose a firmware file, checks it against the printer on the saved port, and
 * downloads it after a confirmation. OnChoose loads the file and plans the change; only when both
 * succeed are m_image and m_plan set and Download enabled. OnDownload needs both, plans again on a
 * new connection and sends the image. Each printer operation is handed to RunBeside as a piece of
 * work and a completion that receives its exception, if there was one. During a download the work
 * reports byte counts through a shared Pace, which a timer turns into the progress line.
 */
#include "FirmwareDownloadDlg.h"

#include "FirmwareDownloadTemplate.h"
#include "FirmwareFile.h"
#include "OpenConnection.h"
#include "PrinterQueries.h"
#include "TaskSettings.h"

#include <QTimer>

#include <QCoreApplication>

namespace {

namespace fw = printer::firmware;

// Read when shown, so that it is in the language of the translation loaded by then.
QString Caption()
{
    return QCoreApplication::translate("FirmwareDownload", "Firmware download");
}
// Often enough for the time left to move smoothly, seldom enough to be read.
constexpr int kPaceEveryMs = 250;

QString Text(const std::string &text)
{
    return QString::fromStdString(text);
}

// The deadline is counted from this call, so the time a user spends between choosing a file and
// confirming the download does not shorten the connection attempt.
std::unique_ptr<printer::Connection> Open(const printer::PortSpec &port, const printer::Cancellation &cancel)
{
    return printer::OpenConnection(port, platform::posix::Clock::now() + printer::kConnectTime, &cancel);
}

QString PlanText(const printer::FirmwarePlan &plan)
{
    QString text =
        QCoreApplication::translate("FirmwareDownload", "%1: firmware %2").arg(Text(plan.model), Text(plan.Change()));
    // An upgrade gets no second line; only an older or an equal version is remarked on.
    if (plan.Downgrade())
        text += QCoreApplication::translate("FirmwareDownload",
                                            "\nWarning: %1 is older than the printer's %2: this is a downgrade.")
                    .arg(Text(plan.next), Text(plan.current));
    else if (plan.change == 0)
        text += QCoreApplication::translate("FirmwareDownload", "\nThe printer has firmware %1 already.")
                    .arg(Text(plan.current));
    return text;
}

} // namespace

CFirmwareDownloadDlg::CFirmwareDownloadDlg(std::string iniPath, ChooseFile choose, printer::FirmwareTimes times)
    : TaskStyleDialog(kFirmwareDownloadTemplate), m_iniPath(std::move(iniPath)), m_choose(std::move(choose)),
      m_times(times)
{
    OnCommandId(IDC_FW_CHOOSE, &CFirmwareDownloadDlg::OnChoose);
    OnCommandId(IDC_FW_DOWNLOAD, &CFirmwareDownloadDlg::OnDownload);
}

BOOL CFirmwareDownloadDlg::OnInitDialog()
{
    m_strTitle = Caption();
    TaskStyleDialog::OnInitDialog();
    // The port is read once, so the file check and the download use the same one even if the
    // settings file changes while the dialog is open.
    m_port = tasksettings::ReadPort(m_iniPath);
    SetDlgItemText(IDC_FW_PORT, m_port ? Text(printer::FormatPortSpec(*m_port))
                                       : QCoreApplication::translate("FirmwareDownload",
                                                                     "None is set up yet: run port set-up first."));
    // Without a port there is nothing to check a file against. Download stays disabled too, since
    // only a successful choice enables it.
    if (QWidget *choose = GetDlgItem(IDC_FW_CHOOSE); choose && !m_port)
        choose->setEnabled(false);
    EnableDownload(false);
    // The dialog is the timer's parent and deletes it. It is only set up here; OnDownload starts
    // it and the download's completion stops it.
    m_paceTimer = new QTimer(this);
    m_paceTimer->setInterval(kPaceEveryMs);
    connect(m_paceTimer, &QTimer::timeout, this, &CFirmwareDownloadDlg::ShowPace);
    return TRUE;
}

void CFirmwareDownloadDlg::EnableDownload(bool on)
{
    if (QWidget *download = GetDlgItem(IDC_FW_DOWNLOAD))
        download->setEnabled(on);
}

// Puts the text in the status line, replacing what was there, so an empty text clears it; with
// `box` it is also shown in a message box.
void CFirmwareDownloadDlg::Say(const QString &text, bool box)
{
    SetDlgItemText(IDC_FW_STATUS, text);
    if (box)
        MessageBox(text, Caption());
}

// A file is checked whole, then against the printer: only then can it be downloaded.
void CFirmwareDownloadDlg::OnChoose()
{
    if (!m_port)
        return;
    const std::string path = m_choose(this);
    // Leaving the file picker without a path keeps the earlier choice and its plan as they were.
    if (path.empty())
        return;
    // The earlier choice is dropped before the new file is looked at, so a file that fails any
    // check cannot leave the old image ready for download.
    m_image.reset();
    m_plan.reset();
    EnableDownload(false);
    SetDlgItemText(IDC_FW_PLAN, {});
    SetDlgItemText(IDC_FW_PROGRESS, {});
    // The result holds either a text saying why the file was refused or the image itself.
    auto loaded = fw::LoadFirmwareFile(path);
    if (const auto *problem = std::get_if<std::string>(&loaded)) {
        SetDlgItemText(IDC_FW_FILE, Text(path));
        Say(QCoreApplication::translate("FirmwareDownload", "This file cannot be downloaded: %1.").arg(Text(*problem)),
            true);
        return;
    }
    // Shared and const, so the work, its completion and later the download can all hold the same
    // image without copying the payload.
    auto image = std::make_shared<const fw::Image>(std::get<fw::Image>(std::move(loaded)));
    SetDlgItemText(IDC_FW_FILE, QCoreApplication::translate("FirmwareDownload", "%1\n%2 firmware %3, %4 bytes")
                                    .arg(Text(path), Text(image->header.model), Text(image->header.version))
                                    .arg(image->payload.size()));
    Say({}, false);
    // The work fills this plan and the completion reads it; both hold a share, and it is read only
    // when the work did not throw.
    auto plan = std::make_shared<printer::FirmwarePlan>();
    RunBeside(
        QCoreApplication::translate("FirmwareDownload", "Reading the printer's firmware"),
        [port = *m_port, image, plan](const printer::Cancellation &cancel, const printer::SendProgress &) {
            *plan = printer::PlanFirmware(*Open(port, cancel), image->header);
        },
        [this, image, plan](std::exception_ptr thrown) {
            // The exception is rethrown to sort it by type. Handlers are tried in order, so
            // cancellation comes before the general case: it is no error and gets no message box.
            try {
                if (thrown)
                    std::rethrow_exception(thrown);
            } catch (const printer::OperationCancelled &) {
                Say(QCoreApplication::translate("FirmwareDownload", "Cancelled: nothing was sent."), false);
                return;
            } catch (const std::exception &error) {
                Say(QCoreApplication::translate("FirmwareDownload", "Nothing was sent: %1.").arg(Text(error.what())),
                    true);
                return;
            }
            // Image and plan are stored together and only after the printer was asked, so a stored
            // plan belongs to the stored image.
            m_image = image;
            m_plan = *plan;
            SetDlgItemText(IDC_FW_PLAN, PlanText(*plan));
            Say(QCoreApplication::translate("FirmwareDownload", "Press Download to write it into the printer."), false);
            EnableDownload(true);
        });
}

void CFirmwareDownloadDlg::OnDownload()
{
    if (!m_port || !m_image || !m_plan)
        return;
    QString question = QCoreApplication::translate("FirmwareDownload", "Download firmware %1 to the %2?")
                           .arg(Text(m_plan->Change()), Text(m_plan->model));
    if (m_plan->Downgrade())
        question += QCoreApplication::translate("FirmwareDownload",
                                                "\n\n%1 is older than the printer's %2: this is a downgrade.")
                        .arg(Text(m_plan->next), Text(m_plan->current));
    question +=
        QCoreApplication::translate("FirmwareDownload", "\n\nDo not switch the printer off until it has restarted.");
    // Any answer but Yes leaves before anything is changed, and the chosen file stays ready.
    if (MessageBox(question, Caption(), MB_YESNO | MB_ICONWARNING) != IDYES)
        return;

    // A new Pace for each download keeps the counts of an earlier one off the progress line.
    m_pace = std::make_shared<Pace>();
    auto reported = std::make_shared<std::string>();
    // A copy of the plan the user confirmed, so the work compares against that and does not touch
    // the dialog's member.
    const printer::FirmwarePlan expected = *m_plan;
    RunBeside(
        QCoreApplication::translate("FirmwareDownload", "Downloading firmware"),
        [port = *m_port, image = m_image, expected, times = m_times, pace = m_pace,
         reported](const printer::Cancellation &cancel, const printer::SendProgress &progress) {
            // One connection serves both the check and the download, so the printer that was
            // checked is the one written to.
            const auto connection = Open(port, cancel);
            // Asked again: another printer may be behind the port by now.
            const printer::FirmwarePlan plan = printer::PlanFirmware(*connection, image->header);
            // If the user confirmed a change from 1.2 to 1.3 and the printer now reports 1.1, this
            // throws before a byte of the image is sent.
            if (plan.current != expected.current)
                throw printer::FirmwareNotForPrinter(connection->Describe() + ": the printer now has firmware " +
                                                     plan.current + ", not " + expected.current +
                                                     ": nothing was sent; choose the file again");
            *reported = printer::DownloadFirmware(
                *connection, *image, plan,
                [&](std::size_t sent, std::size_t total) {
                    // The total is stored before the sent count, while ShowPace reads the sent
                    // count first and treats a total of 0 as no report yet.
                    pace->total = total;
                    pace->sent = sent;
                    progress(sent, total);
                },
                times, &cancel);
        },
        [this, reported](std::exception_ptr thrown) {
            // Stopped first, whatever the outcome, so that no later tick writes the progress line
            // again after it is cleared.
            m_paceTimer->stop();
            SetDlgItemText(IDC_FW_PROGRESS, {});
            try {
                if (thrown)
                    std::rethrow_exception(thrown);
            } catch (const printer::FirmwareDownloadFailed &error) {
                // A Cancel asked for is said in the dialog; anything else in a box too.
                Say((error.Cancelled() ? QCoreApplication::translate("FirmwareDownload", "Cancelled: ") : QString()) +
                        Text(error.what()),
                    !error.Cancelled());
                return;
            } catch (const printer::OperationCancelled &) {
                // Image and plan are kept after a cancel, so OnDownload accepts another attempt
                // without choosing the file again.
                Say(QCoreApplication::translate("FirmwareDownload",
                                                "Cancelled: nothing was sent. The printer kept firmware %1.")
                        .arg(Text(m_plan->current)),
                    false);
                return;
            } catch (const std::exception &error) {
                Say(QCoreApplication::translate("FirmwareDownload",
                                                "%1. The printer kept firmware %2: nothing was changed.")
                        .arg(Text(error.what()), Text(m_plan->current)),
                    true);
                return;
            }
            Say(QCoreApplication::translate("FirmwareDownload", "Done: the printer restarted and reports firmware %1.")
                    .arg(Text(m_plan->next)),
                false);
            SetDlgItemText(IDC_FW_PLAN, QCoreApplication::translate("FirmwareDownload", "%1: firmware %2")
                                            .arg(Text(m_plan->model), Text(*reported)));
            // The plan is used up: it still names the old version as current, so after a change
            // from 1.2 to 1.3 a second run would be refused by the version check. Choosing a file
            // makes a new plan.
            EnableDownload(false);
        });
    m_paceTimer->start();
}

// The bytes acknowledged and the time left at the pace so far; then the restart awaited.
void CFirmwareDownloadDlg::ShowPace()
{
    if (!m_pace)
        return;
    const std::size_t sent = m_pace->sent;
    const std::size_t total = m_pace->total;
    // Until the first report both counts are 0, and the comparison below would take 0 of 0 for a
    // finished transfer.
    if (total == 0)
        return;
    // With 5000 of 5000 bytes sent the line speaks of the restart; with 4000 it shows "4000 of
    // 5000 bytes".
    if (sent >= total) {
        SetDlgItemText(
            IDC_FW_PROGRESS,
            QCoreApplication::translate("FirmwareDownload", "All %1 bytes sent: waiting for the printer to restart.")
                .arg(total));
        return;
    }
    QString text = QCoreApplication::translate("FirmwareDownload", "%1 of %2 bytes").arg(sent).arg(total);
    // The estimate is optional: without one the line shows the byte counts alone. The steady clock
    // keeps a change of the system time out of the pace.
    if (const auto left = printer::TimeLeft(sent, total, std::chrono::steady_clock::now() - m_pace->start))
        text += QCoreApplication::translate("FirmwareDownload", ", about %1 s left").arg(left->count());
    SetDlgItemText(IDC_FW_PROGRESS, text);
}
