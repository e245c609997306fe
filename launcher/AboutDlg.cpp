#include "AboutDlg.h"

#include "LauncherResources.h"
#include "Shell.h"
#include "TaskCalls.h"

const char *HomePageAddress()
{
    return TREVANE_HOME_PAGE;
}

CAboutDlg::CAboutDlg() : CDialogEx(kAboutDialogTemplate)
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

void CAboutDlg::OnManual()
{
    platform::ShellOpen(g_workDir + "/MANUALS");
}
