/*
 * Connects the main window's tiles to the task entries and decides which tiles may be pressed. The
 * constructor ties command numbers to handlers, and OnInitDialog prepares the shared record, the
 * skin and the tiles' names. A pressed task tile passes through RunTask to CallTask, which hands
 * the task a copy of g_moduleContext. Where the returned record is kept, its ready byte then locks
 * or unlocks four tiles, in look, input and description together.
 */
#include "ORVIK100SetDlg.h"

#include "AboutDlg.h"
#include "LauncherResources.h"
#include "ModuleResources.h"
#include "TaskCalls.h"

#include <QWidget>

#include <utility>

// The entries are copied, but they point into libraries that stay loaded only while the
// TaskLibraries object lives, so that object must outlive the dialog.
CORVIK100SetDlg::CORVIK100SetDlg(const TaskEntries &tasks, QWidget *pParent)
    : StyleDialog(kMainDialogTemplate, pParent), m_hIcon(platform::LoadModuleIcon(kLauncherModule, IDR_MAINFRAME)),
      m_tasks(tasks)
{
    OnCommandId(IDC_BTN_PORT_SETUP, &CORVIK100SetDlg::OnPortSetup);
    OnCommandId(IDC_BTN_CORVAIN, &CORVIK100SetDlg::OnLogoSetup);
    OnCommandId(IDC_BTN_GRIVEL, &CORVIK100SetDlg::OnUserSetup);
    OnCommandId(IDC_BTN_DELTOR, &CORVIK100SetDlg::OnPrintSample);
    OnCommandId(IDC_BTN_WICKEN, &CORVIK100SetDlg::OnNetworkSetup);
    OnCommandId(IDC_BTN_TASMER, &CORVIK100SetDlg::OnFirmwareDownload);
    OnCommandId(IDC_BTN_EXIT, &CORVIK100SetDlg::OnOK);
}

CORVIK100SetDlg::~CORVIK100SetDlg() = default;

void CORVIK100SetDlg::DoDataExchange(CDataExchange *pDX)
{
    // The caption buttons first (close, minimise, help, each by its flag), then the tiles and marks.
    StyleDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BTN_PORT_SETUP, m_btnPortSetup);
    DDX_Control(pDX, IDC_BTN_CORVAIN, m_btnCorvain);
    DDX_Control(pDX, IDC_BTN_GRIVEL, m_btnGrivel);
    DDX_Control(pDX, IDC_BTN_WICKEN, m_btnWicken);
    DDX_Control(pDX, IDC_BTN_TASMER, m_btnTasmer);
    DDX_Control(pDX, IDC_BTN_EXIT, m_btnExit);
    // The seven marks are numbered in sequence from IDC_TITLE_LINE, 1009: index 6 is control 1015.
    // Renumbering one of them would bind the wrong control.
    for (std::size_t i = 0; i < m_stcMarks.size(); ++i)
        DDX_Control(pDX, IDC_TITLE_LINE + static_cast<int>(i), m_stcMarks[i]);
    DDX_Control(pDX, IDC_BTN_DELTOR, m_btnDeltor);
    DDX_Control(pDX, IDC_LABEL_DELTOR, m_stcDeltorMark);
}

BOOL CORVIK100SetDlg::OnInitDialog()
{
    // The data exchange binds the caption buttons by these flags, so they must be set before it
    // runs.
    m_captionFlags = CAPTION_CLOSE | CAPTION_MINIMIZE | CAPTION_HELP;
    SetIniPathFromWorkingDirectory();
    m_strTitle = QStringLiteral("ORVIK Tool");
    StyleDialog::OnInitDialog();

    // The item sends SC_CAPTION_HELP, which OnSysCommand answers with the About box. Without a
    // menu or a text, the window opens without the item.
    if (CMenu *pSysMenu = GetSystemMenu(FALSE)) {
        const QString strAboutMenu = QString::fromUtf8(LoadLauncherString(IDS_ABOUTBOX));
        if (!strAboutMenu.isEmpty()) {
            pSysMenu->AppendMenu(MF_SEPARATOR);
            pSysMenu->AppendMenu(MF_STRING, SC_CAPTION_HELP, strAboutMenu);
        }
    }
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    m_nTitleImage = IDB_TITLE;
    BuildSkin();
    // Only a ready byte of 1 unlocks the dependent tasks, so they wait for a task to return it.
    g_moduleContext.ready = 0;
    NameTiles();
    return TRUE;
}

