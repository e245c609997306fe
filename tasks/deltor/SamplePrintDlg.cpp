/*
 * Prints a sample receipt on the saved port, on the paper and in the code page picked.
 * OnInitDialog reads the port once into m_port; with none saved, Print is disabled and OnPrint
 * returns at once. OnPrint copies the choices out of the controls, then gives RunBeside two
 * callables: the first talks to the printer and touches no control, the second shows the outcome.
 * The two share the print result and a count of what has gone out.
 */
#include "SamplePrintDlg.h"

#include "OpenConnection.h"
#include "PrinterQueries.h"
#include "SamplePrint.h"
#include "SamplePrintTemplate.h"
#include "TaskSettings.h"

#include <memory>

#include <QCoreApplication>

namespace {
// Read when shown, so that it is in the language of the translation loaded by then.
QString Caption()
{
    return QCoreApplication::translate("SamplePrint", "Printing a sample");
}
// In the order OnInitDialog adds the entries, so a combo index picks its width: index 1 is 58 mm.
constexpr int kPaperWidths[] = {80, 58};

QString Status(const printer::escpos::PrinterStatus &status)
{
    return QString::fromStdString(printer::escpos::DescribeStatus(status));
}
} // namespace

CSamplePrintDlg::CSamplePrintDlg(std::string iniPath)
    : TaskStyleDialog(kSamplePrintTemplate), m_iniPath(std::move(iniPath))
{
    OnCommandId(IDC_PRINT, &CSamplePrintDlg::OnPrint);
    // The paper is the one logo set-up and printer-cli use too.
    MapNotify(IDC_PAPER, CBN_SELCHANGE, [this](int) {
        // Any index but 1, also the -1 of no selection, counts as 80 mm, so the table is never
        // read out of range.
        if (!tasksettings::WritePaperWidth(m_iniPath, kPaperWidths[m_cbPaper.GetCurSel() == 1 ? 1 : 0]))
            MessageBox(QCoreApplication::translate("SamplePrint", "The paper width could not be saved in %1.")
                           .arg(QString::fromStdString(m_iniPath)),
                       Caption());
    });
}

void CSamplePrintDlg::DoDataExchange(CDataExchange *pDX)
{
    TaskStyleDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PAPER, m_cbPaper);
    DDX_Control(pDX, IDC_CODE_PAGE, m_cbCodePage);
}

BOOL CSamplePrintDlg::OnInitDialog()
{
    m_strTitle = Caption();
    TaskStyleDialog::OnInitDialog();
    m_cbPaper.AddString(QCoreApplication::translate("SamplePrint", "80 mm (48 columns)"));
    m_cbPaper.AddString(QCoreApplication::translate("SamplePrint", "58 mm (32 columns)"));
    // A saved width other than 58 is shown as 80 mm.
    m_cbPaper.SetCurSel(tasksettings::ReadPaperWidth(m_iniPath) == kPaperWidths[1] ? 1 : 0);
    // One entry for each page, in list order: OnPrint uses the selected index to find the page
    // again.
    for (const printer::SampleCodePage &page : printer::SampleCodePages())
        m_cbCodePage.AddString(QStringLiteral("%1: %2").arg(page.table).arg(QString::fromUtf8(page.name)));
    m_cbCodePage.SetCurSel(0);

    m_port = tasksettings::ReadPort(m_iniPath);
    SetDlgItemText(IDC_SAMPLE_PORT,
                   m_port ? QString::fromStdString(printer::FormatPortSpec(*m_port))
                          : QCoreApplication::translate("SamplePrint", "None is set up yet: run port set-up first."));
    if (!m_port) {
        if (QWidget *print = GetDlgItem(IDC_PRINT))
            print->setEnabled(false);
    }
    return TRUE;
}

void CSamplePrintDlg::OnPrint()
{
    if (!m_port)
        return;
    printer::SampleOptions options;
    options.paperWidthMm = kPaperWidths[m_cbPaper.GetCurSel() == 1 ? 1 : 0];
    const int page = m_cbCodePage.GetCurSel();
    options.codePage = page >= 0 ? printer::SampleCodePages()[static_cast<std::size_t>(page)].table : 0;
    // Read at each print, not when the dialog opens, so the settings file's present logo is used.
    options.logo = tasksettings::ReadLogo(m_iniPath);

    // Both callables hold these by shared pointer, so they stay alive after OnPrint's own locals
    // are gone.
    auto result = std::make_shared<printer::SamplePrintResult>();
    auto sent = std::make_shared<std::size_t>(0);
    RunBeside(
        QCoreApplication::translate("SamplePrint", "Printing the sample"),
        [port = *m_port, options, result, sent](const printer::Cancellation &cancel,
                                                const printer::SendProgress &progress) {
            // The deadline is counted from the moment this callable runs, not from the press of
            // Print.
            const auto connection =
                printer::OpenConnection(port, platform::posix::Clock::now() + printer::kConnectTime, &cancel);
            *result = printer::PrintSample(*connection, options, [&](std::size_t done, std::size_t total) {
                *sent = done;
                // The count is kept as well as shown, because a failure is worded by it: at 300 of
                // 2000, part of the receipt may be on paper; at 0, nothing is.
                progress(done, total);
            });
        },
        [this, result, sent](std::exception_ptr thrown) {
            // The status after is read from its optional only here, once the result says the
            // receipt was printed.
            if (!thrown && result->printed) {
                SetDlgItemText(
                    IDC_SAMPLE_STATUS,
                    QCoreApplication::translate("SamplePrint", "Before: %1\nAfter: %2\nThe sample receipt was sent.")
                        .arg(Status(result->before), Status(*result->after)));
                return;
            }
            // Stands when nothing was thrown but the receipt was not printed; an exception other
            // than a Cancel replaces it with its own text.
            QString problem = QString::fromStdString(result->problem);
            try {
                if (thrown)
                    std::rethrow_exception(thrown);
            } catch (const printer::OperationCancelled &error) {
                // Asked for: said in the dialog, no box.
                QString said = QCoreApplication::translate("SamplePrint", "Cancelled: %1")
                                   .arg(QString::fromStdString(error.what()));
                if (*sent > 0)
                    said += QCoreApplication::translate("SamplePrint", ". Part of the receipt may print.");
                SetDlgItemText(IDC_SAMPLE_STATUS, said);
                return;
            } catch (const std::exception &error) {
                problem = QString::fromStdString(error.what());
            }
            // Part of a receipt may have printed: said so, not "nothing".
            const QString said =
                *sent > 0
                    ? QCoreApplication::translate("SamplePrint", "The receipt did not go out whole: %1").arg(problem)
                    : QCoreApplication::translate("SamplePrint", "Nothing was printed: %1").arg(problem);
            SetDlgItemText(IDC_SAMPLE_STATUS, said);
            MessageBox(said, Caption());
        });
}
