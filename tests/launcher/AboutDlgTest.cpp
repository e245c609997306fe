/*
 * Opens the About box from the launcher's dialog with system command 16, then checks its texts and
 * what its link and Manual button start. AboutOpenedBy reads the texts and runs the clicks while
 * the box is modal, so the assertions come after it has closed. A ShellRecorder collects the
 * started commands as argument lists, which must match in number and order.
 */
#include "CommonControls.h"
#include "LauncherFixture.h"
#include "LauncherResources.h"
#include "ScopedWorkingDirectory.h"
#include "Shell.h"
#include "ShellRecorder.h"

#include <QAbstractButton>
#include <QTest>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {
using AboutDlgTest = LauncherTest;

TEST_F(AboutDlgTest, ShowsVersionMakerAndHomePage)
{
    const auto seen = AboutOpenedBy([&] { m_dialog->SendSysCommand(16, 0); });
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->versionLine, "ORVIK Tool, Ver 2.07");
    EXPECT_EQ(seen->maker, "Vesko");
    EXPECT_EQ(seen->link, QStringLiteral("<a>%1</a>").arg(QString::fromUtf8(HomePageAddress())));
}

TEST_F(AboutDlgTest, LinkOpensTheHomePageAndManualTheFolderUnderTheStartDirectory)
{
    // The main dialog read its working directory at start; the folder opened is under that one,
    // even after the process has moved elsewhere.
    const fs::path start = fs::temp_directory_path() / ("trevane-about-" + std::to_string(getpid()));
    fs::create_directories(start / "MANUALS");
    ScopedWorkingDirectory inStart(start);
    CORVIK100SetDlg dialog(TestTaskEntries());
    ASSERT_TRUE(dialog.Create());
    inStart.Restore();

    ShellRecorder shell;
    const auto seen = AboutOpenedBy([&] { dialog.SendSysCommand(16, 0); },
                                    [](CAboutDlg &about) {
                                        // Emitting the label's signal needs no pixel position for
                                        // the link. The "#" it carries is not the address expected
                                        // below.
                                        emit about.m_linkHomePage.control()->linkActivated(QStringLiteral("#"));
                                        QTest::mouseClick(about.GetDlgItem(IDC_MANUAL), Qt::LeftButton);
                                    });
    // Removed ahead of the assertions below, because a failing ASSERT returns at once and would
    // leave the folder behind.
    std::error_code ignored;
    fs::remove_all(start, ignored);

    ASSERT_TRUE(seen.has_value());
    const std::vector<std::vector<std::string>> expected{{"xdg-open", HomePageAddress()},
                                                         {"xdg-open", (start / "MANUALS").string()}};
    EXPECT_EQ(shell.calls, expected);
}
} // namespace