void CORVIK100SetDlg::OnSysCommand(UINT nID, long lParam)
{
    // The low four bits of a system command are not part of its number: 0xF012 compares as 0xF010.
    if ((nID & 0xFFF0) == SC_CAPTION_HELP) {
        CAboutDlg dlgAbout;
        dlgAbout.DoModal();
        return;
    }
    StyleDialog::OnSysCommand(nID, lParam);
}

// Every point of the dialog's own surface is caption, so a press anywhere drags the window; the
// buttons take their own clicks. (A minimised window's icon is drawn by the window manager.)
LRESULT CORVIK100SetDlg::OnNcHitTest(QPoint)
{
    return HTCAPTION;
}

BOOL CORVIK100SetDlg::OnEraseBkgnd(QImage &dc)
{
    StyleDialog::OnEraseBkgnd(dc);
    m_bgStyle.Paint(dc, m_rcWindow);
    return TRUE;
}

std::array<StyleButton *, 4> CORVIK100SetDlg::LockedTiles()
{
    return {&m_btnCorvain, &m_btnGrivel, &m_btnTasmer, &m_btnDeltor};
}

// The tiles' pictures say nothing to a screen reader, and a locked one looks much like the
// grey artwork: each says the task it starts, and a locked one why it is locked.
void CORVIK100SetDlg::NameTiles()
{
    const std::pair<StyleButton *, const char *> tiles[] = {
        {&m_btnPortSetup, "Port set-up"},
        {&m_btnCorvain, "Logo set-up"},
        {&m_btnGrivel, "User set-up"},
        {&m_btnDeltor, "Printing a sample"},
        {&m_btnWicken, "Network configuration"},
        {&m_btnTasmer, "Firmware download"},
        {&m_btnExit, "Exit"},
    };
    for (const auto &[button, name] : tiles) {
        if (QWidget *widget = button->GetSafeHwnd()) {
            widget->setAccessibleName(QString::fromUtf8(name));
            widget->setToolTip(QString::fromUtf8(name));
        }
    }
    // Must follow the loop, because the locked tool tips are built from the accessible names:
    // "Logo set-up", then "Set up the port first" on a second line.
    DescribeLocks(false);
}

void CORVIK100SetDlg::DescribeLocks(bool available)
{
    const QString why = available ? QString() : QStringLiteral("Set up the port first");
    for (StyleButton *button : LockedTiles()) {
        if (QWidget *widget = button->GetSafeHwnd()) {
            widget->setAccessibleDescription(why);
            widget->setToolTip(available ? widget->accessibleName()
                                         : QStringLiteral("%1\n%2").arg(widget->accessibleName(), why));
        }
    }
}

void CORVIK100SetDlg::SetLockedTilesAvailable(bool available)
{
    for (StyleButton *button : LockedTiles()) {
        button->SetDisabledLookFlag(available ? FALSE : TRUE);
        button->EnableWindow(available ? TRUE : FALSE);
    }
    DescribeLocks(available);
}

void CORVIK100SetDlg::ApplyAvailabilityRule()
{
    SetLockedTilesAvailable(DependentTasksAvailable(g_moduleContext.ready));
}

// CallTask stores the returned record before the rule reads it, so this order matters. A record
// with any ready value but 1 locks the tiles again. When the result is not taken, record and tiles
// stay as they were.
void CORVIK100SetDlg::RunTask(TaskModuleEntryFunction entry, bool takeResult)
{
    CallTask(entry, takeResult);
    if (takeResult)
        ApplyAvailabilityRule();
}

void CORVIK100SetDlg::OnPortSetup()
{
    RunTask(m_tasks.harnel, true);
}

void CORVIK100SetDlg::OnLogoSetup()
{
    RunTask(m_tasks.corvain, false);
}

void CORVIK100SetDlg::OnUserSetup()
{
    RunTask(m_tasks.grivel, false);
}

void CORVIK100SetDlg::OnPrintSample()
{
    RunTask(m_tasks.deltor, false);
}

// This tile is not among the locked ones, so it works before port set-up, and its record can
// unlock the others too.
void CORVIK100SetDlg::OnNetworkSetup()
{
    RunTask(m_tasks.wicken, true);
}

void CORVIK100SetDlg::OnFirmwareDownload()
{
    RunTask(m_tasks.tasmer, false);
}
