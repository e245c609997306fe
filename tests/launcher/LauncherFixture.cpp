/*
 * Gives each launcher test a new main dialog and shared state reset to known values, with the task
 * libraries bound once per process. SetUp clears the recorder, module context and working
 * directory text before it makes the dialog, which fills in the settings path. The helpers then
 * drive that dialog: ReturnReady scripts a task's answer and clicks its tile, and AboutOpenedBy
 * looks into a modal box from a timer.
 */
#include "LauncherFixture.h"

#include "LauncherResources.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

const TaskEntries &TestTaskEntries()
{
    // The lambda runs once, so a failed bind is reported only to the first caller; later ones just
    // get the empty entries.
    static const auto libraries = [] {
        std::string error;
        auto bound = TaskLibraries::Bind(TEST_TASK_FOLDER, error);
        if (!bound)
            ADD_FAILURE() << error;
        return bound;
    }();
    static const TaskEntries none;
    return libraries ? libraries->Entries() : none;
}

void LauncherTest::SetUp()
{
    ResetTaskRecorder();
    g_moduleContext = ModuleContext();
    g_workDir.clear();
    m_dialog = std::make_unique<CORVIK100SetDlg>(TestTaskEntries());
    ASSERT_TRUE(m_dialog->Create());
}

void LauncherTest::TearDown()
{
    m_dialog.reset();
    g_moduleContext = ModuleContext();
    ResetTaskRecorder();
}

QAbstractButton *LauncherTest::Button(int id) const
{
    // Null when the id is unknown or belongs to something other than a button.
    return qobject_cast<QAbstractButton *>(m_dialog->GetDlgItem(id));
}

void LauncherTest::Click(int id) const
{
    QTest::mouseClick(Button(id), Qt::LeftButton);
}

void LauncherTest::ReturnReady(int buttonId, const char *library, std::uint8_t ready) const
{
    ScriptedReturn scripted;
    scripted.fields.ready = ready;
    ScriptReturn(library, scripted);
    Click(buttonId);
}

std::optional<AboutSeen> AboutOpenedBy(const std::function<void()> &action,
                                       const std::function<void(CAboutDlg &)> &inside)
{
    std::optional<AboutSeen> seen;
    QTimer probe;
    probe.setSingleShot(true);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        auto *about = qobject_cast<CAboutDlg *>(QApplication::activeModalWidget());
        if (!about)
            return;
        seen = AboutSeen{about->GetDlgItemText(IDC_VERSION_LINE), about->GetDlgItemText(IDC_MAKER),
                         about->GetDlgItemText(IDC_HOMEPAGE_LINK)};
        if (inside)
            inside(*about);
        // Ends the modal loop; until then action() below does not return.
        about->EndDialog(IDOK);
    });
    // The probe can only fire inside a modal loop that the action opens.
    probe.start(0);
    action();
    probe.stop();
    return seen;
}

void SendMouse(QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}
