// The shipped task libraries, loaded as the launcher loads them and answered through their dialog.

#include "TaskModule.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>
#include <string>

namespace {
struct DialogCase {
    const char *name;
    const char *library;
    std::uint8_t readyIn;
    bool tick;         // the answer in the check box, when there is one
    const char *press; // "OK" or "Cancel"
    bool asksReady;    // whether the check box is shown
    std::uint8_t readyOut;
};

struct Seen {
    QString texts;
    QString cutOff; // texts that do not fit their label
    bool checkBoxShown = false;
};

class TaskLibraryTest : public ::testing::TestWithParam<DialogCase> {};

TEST_P(TaskLibraryTest, ShowsTheRecordAndReturnsItWithTheAnswer)
{
    const DialogCase &c = GetParam();
    const std::string path = std::string(TASK_FOLDER) + "/" + c.library;
    const std::unique_ptr<void, int (*)(void *)> library(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL), dlclose);
    ASSERT_NE(library, nullptr) << dlerror();
    auto entry = reinterpret_cast<TaskModuleEntryFunction>(dlsym(library.get(), "TaskModuleEntry"));
    ASSERT_NE(entry, nullptr);

    ModuleContext context;
    context.iniPath = "/srv/shop/Log.ini";
    context.ready = c.readyIn;
    context.valueA = 4242;
    Seen seen;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        for (QLabel *label : dialog->findChildren<QLabel *>()) {
            seen.texts += label->text() + "\n";
            // Whole words on as many lines as the label holds; a path without blanks may run on.
            const QFontMetrics metrics = label->fontMetrics();
            const bool fits = label->wordWrap() ? metrics.boundingRect(QRect(0, 0, label->width(), 10000),
                                                                       Qt::TextWordWrap, label->text())
                                                          .height() <= label->height()
                                                : metrics.horizontalAdvance(label->text()) <= label->width();
            if (label->text().contains(QLatin1Char(' ')) && !fits)
                seen.cutOff += label->text() + "\n";
        }
        if (auto *check = dialog->findChild<QCheckBox *>()) {
            seen.checkBoxShown = !check->isHidden();
            check->setChecked(c.tick);
        }
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (button->text() == QString::fromUtf8(c.press))
                button->click();
        }
    });
    const ModuleContext returned = entry(ModuleContext(context));

    EXPECT_TRUE(seen.texts.contains(QStringLiteral("/srv/shop/Log.ini"))) << seen.texts.toStdString();
    EXPECT_TRUE(seen.texts.contains(QStringLiteral("Printer ready: %1").arg(c.readyIn))) << seen.texts.toStdString();
    EXPECT_TRUE(seen.texts.contains(QString::fromUtf8(c.library)));
    EXPECT_TRUE(seen.cutOff.isEmpty()) << "cut off: " << seen.cutOff.toStdString();
    EXPECT_EQ(seen.checkBoxShown, c.asksReady);
    EXPECT_EQ(returned.ready, c.readyOut);
    EXPECT_EQ(returned.iniPath, "/srv/shop/Log.ini");
    EXPECT_EQ(returned.valueA, 4242u);
    EXPECT_EQ(context.iniPath.GetRefCount(), 2) << "shared by the caller's record and the returned one only";
}

INSTANTIATE_TEST_SUITE_P(Tasks, TaskLibraryTest,
                         ::testing::Values(DialogCase{"PortSetupReady", "libHarnel.so", 0, true, "OK", true, 1},
                                           DialogCase{"NetworkNotReady", "libWicken.so", 1, false, "OK", true, 0},
                                           DialogCase{"PortSetupCancelled", "libHarnel.so", 0, true, "Cancel", true, 0},
                                           DialogCase{"LogoSetupOnlyShows", "libCorvain.so", 1, false, "OK", false, 1},
                                           DialogCase{"SampleOnlyShows", "libDeltor.so", 0, true, "OK", false, 0}),
                         [](const auto &info) { return std::string(info.param.name); });
} // namespace
