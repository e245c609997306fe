#include "LomexModule.h"

#include "Eth2_SetUp.h"
#include "LomexApp.h"

#include "Application.h"

#include <QApplication>

unsigned char g_settingChanged = 0;
CEth2_SetUp *g_pSetUpDialog = nullptr;

namespace {

// The application the module made for a caller without one; kept for later calls, since the
// last dialog lives on after its call. A plain pointer, so nothing destroys it behind
// ReleaseModuleState's back at unload (the dialog must go first).
ScopedApplication *g_ownedApplication = nullptr;

void DestroySetUpDialog()
{
    delete g_pSetUpDialog;
    g_pSetUpDialog = nullptr;
}

} // namespace

unsigned char RunEth2Setting()
{
    if (!QCoreApplication::instance()) {
        delete g_ownedApplication;
        g_ownedApplication = new ScopedApplication;
    }
    if (CLomexApp *app = AfxGetLomexApp()) {
        app->ReportStartFailure();
    }
    DestroySetUpDialog();
    g_pSetUpDialog = new CEth2_SetUp(nullptr);
    if (g_pSetUpDialog->DoModal() == -1) {
        return 0; // no dialog ran, so nothing was sent
    }
    return g_settingChanged;
}

void ReleaseModuleState()
{
    // A widget must go before the application; when the host's application has already gone,
    // the dialog cannot be destroyed safely any more and is left to the process's end.
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        DestroySetUpDialog();
    } else {
        g_pSetUpDialog = nullptr;
    }
    delete g_ownedApplication;
    g_ownedApplication = nullptr;
}
