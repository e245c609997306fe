// Trevane: binds the six task libraries from its own folder, then runs the launcher's window.

#include "DecodedPictures.h"
#include "LauncherResources.h"
#include "ORVIK100SetApp.h"
#include "TaskLibraries.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    // The pictures come decoded with the program: painting the first frame inflates no PNG.
    const platform::DecodedPictures decoded(kLauncherModule, LauncherDecodedPictures());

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
