// Trevane: binds the six task libraries from its own folder, then runs the launcher's window.

#include "DecodedPictures.h"
#include "LauncherResources.h"
#include "ORVIK100SetApp.h"
#include "TaskLibraries.h"

#include <QApplication>

#include <cstdio>
#include <string_view>

namespace {

constexpr const char kUsage[] = "usage: Trevane [--help | --version]\n"
                                "Opens the launcher's window with one button per set-up task; Log.ini and\n"
                                "MANUALS are kept in the working directory it starts in.\n";

// --help and --version are answered before the task libraries are bound and before Qt, which
// aborts without a display; anything else is left to Qt (-platform, -style, ...), whose options may
// come first, so both are looked for among all the arguments. --version says the project's version,
// as the other commands do, not the file version below nor the About box's line.
bool AnsweredWithoutWindow(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::fputs(kUsage, stdout);
            return true;
        }
        if (argument == "--version") {
            std::printf("%s %s\n", kProgramName, PRINTER_SETUP_TOOLS_VERSION);
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    if (AnsweredWithoutWindow(argc, argv))
        return std::fflush(stdout) == 0 ? 0 : 1;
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
