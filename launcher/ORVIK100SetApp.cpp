#include "ORVIK100SetApp.h"

#include "MessageBox.h"
#include "ModuleImages.h"
#include "ORVIK100SetDlg.h"

// Restart-manager registration, the shell manager, the profile's registry key, the control
// container and the common-controls start have no meaning on this platform and are left out;
// so is the help command, for which the launcher has no help file.
CORVIK100SetApp::CORVIK100SetApp() : m_pngDecodingCheck(uikit::PngDecodingAvailable) {}

CORVIK100SetApp theApp;

int CORVIK100SetApp::InitInstance(const TaskEntries &tasks)
{
    AfxSetAppName(QString::fromUtf8(kProgramName));
    m_bGraphicsStarted = m_pngDecodingCheck && m_pngDecodingCheck();
    if (!m_bGraphicsStarted)
        AfxMessageBox(QStringLiteral("main"), MB_OK, 0);

    CORVIK100SetDlg dlg(tasks);
    dlg.SetMainWindow();
    dlg.DoModal(); // however it ended, the same steps follow
    return FALSE;
}

int CORVIK100SetApp::ExitInstance()
{
    m_bGraphicsStarted = false;
    return 0;
}
