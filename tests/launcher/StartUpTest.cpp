/*
 * Checks how the launcher starts, how it closes and how it gives up when a task library is
 * unusable. The dialog tests run in this process: a timer or a callback acts from inside the modal
 * loop, and the result is compared once the loop has ended. The library tests instead copy the
 * built program and its libraries into a scratch folder, run it as a child process and read its
 * exit code and error output.
 */
#include "LauncherFixture.h"
#include "LauncherResources.h"
#include "ModalRun.h"
#include "ORVIK100SetApp.h"
#include "ScopedWorkingDirectory.h"

#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {
// A fresh folder under the system's temporary folder, removed with the object.
class ScratchFolder {
public:
    // The process id keeps test programs running at the same time out of each other's folders.
    explicit ScratchFolder(const std::string &name)
        : m_path(fs::temp_directory_path() / (name + "-" + std::to_string(QCoreApplication::applicationPid())))
    {
        // Process ids are reused, so a folder left by an earlier run may already have this name.
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~ScratchFolder()
    {
        // The error_code form reports failure without throwing, which a destructor must not do.
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    // A copy would remove the folder while the original still uses it.
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;
    [[nodiscard]] const fs::path &path() const { return m_path; }

private:
    fs::path m_path;
};

using StartUpTest = LauncherTest;

TEST_F(StartUpTest, WindowTextTilesAndSettingsPath)
{
    EXPECT_EQ(m_dialog->GetWindowText(), "ORVIK Tool");
    for (int id : {IDC_BTN_CORVAIN, IDC_BTN_GRIVEL, IDC_BTN_TASMER, IDC_BTN_DELTOR})
        EXPECT_FALSE(Button(id)->isEnabled()) << id;
    // The look is held apart from the enabled state, so both are checked: a tile could refuse
    // clicks and still be painted as open.
    for (StyleButton *locked :
         {&m_dialog->m_btnCorvain, &m_dialog->m_btnGrivel, &m_dialog->m_btnTasmer, &m_dialog->m_btnDeltor})
        EXPECT_EQ(locked->CurrentLook(), StyleButton::Look::Disabled);
    for (int id : {IDC_BTN_PORT_SETUP, IDC_BTN_WICKEN, IDC_BTN_EXIT})
        EXPECT_TRUE(Button(id)->isEnabled()) << id;
    for (StyleButton *open : {&m_dialog->m_btnPortSetup, &m_dialog->m_btnWicken, &m_dialog->m_btnExit})
        EXPECT_EQ(open->CurrentLook(), StyleButton::Look::Normal);

    EXPECT_EQ(g_workDir, fs::current_path().string());
    EXPECT_EQ(g_moduleContext.iniPath, fs::current_path().string() + "/Log.ini");
    EXPECT_EQ(g_moduleContext.ready, 0);
}

TEST_F(StartUpTest, LongWorkingDirectoryIsReadInFull)
{
    const ScratchFolder scratch("trevane-long");
    fs::path deep = scratch.path();
    // Each step adds 61 characters, a separator and 60 letters, so the path ends between 601 and
    // 661 long. A single 600-letter name would exceed the usual file name limit of 255.
    while (deep.string().size() <= 600)
        deep /= std::string(60, 'd');
    fs::create_directories(deep);
    // Declared after `scratch`, so it is destroyed first, before the folder is removed.
    const ScopedWorkingDirectory inside(deep);

    CORVIK100SetDlg dialog(TestTaskEntries());
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(g_moduleContext.iniPath, deep.string() + "/Log.ini");
}

// `decodes` is the answer forced on the program's PNG check, and `boxes` the number of message
// boxes that must follow from it.
struct PngCase {
    const char *name;
    bool decodes;
    std::size_t boxes;
};

class PngDecodingTest : public ::testing::TestWithParam<PngCase> {};

// InitInstance does not return until the dialog has closed, so a timer queued beforehand looks at
// the window from inside its loop and then ends it.
TEST_P(PngDecodingTest, FailureIsReportedOnceAndTheDialogStillShows)
{
    MessageBoxRecorder recorder;
    CORVIK100SetApp app;
    const bool decodes = GetParam().decodes;
    // Replacing the check lets both outcomes run on a machine whose PNG support works.
    app.m_pngDecodingCheck = [decodes] { return decodes; };
    // No case expects 99, so the comparison fails if the timer never gets as far as counting.
    std::size_t boxesBeforeTheDialog = 99;
    bool dialogShown = false;
    QTimer::singleShot(0, [&] {
        // The program's main window, which blocks no other window and so is not modal.
        CORVIK100SetDlg *dialog = nullptr;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *launcher = qobject_cast<CORVIK100SetDlg *>(window); launcher && launcher->isVisible())
                dialog = launcher;
        }
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        dialogShown = dialog->isVisible();
        // Counted while the dialog is open, which shows that the failure was reported before it.
        // The count at the end shows that closing added no second box.
        boxesBeforeTheDialog = recorder.boxes.size();
        dialog->EndDialog(IDCANCEL);
    });

