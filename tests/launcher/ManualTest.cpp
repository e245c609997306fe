// The About box's Manual button: the MANUALS folder of the working directory when there is one,
// else the user manual installed with the program, else a box saying neither was found.
#include "LauncherFixture.h"
#include "LauncherResources.h"
#include "ManualLocation.h"
#include "ModalRun.h"
#include "ScopedWorkingDirectory.h"
#include "Shell.h"
#include "ShellRecorder.h"
#include "TemporaryFolder.h"

#include <QTest>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// An installed tree as the package lays it out under `root`: the program's folder and the
// manual's, from the install directories the build was configured with.
struct InstalledTree {
    explicit InstalledTree(const fs::path &root)
        : programFolder(root / INSTALL_LIBDIR / "printer-setup-tools"),
          page(root / INSTALL_DATADIR / "doc" / "printer-setup-tools" / "manual" / "index.html")
    {
        fs::create_directories(programFolder);
        fs::create_directories(page.parent_path());
        std::ofstream(page) << "<!DOCTYPE html>\n";
    }
    fs::path programFolder;
    fs::path page;
};

struct ManualCase {
    const char *what;
    enum Manuals { Folder, File, None } manuals;
    bool installed;
    enum Opened { ManualsFolder, InstalledPage, Nothing } opened;
};

class ManualButton : public LauncherTest, public ::testing::WithParamInterface<ManualCase> {};

TEST_P(ManualButton, OpensTheManualsFolderElseTheInstalledManual)
{
    const ManualCase &c = GetParam();
    const TemporaryFolder scratch("trevane-manual");
    const fs::path work = scratch.Path() / "shop";
    fs::create_directories(work);
    if (c.manuals == ManualCase::Folder)
        fs::create_directories(work / "MANUALS");
    if (c.manuals == ManualCase::File)
        std::ofstream(work / "MANUALS") << "not a folder\n";
    const InstalledTree tree(scratch.Path() / "usr");
    if (!c.installed)
        fs::remove(tree.page);

    ScopedWorkingDirectory inWork(work);
    CORVIK100SetDlg dialog(TestTaskEntries());
    ASSERT_TRUE(dialog.Create());
    inWork.Restore();

    ShellRecorder shell;
    const MessageBoxRecorder boxes;
    const auto seen = AboutOpenedBy([&] { dialog.SendSysCommand(16, 0); },
                                    [&](CAboutDlg &about) {
                                        about.m_programFolder = tree.programFolder;
                                        QTest::mouseClick(about.GetDlgItem(IDC_MANUAL), Qt::LeftButton);
                                    });
    ASSERT_TRUE(seen.has_value()) << c.what;

    std::vector<std::vector<std::string>> expected;
    if (c.opened == ManualCase::ManualsFolder)
        expected.push_back({"xdg-open", (work / "MANUALS").string()});
    if (c.opened == ManualCase::InstalledPage)
        expected.push_back({"xdg-open", tree.page.string()});
    EXPECT_EQ(shell.calls, expected) << c.what;
    if (c.opened == ManualCase::Nothing) {
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.what;
        EXPECT_TRUE(boxes.boxes[0].text.contains(QStringLiteral("MANUALS"))) << boxes.boxes[0].text.toStdString();
    } else {
        EXPECT_TRUE(boxes.boxes.empty()) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Places, ManualButton,
    ::testing::Values(
        ManualCase{"the shop's folder comes first", ManualCase::Folder, true, ManualCase::ManualsFolder},
        ManualCase{"no folder: the installed manual", ManualCase::None, true, ManualCase::InstalledPage},
        ManualCase{"a file named MANUALS is no folder", ManualCase::File, true, ManualCase::InstalledPage},
        ManualCase{"the folder without an installed manual", ManualCase::Folder, false, ManualCase::ManualsFolder},
        ManualCase{"neither", ManualCase::None, false, ManualCase::Nothing}));

// Run from the build tree, the launcher finds the build's copy of the manual beside build/bin.
TEST(ManualLocation, TheBuildTreesCopyIsFoundFromTheBuiltProgramsFolder)
{
    const fs::path programFolder = fs::path(TREVANE_PROGRAM).parent_path();
    const fs::path page = FindManualPage(programFolder);
    ASSERT_FALSE(page.empty()) << "no manual found from " << programFolder;
    EXPECT_TRUE(fs::is_regular_file(page)) << page;
    EXPECT_EQ(page.filename(), "index.html");
    // The copy in the build tree, not an installed one elsewhere on the machine.
    const fs::path buildTree = programFolder.parent_path();
    EXPECT_EQ(fs::relative(page, buildTree).begin()->string(), "docs") << page;
}

// A moved or unpacked tree opens its own copy, even where another is installed under the prefix.
TEST(ManualLocation, AnUnpackedTreeFindsItsOwnManual)
{
    const TemporaryFolder scratch("trevane-unpacked");
    const InstalledTree tree(scratch.Path() / "usr");
    EXPECT_EQ(FindManualPage(tree.programFolder), tree.page);
    fs::remove(tree.page);
    EXPECT_NE(FindManualPage(tree.programFolder), tree.page);
}
} // namespace
