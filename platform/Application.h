#pragma once
// Widgets need a QApplication. A program makes its own in main(); a library whose entry may be
// called by a program without one wraps the call in a ScopedApplication, which creates one for
// the length of the call only when none exists, and leaves a host's own alone. Every widget made
// under it must be gone before it ends: a dialog kept after the call needs an application that
// lives as long (hold the ScopedApplication for the library's life instead).

#include <array>
#include <memory>
#include <string>

class QApplication;

class ScopedApplication {
public:
    // `programName` is the application's name when one is made here ("module" if none given).
    explicit ScopedApplication(const char *programName = nullptr);
    ~ScopedApplication();
    ScopedApplication(const ScopedApplication &) = delete;
    ScopedApplication &operator=(const ScopedApplication &) = delete;

    // False when another kind of application object (a QCoreApplication) already runs: no
    // widget can be made then.
    [[nodiscard]] bool CanShowWidgets() const;

private:
    // QApplication keeps references to its arguments for its whole life: they live here.
    std::string m_programName;
    int m_argc = 1;
    std::array<char *, 2> m_argv{};
    std::unique_ptr<QApplication> m_owned;
};
