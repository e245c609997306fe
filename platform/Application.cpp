#include "Application.h"

#include <QApplication>

ScopedApplication::ScopedApplication(const char *programName)
    : m_programName(programName && *programName ? programName : "module")
{
    if (!QCoreApplication::instance()) {
        // The name becomes the window class and the title of windows without one of their own.
        m_argv = {m_programName.data(), nullptr};
        m_owned = std::make_unique<QApplication>(m_argc, m_argv.data());
    }
}

ScopedApplication::~ScopedApplication() = default;

bool ScopedApplication::CanShowWidgets() const
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}
