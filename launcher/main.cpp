// Trevane: binds the six task libraries from its own folder, then runs the launcher's window.

#include "LauncherResources.h"
#include "ORVIK100SetApp.h"
#include "PicturePrefetch.h"
#include "TaskLibraries.h"

#include <QApplication>

#include <malloc.h>

#include <cstdio>

int main(int argc, char **argv)
{
    // Start-up decodes and drops pictures of up to two megabytes (the 800 x 600 texture). Kept on
    // the heap, the pages one of them leaves serve the next; each in a mapping of its own, every
    // page would be handed back and faulted in anew, which costs more than the decoding itself.
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TRIM_THRESHOLD, 8 << 20);
    // The skin's two largest pictures take longer to decode than anything else before the first
    // frame: a thread of their own decodes them while the libraries are bound and the window is
    // built, which needs neither.
    const platform::PicturePrefetch ahead(kLauncherModule, {IDB_BACKGROUND, IDB_TITLE_BAR});

    // As the system loader would: a missing library or entry stops the program before any window,
    // with one line and status 127.
    std::string error;
    const auto libraries = TaskLibraries::Bind(ProgramFolder(), error);
    if (!libraries) {
        std::fprintf(stderr, "%s: error while loading shared libraries: %s\n", kProgramName, error.c_str());
        return 127;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(kProgramName));
    // The file version the program carries; the About box shows its own fixed line.
    QApplication::setApplicationVersion(QStringLiteral("2.0.7.0"));
    theApp.InitInstance(libraries->Entries());
    return theApp.ExitInstance();
}