    // FALSE is right in both cases: the dialog has already run and closed, so no further message
    // loop is wanted.
    EXPECT_EQ(app.InitInstance(TestTaskEntries()), FALSE);
    EXPECT_EQ(app.ExitInstance(), 0);
    EXPECT_TRUE(dialogShown);
    EXPECT_EQ(boxesBeforeTheDialog, GetParam().boxes);
    ASSERT_EQ(recorder.boxes.size(), GetParam().boxes);
    if (GetParam().boxes) {
        EXPECT_EQ(recorder.boxes[0].kind, MessageBoxKind::Application);
        EXPECT_EQ(recorder.boxes[0].text, "main");
        EXPECT_EQ(recorder.boxes[0].type, MB_OK);
        EXPECT_EQ(recorder.boxes[0].caption, "Trevane");
    }
}

INSTANTIATE_TEST_SUITE_P(Start, PngDecodingTest,
                         ::testing::Values(PngCase{"Decodes", true, 0}, PngCase{"CannotDecode", false, 1}),
                         [](const auto &info) { return std::string(info.param.name); });

// `close` acts on the open dialog, and `result` is the code the dialog must end with: IDOK for the
// Exit tile, IDCANCEL for the other ways.
struct CloseCase {
    const char *name;
    std::function<void(CORVIK100SetDlg &)> close;
    int result;
};

class ClosingTest : public ::testing::TestWithParam<CloseCase> {};

TEST_P(ClosingTest, EndsTheDialog)
{
    CORVIK100SetDlg dialog(TestTaskEntries());
    EXPECT_EQ(runModal(dialog, [&] { GetParam().close(dialog); }), GetParam().result);
}

// Takes the dialog as an argument because the closing tests make their own and have no fixture
// dialog. Null when the id is not a button's.
QAbstractButton *ButtonOf(CDialog &dialog, int id)
{
    return qobject_cast<QAbstractButton *>(dialog.GetDlgItem(id));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ClosingTest,
    ::testing::Values(
        CloseCase{"Exit", [](CORVIK100SetDlg &d) { QTest::mouseClick(ButtonOf(d, IDC_BTN_EXIT), Qt::LeftButton); },
                  IDOK},
        CloseCase{"CaptionE",
                  [](CORVIK100SetDlg &d) { QTest::mouseClick(ButtonOf(d, IDC_CAPTION_CLOSE), Qt::LeftButton); },
                  IDCANCEL},
        CloseCase{"Escape", [](CORVIK100SetDlg &d) { QTest::keyClick(&d, Qt::Key_Escape); }, IDCANCEL},
        CloseCase{"SystemMenuClose",
                  [](CORVIK100SetDlg &d) {
                      // Finds the entry by the command number in its data, so its wording can
                      // change without breaking the test.
                      for (QAction *action : d.GetSystemMenu(FALSE)->menu()->actions()) {
                          if (action->data().toUInt() == SC_CLOSE)
                              action->trigger();
                      }
                  },
                  IDCANCEL}),
    [](const auto &info) { return std::string(info.param.name); });

// `library` is both the file withheld or replaced and the name the error output must contain.
struct MissingCase {
    const char *name;
    const char *library;
    bool presentWithoutEntry; // the file is there but has no TaskModuleEntry
};

class MissingLibraryTest : public ::testing::TestWithParam<MissingCase> {};

// Puts the program in a folder with five good libraries and the sixth either absent or replaced,
// so the failure can only come from that one.
TEST_P(MissingLibraryTest, ProgramStopsWithStatus127AndNamesTheLibrary)
{
    const ScratchFolder folder("trevane-missing");
    fs::copy_file(TREVANE_PROGRAM, folder.path() / "Trevane");
    for (const char *name : {"Harnel", "Corvain", "Grivel", "Deltor", "Tasmer", "Wicken"}) {
        const std::string file = std::string("lib") + name + ".so";
        if (file == GetParam().library) {
            // This library is a real one copied under the expected name, so the case tests a
            // failed entry lookup and not a missing file.
            if (GetParam().presentWithoutEntry)
                fs::copy_file(TASK_RECORDER_LIBRARY, folder.path() / file);
            continue;
        }
        fs::copy_file(fs::path(TEST_TASK_FOLDER) / file, folder.path() / file);
    }

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child needs no display, so a missing X server cannot be what stops it.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.start(QString::fromStdString((folder.path() / "Trevane").string()), {});
    // A program that started in spite of the bad library would sit in its window until this limit
    // fails the test.
    ASSERT_TRUE(program.waitForFinished(20000));
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_EQ(program.exitCode(), 127);
    EXPECT_TRUE(errors.contains(QString::fromUtf8(GetParam().library))) << errors.toStdString();
    // One newline means a single line of output: the program must stop at this message without
    // adding others.
    EXPECT_EQ(errors.count(QLatin1Char('\n')), 1) << errors.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Libraries, MissingLibraryTest,
                         ::testing::Values(MissingCase{"FirstLibraryMissing", "libHarnel.so", false},
                                           MissingCase{"LastLibraryMissing", "libWicken.so", false},
                                           MissingCase{"EntryMissing", "libDeltor.so", true}),
                         [](const auto &info) { return std::string(info.param.name); });
} // namespace
