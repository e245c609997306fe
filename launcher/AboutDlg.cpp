#include "AboutDlg.h"

#include "LauncherResources.h"
#include "ManualLocation.h"
#include "Shell.h"
#include "TaskCalls.h"
#include "TaskLibraries.h"

#include <system_error>

const char *HomePageAddress()
{
    return TREVANE_HOME_PAGE;
}

CAboutDlg::CAboutDlg() : CDialogEx(kAboutDialogTemplate), m_programFolder(ProgramFolder())
{
    OnNotifyId(IDC_HOMEPAGE_LINK, NM_CLICK, &CAboutDlg::OnClickHomePage);
    OnCommandId(IDC_MANUAL, &CAboutDlg::OnManual);
}

CAboutDlg::~CAboutDlg() = default;

void CAboutDlg::DoDataExchange(CDataExchange *pDX)
{
    CDialogEx::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_HOMEPAGE_LINK, m_linkHomePage);
}

BOOL CAboutDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    m_strHomePage = QString::fromUtf8(HomePageAddress());
    const QString strVersion = QString::asprintf("%s Tool, Ver %0.2f", "ORVIK", 2.07);
    SetDlgItemText(IDC_VERSION_LINE, strVersion);
    SetDlgItemText(IDC_MAKER, QStringLiteral("Vesko"));
    SetDlgItemText(IDC_HOMEPAGE_LINK, QStringLiteral("<a>") + m_strHomePage + QStringLiteral("</a>"));
    return TRUE;
}

// The page opens in the user's browser (there is no fixed browser program here). Neither launch
// is checked: nothing is reported and the box stays open.
void CAboutDlg::OnClickHomePage(int)
{
    platform::ShellOpen(m_strHomePage.toStdString());
}

// A MANUALS folder in the working directory is the shop's own set of manuals and comes first, as
// it always did; without one the user manual installed with the program opens in the browser.
void CAboutDlg::OnManual()
{
    const std::string folder = g_workDir + "/MANUALS";
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) {
        platform::ShellOpen(folder);
        return;
    }
    const std::filesystem::path page = FindManualPage(m_programFolder);
    if (!page.empty()) {
        platform::ShellOpen(page.string());
        return;
    }
    MessageBox(QStringLiteral("No manual was found: neither a folder MANUALS in %1 nor the user manual installed "
                              "with the program (package printer-setup-tools).")
                   .arg(QString::fromStdString(g_workDir)),
               QStringLiteral("Manual"), MB_OK | MB_ICONINFORMATION);
}
