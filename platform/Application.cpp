#include "Application.h"

#include <QApplication>

namespace {
// QApplication keeps references to these for its whole life.
int g_argc = 1;
char g_programName[] = "module";
char *g_argv[] = {g_programName, nullptr};
} // namespace

ScopedApplication::ScopedApplication()
{
    if (!QCoreApplication::instance())
        m_owned = std::make_unique<QApplication>(g_argc, g_argv);
}

ScopedApplication::~ScopedApplication() = default;

bool ScopedApplication::CanShowWidgets() const
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}
