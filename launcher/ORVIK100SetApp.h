#pragma once
// The launcher's application object: prepares what the dialogs need, runs the main dialog
// modally and ends the program when it closes. There is no message loop besides the dialog's.

#include "TaskLibraries.h"

#include <functional>

// The program's name: the caption of its message boxes and the start of its error lines.
inline constexpr char kProgramName[] = "Trevane";

class CORVIK100SetApp {
public:
    CORVIK100SetApp();

    // Runs the whole program; always FALSE, so no message loop of the application's own follows.
    // Needs a QApplication.
    int InitInstance(const TaskEntries &tasks);
    // The process's exit status: the framework's, 0, however the dialog was closed.
    int ExitInstance();

    // Whether pictures can be drawn; a failure is reported once, with the text "main", and
    // start-up goes on. Tests replace it.
    std::function<bool()> m_pngDecodingCheck;

private:
    // Where the system starts its graphics library and keeps a token for its shutdown; Qt's
    // image readers need neither.
    bool m_bGraphicsStarted = false;
};

extern CORVIK100SetApp theApp;
