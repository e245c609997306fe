// Drives the dialog that libLomex.so shows, for a test program that has no Qt of its own: the
// program arms a timer before it calls the entry, and the timer runs inside the dialog's modal
// loop. Before the module has made its application, the timer is armed as that application
// starts. Either it closes the dialog at once, or it runs a search first, answers the
// search-complete box and prints the list ("row<TAB>IP<TAB>MAC") and the box ("box<TAB>text").
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kCloseWithExit = 1;
constexpr int kSearchThenExit = 3;

constexpr int kExitButton = 1;
constexpr int kSearchButton = 24001;
constexpr int kPrinterList = 24000;

int g_milliseconds = 0;
int g_how = kCloseWithExit;
int g_closed = 0;
bool g_armOnStart = false;

template <class Widget> Widget *Control(QWidget *dialog, int id)
{
    return dialog ? dialog->findChild<Widget *>(QStringLiteral("control%1").arg(id)) : nullptr;
}

void CloseActiveDialog()
{
    QWidget *dialog = QApplication::activeModalWidget();
    if (!dialog)
        return;
    if (g_how == kCloseWithExit) {
        auto *exit = Control<QAbstractButton>(dialog, kExitButton);
        if (!exit)
            return;
        exit->click();
    } else {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(dialog, &escape);
    }
    ++g_closed;
}

// Runs in the box's own loop: no timer fires while the search blocks the thread.
void AnswerSearchCompleteBox()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box) {
        QTimer::singleShot(g_milliseconds, QCoreApplication::instance(), &AnswerSearchCompleteBox);
        return;
    }
    std::printf("box\t%s\n", box->text().toUtf8().constData());
    box->button(QMessageBox::Ok)->click();
}

void SearchThenExit()
{
    QWidget *dialog = QApplication::activeModalWidget();
    auto *search = Control<QAbstractButton>(dialog, kSearchButton);
    auto *list = Control<QTreeWidget>(dialog, kPrinterList);
    if (!search || !list)
        return;
    QTimer::singleShot(g_milliseconds, QCoreApplication::instance(), &AnswerSearchCompleteBox);
    search->click();
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        const QTreeWidgetItem *item = list->topLevelItem(row);
        std::printf("row\t%s\t%s\n", item->text(0).toUtf8().constData(), item->text(4).toUtf8().constData());
    }
    std::fflush(stdout);
    g_how = kCloseWithExit;
    CloseActiveDialog();
}

void Arm()
{
    QTimer::singleShot(g_milliseconds, QCoreApplication::instance(),
                       g_how == kSearchThenExit ? &SearchThenExit : &CloseActiveDialog);
}

// Runs as the application is being made; the timer starts once its loop runs.
void ArmOnStart()
{
    if (g_armOnStart) {
        g_armOnStart = false;
        QMetaObject::invokeMethod(QCoreApplication::instance(), &Arm, Qt::QueuedConnection);
    }
}

} // namespace

// how: 1 EXIT, 2 Escape, 3 search, answer the box, print the list, then EXIT.
extern "C" __attribute__((visibility("default"))) void lomex_test_close_after(int milliseconds, int how)
{
    g_milliseconds = milliseconds;
    g_how = how;
    if (QCoreApplication::instance()) {
        Arm();
    } else {
        g_armOnStart = true;
        qAddPreRoutine(&ArmOnStart);
    }
}

// A caller with a Qt application of its own: 1 makes it (it lives until destroyed, or to the
// process's end), 0 destroys it.
extern "C" __attribute__((visibility("default"))) void lomex_test_host_application(int make)
{
    static int argc = 1;
    static char name[] = "host";
    static char *argv[] = {name, nullptr};
    static QApplication *host = nullptr;
    if (make && !host) {
        host = new QApplication(argc, argv);
    } else if (!make) {
        delete host;
        host = nullptr;
    }
}

extern "C" __attribute__((visibility("default"))) int lomex_test_dialogs_closed(void)
{
    return g_closed;
}

// How many of the module's twelve pictures the process's resource system can find.
extern "C" __attribute__((visibility("default"))) int lomex_test_module_images_found(void)
{
    int found = 0;
    for (int id = 24002; id <= 24013; ++id)
        found += QFile::exists(QStringLiteral(":/lomex/png/%1.png").arg(id)) ? 1 : 0;
    return found;
}

// A program that never calls the driver (lomex-dialog) has it preloaded with LOMEX_TEST_DRIVE=HOW:
// its first dialog is then driven as after lomex_test_close_after(20, HOW).
__attribute__((constructor)) static void DriveFromEnvironment()
{
    const char *how = std::getenv("LOMEX_TEST_DRIVE");
    if (how != nullptr && *how != '\0')
        lomex_test_close_after(20, std::atoi(how));
}
