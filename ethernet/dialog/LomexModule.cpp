#include "LomexModule.h"

#include "Eth2_SetUp.h"
#include "LomexApp.h"

#include "Application.h"

#include <QApplication>
#include <QPointer>

#include <cstdlib>
#include <thread>

unsigned char g_settingChanged = 0;
CEth2_SetUp *g_pSetUpDialog = nullptr;

namespace {

// What the module keeps between calls. Made once and never destroyed: static destructors run
// after Qt's own globals are gone, when no widget and no application may be touched any more.
struct ModuleState {
    // The application the module made for a caller without one; kept for later calls, since
    // the last dialog lives on after its call.
    ScopedApplication *ownedApplication = nullptr;
    // The application the last dialog was made under: a widget may only be destroyed while it
    // lives.
    QPointer<QCoreApplication> dialogApplication;
    // The thread of the last call, which made the dialog and the module's application: both may
    // only be destroyed there.
    std::thread::id callingThread;
};

ModuleState &State()
{
    static auto *state = new ModuleState;
    return *state;
}

void DestroySetUpDialog()
{
    // A dialog whose application has gone cannot be destroyed safely: it is left alone.
    if (State().dialogApplication) {
        delete g_pSetUpDialog;
    }
    g_pSetUpDialog = nullptr;
}

void ReleaseAtExit()
{
    ReleaseModuleState();
}

} // namespace

unsigned char RunEth2Setting()
{
    ModuleState &state = State();
    if (!QCoreApplication::instance()) {
        DestroySetUpDialog(); // made under an application that has gone
        delete state.ownedApplication;
        state.ownedApplication = new ScopedApplication("Lomex");
    }
    if (CLomexApp *app = AfxGetLomexApp()) {
        app->ReportStartFailure();
    }
    DestroySetUpDialog();
    g_pSetUpDialog = new CEth2_SetUp(nullptr);
    state.dialogApplication = QCoreApplication::instance();
    state.callingThread = std::this_thread::get_id();
    const int result = g_pSetUpDialog->DoModal();
    // Registered after every call, so that at exit the newest registration runs before the Qt
    // globals that the calls brought up are destroyed; later runs find nothing left to release.
    // The library is never unloaded (-z nodelete: Qt keeps pointers into it), so this runs at
    // the process's end only.
    std::atexit(&ReleaseAtExit);
    if (result == -1) {
        return 0; // no dialog ran, so nothing was sent
    }
    return g_settingChanged;
}

void ReleaseModuleState()
{
    ModuleState &state = State();
    // Widgets and an application may only be destroyed on their own thread. When the calls came
    // from another thread than the one ending the process, both are left alive to its end: not
    // destroyed when that thread ends either, since Qt's plugins made on it (the platform, the
    // image formats) live on to the exit and then need the thread's data that the application
    // keeps alive.
    if (state.callingThread != std::thread::id{} && state.callingThread != std::this_thread::get_id()) {
        return;
    }
    DestroySetUpDialog(); // a widget goes before its application
    delete state.ownedApplication;
    state.ownedApplication = nullptr;
}
