// libTasmer.so loaded as the launcher loads it: its dialog reads the port from the settings file it
// is given, and Close returns the record as it came.

#include "TaskModule.h"
#include "TemporaryFolder.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <fstream>
#include <memory>
#include <string>

TEST(FirmwareLibrary, ShowsTheSavedPortAndReturnsTheRecordUnchanged)
{
    const TemporaryFolder folder("tasmer-library");
    const std::string ini = (folder.Path() / "Log.ini").string();
    std::ofstream(ini) << "[Port]\r\nSpec=COM7:19200\r\n";
    const std::string path = std::string(TASK_FOLDER) + "/libTasmer.so";
    const std::unique_ptr<void, int (*)(void *)> library(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL), dlclose);
    ASSERT_NE(library, nullptr) << dlerror();
    auto entry = reinterpret_cast<TaskModuleEntryFunction>(dlsym(library.get(), "TaskModuleEntry"));
    ASSERT_NE(entry, nullptr);

    ModuleContext context;
    context.iniPath = ini.c_str();
    context.ready = 1;
    context.valueA = 4242;
    QString title;
    QString texts;
    // The dialog shows once the launcher's look is loaded: looked for until it is there.
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        look.stop();
        title = dialog->windowTitle();
        for (QLabel *label : dialog->findChildren<QLabel *>())
            texts += label->text() + "\n";
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (button->text() == QStringLiteral("Close"))
                button->click();
        }
    });
    look.start();
    const ModuleContext returned = entry(ModuleContext(context));

    EXPECT_EQ(title, "Firmware download");
    EXPECT_TRUE(texts.contains(QStringLiteral("COM7:19200,8N1,none"))) << texts.toStdString();
    EXPECT_EQ(returned.ready, 1);
    EXPECT_EQ(returned.valueA, 4242u);
    EXPECT_STREQ(returned.iniPath.GetString(), ini.c_str());
    EXPECT_EQ(context.iniPath.GetRefCount(), 2) << "shared by the caller's record and the returned one only";
}
