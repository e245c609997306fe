#pragma once
// Widgets need a QApplication. A program makes its own in main(); a library whose entry may be
// called by a program without one wraps the call in a ScopedApplication, which creates one for
// the length of the call only when none exists, and leaves a host's own alone. Every widget made
// under it must be gone before it ends: a dialog kept after the call needs an application that
// lives as long (hold the ScopedApplication for the library's life instead).

#include <memory>

class QApplication;

class ScopedApplication {
public:
    ScopedApplication();
    ~ScopedApplication();
    ScopedApplication(const ScopedApplication &) = delete;
    ScopedApplication &operator=(const ScopedApplication &) = delete;

    // False when another kind of application object (a QCoreApplication) already runs: no
    // widget can be made then.
    [[nodiscard]] bool CanShowWidgets() const;

private:
    std::unique_ptr<QApplication> m_owned;
};
