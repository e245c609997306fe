// The shipped task libraries, loaded as the launcher loads them and answered through their dialog.

#include "FakePrinter.h"
#include "PtyPair.h"
#include "TaskModule.h"
#include "TemporaryFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <fstream>

#include <memory>
#include <string>

namespace {
using Library = std::unique_ptr<void, int (*)(void *)>;

// RTLD_NOW resolves the library's functions at once, so a missing one fails here and not in the
// middle of a dialog. RTLD_LOCAL keeps its symbols from serving libraries loaded later. A failed
// load gives a null pointer, on which unique_ptr does not call dlclose.
Library Load(const char *name)
{
    const std::string path = std::string(TASK_FOLDER) + "/" + name;
    return {dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL), dlclose};
}

// Port set-up from the shipped library, with a printer behind COM2: the machine's ports are
// listed, the user picks COM2 and presses OK; or presses Cancel with the printer ready before.
TEST(PortSetupLibrary, SavesAnAnsweringPortAndReturnsReadyOrReturnsTheRecordOnCancel)
{
    const TemporaryFolder folder("harnel-library");
    ::setenv("NABREL_DEVICE_DIR", folder.Path().c_str(), 1); // no USB printer
    PtyPair pty("COM2");
    pty.ReleaseTerminal();
    const FakePrinter printer(FakePrinter::Healthy(), pty.PrinterFd());
    // Must outlive `entry` and whatever the library's code returns: the function's address is
    // valid only while the library is loaded.
    const Library library = Load("libHarnel.so");
    ASSERT_NE(library, nullptr) << dlerror();
    auto entry = reinterpret_cast<TaskModuleEntryFunction>(dlsym(library.get(), "TaskModuleEntry"));
    ASSERT_NE(entry, nullptr);

    const std::string ini = (folder.Path() / "Log.ini").string();
    // Cancel goes first, while no settings file has been written; the file is read once, after OK.
    for (const char *press : {"Cancel", "OK"}) {
        SCOPED_TRACE(press);
        ModuleContext context;
        context.iniPath = ini.c_str();
        context.ready = 0;
        QString title;
        // The entry function blocks in its modal dialog, so the presses are queued beforehand and
        // run once the dialog's event loop turns. If no dialog is up by then, the title stays
        // empty and the check below fails.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            title = dialog->windowTitle();
            auto *ports = dialog->findChild<QComboBox *>(QStringLiteral("control3102"));
            // Matched by its start, since an entry may say more than the port's name.
            if (ports)
                ports->setCurrentIndex(ports->findText(QStringLiteral("COM2"), Qt::MatchStartsWith));
            for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
                if (button->text() == QString::fromUtf8(press))
                    button->click();
            }
        });
        // The entry gets a temporary copy, gone by the end of this statement. That leaves two
        // holders of the path string, `context` and `returned`, hence the count of 2 below.
        const ModuleContext returned = entry(ModuleContext(context));
        EXPECT_EQ(title, "Port set-up");
        EXPECT_EQ(returned.ready, std::string(press) == "OK" ? 1 : 0);
        EXPECT_STREQ(returned.iniPath.GetString(), ini.c_str());
        EXPECT_EQ(context.iniPath.GetRefCount(), 2) << "shared by the caller's record and the returned one only";
    }
    std::ifstream saved(ini);
    const std::string text{std::istreambuf_iterator<char>(saved), {}};
    EXPECT_NE(text.find("Spec=COM2:9600,8N1,none\n"), std::string::npos) << text;
    ::unsetenv("NABREL_DEVICE_DIR");
}

} // namespace
