// Closes the dialog that libLomex.so shows, for a test program that has no Qt of its own: the
// program arms a timer before it calls the entry, and the timer runs inside the dialog's modal
// loop. Before the module has made its application, the timer is armed as that application
// starts.
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

namespace {

constexpr int kCloseWithExit = 1;

int g_milliseconds = 0;
int g_how = kCloseWithExit;
int g_closed = 0;
bool g_armOnStart = false;

void CloseActiveDialog()
{
    QWidget *dialog = QApplication::activeModalWidget();
    if (!dialog)
        return;
    if (g_how == kCloseWithExit) {
        auto *exit = dialog->findChild<QAbstractButton *>(QStringLiteral("control1"));
        if (!exit)
            return;
        exit->click();
    } else {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(dialog, &escape);
    }
    ++g_closed;
}

void Arm()
{
    QTimer::singleShot(g_milliseconds, QCoreApplication::instance(), &CloseActiveDialog);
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

extern "C" __attribute__((visibility("default"))) int lomex_test_dialogs_closed(void)
{
    return g_closed;
}
