/*
 * Keeps the module's live application objects in a chain: g_app points at the newest, and
 * m_previous links each to the one made before it. Construction settles the PNG check, joins the
 * chain, derives the caption from the library's own file name and then runs the check. A failed
 * check sets a flag, which ReportStartFailure turns into one box, at once or when called later.
 */
#include "LomexApp.h"

#include "MessageBox.h"
#include "ModuleImages.h"

#include <QApplication>

#include <dlfcn.h>

#include <utility>

namespace {

CLomexApp *g_app = nullptr;

} // namespace

std::string ApplicationNameFromPath(std::string_view path)
{
    if (const std::size_t slash = path.rfind('/'); slash != std::string_view::npos) {
        path.remove_prefix(slash + 1);
    }
    if (path.starts_with("lib")) {
        path.remove_prefix(3);
    }
    // Cuts at the first dot, not the last: "/opt/libLomex.so.1" gives "Lomex", not "Lomex.so".
    if (const std::size_t dot = path.find('.'); dot != std::string_view::npos) {
        path = path.substr(0, dot);
    }
    return std::string(path);
}

std::string ModuleFilePath()
{
    Dl_info info{};
    // This function's own address lies in the module it is linked into, so the lookup names that
    // file.
    if (dladdr(reinterpret_cast<const void *>(&ModuleFilePath), &info) == 0 || info.dli_fname == nullptr) {
        return {};
    }
    return info.dli_fname;
}

CLomexApp *AfxGetLomexApp()
{
    return g_app;
}

CLomexApp::CLomexApp(PngCheck pngAvailable) : m_pngAvailable(std::move(pngAvailable))
{
    if (!m_pngAvailable) {
        m_pngAvailable = &uikit::PngDecodingAvailable;
    }
    m_previous = std::exchange(g_app, this);
    const std::string name = ApplicationNameFromPath(ModuleFilePath());
    AfxSetAppName(QString::fromStdString(name.empty() ? "Lomex" : name));
    InitInstance();
}

CLomexApp::~CLomexApp()
{
    ExitInstance();
    // Out of the chain of live objects, newest first, whichever of them ends first.
    for (CLomexApp **link = &g_app; *link != nullptr; link = &(*link)->m_previous) {
        if (*link == this) {
            *link = m_previous;
            break;
        }
    }
}

bool CLomexApp::InitInstance()
{
    if (!m_pngAvailable()) {
        // A box needs a running application; at load there may be none yet.
        m_failurePending = true;
        if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
            ReportStartFailure();
        }
    }
    return true;
}

int CLomexApp::ExitInstance()
{
    return 0; // Qt's image readers need no shutting down
}

void CLomexApp::ReportStartFailure()
{
    if (m_failurePending) {
        // Cleared first, so a call made while the box is up shows no second one.
        m_failurePending = false;
        AfxMessageBox(QStringLiteral("Fail"));
    }
}
