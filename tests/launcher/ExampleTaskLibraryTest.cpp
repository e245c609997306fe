// The example task library, built the way another team builds one: the compiler, the kit's
// headers and nothing else. The launcher binds it as port set-up and calls it.
#include "TaskCalls.h"
#include "TaskLibraries.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class ExampleTaskLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        const std::filesystem::path folder = m_folder.path().toStdString();
        // The five other tasks are the test's stand-ins; only port set-up is the example.
        for (const char *task : {"Corvain", "Grivel", "Deltor", "Tasmer", "Wicken"}) {
            const std::string name = std::string("lib") + task + ".so";
            std::filesystem::create_symlink(std::filesystem::path(TEST_TASK_FOLDER) / name, folder / name);
        }

        QProcess compiler;
        compiler.setProcessChannelMode(QProcess::MergedChannels);
        compiler.start("c++", {"-shared", "-fPIC", "-I", TASK_KIT_INCLUDE_DIR, EXAMPLE_TASK_SOURCE, "-o",
                               QString::fromStdString((folder / "libHarnel.so").string())});
        ASSERT_TRUE(compiler.waitForFinished(120000)) << "c++ did not finish";
        ASSERT_EQ(compiler.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(compiler.exitCode(), 0) << compiler.readAll().toStdString();

        m_saved = g_moduleContext;
    }
    void TearDown() override { g_moduleContext = m_saved; }

    QTemporaryDir m_folder;
    ModuleContext m_saved;
};

} // namespace

TEST_F(ExampleTaskLibrary, BuiltFromTheKitAloneItLoadsAndReturnsTheRecordWithItsStringShared)
{
    std::string error;
    const std::optional<TaskLibraries> libraries = TaskLibraries::Bind(m_folder.path().toStdString(), error);
    ASSERT_TRUE(libraries) << error;

    g_moduleContext = ModuleContext();
    g_moduleContext.iniPath = "/srv/printers/Log.ini";
    g_moduleContext.valueA = 0x11223344u;
    const CString held = g_moduleContext.iniPath;
    ASSERT_EQ(held.GetRefCount(), 2);

    for (unsigned run = 1; run <= 2; ++run) {
        CallTask(libraries->Entries().harnel, true);
        EXPECT_EQ(g_moduleContext.ready, 1);
        EXPECT_EQ(g_moduleContext.valueB, run);
        EXPECT_EQ(g_moduleContext.valueA, 0x11223344u) << "the example changes only what it says it does";
        EXPECT_EQ(g_moduleContext.iniPath, "/srv/printers/Log.ini");
        // The record came back through the example's own copy of the string's code: still the
        // same characters, and no owner gained or lost.
        EXPECT_EQ(g_moduleContext.iniPath.GetString(), held.GetString());
        EXPECT_EQ(held.GetRefCount(), 2);
    }
    EXPECT_TRUE(DependentTasksAvailable(g_moduleContext.ready));
}
