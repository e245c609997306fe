#include "SamplePrintDlg.h"

#include "BusyCursor.h"
#include "OpenConnection.h"
#include "PrinterQueries.h"
#include "SamplePrint.h"
#include "SamplePrintTemplate.h"
#include "TaskSettings.h"

namespace {
const QString kCaption = QStringLiteral("Printing a sample");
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
        if (!tasksettings::WritePaperWidth(m_iniPath, kPaperWidths[m_cbPaper.GetCurSel() == 1 ? 1 : 0]))
            MessageBox(
                QStringLiteral("The paper width could not be saved in %1.").arg(QString::fromStdString(m_iniPath)),
                kCaption);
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
    m_strTitle = kCaption;
    TaskStyleDialog::OnInitDialog();
    m_cbPaper.AddString(QStringLiteral("80 mm (48 columns)"));
    m_cbPaper.AddString(QStringLiteral("58 mm (32 columns)"));
    m_cbPaper.SetCurSel(tasksettings::ReadPaperWidth(m_iniPath) == kPaperWidths[1] ? 1 : 0);
    for (const printer::SampleCodePage &page : printer::SampleCodePages())
        m_cbCodePage.AddString(QStringLiteral("%1: %2").arg(page.table).arg(QString::fromUtf8(page.name)));
    m_cbCodePage.SetCurSel(0);

    m_port = tasksettings::ReadPort(m_iniPath);
    SetDlgItemText(IDC_SAMPLE_PORT, m_port ? QString::fromStdString(printer::FormatPortSpec(*m_port))
                                           : QStringLiteral("None is set up yet: run port set-up first."));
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
    options.logo = tasksettings::ReadLogo(m_iniPath);

    printer::SamplePrintResult result;
    QString problem;
    {
        const BusyCursor busy;
        try {
            const auto connection =
                printer::OpenConnection(*m_port, platform::posix::Clock::now() + printer::kConnectTime);
            result = printer::PrintSample(*connection, options);
            if (!result.printed)
                problem = QString::fromStdString(result.problem);
        } catch (const printer::ConnectionError &error) {
            problem = QString::fromStdString(error.what());
        }
    }
    if (result.printed) {
        SetDlgItemText(IDC_SAMPLE_STATUS, QStringLiteral("Before: %1\nAfter: %2\nThe sample receipt was sent.")
                                              .arg(Status(result.before), Status(*result.after)));
        return;
    }
    SetDlgItemText(IDC_SAMPLE_STATUS, QStringLiteral("Nothing was printed: %1").arg(problem));
    MessageBox(QStringLiteral("Nothing was printed: %1").arg(problem), kCaption);
}
