/*
 * Exercises loading the printer library at run time: without a library every open, write and read
 * must give 0, with the built library an empty device folder must give no printer, and the module
 * folder must be that of the running program.
 */
#include "NabrelLibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace lomex {
namespace {

TEST(NabrelLibrary, MissingLibraryAnswersEveryOpenWithZero)
{
    NabrelLibrary link(std::filesystem::temp_directory_path().string() + "/no-such-folder");
    EXPECT_FALSE(link.IsLoaded());
    EXPECT_EQ(link.Open(nullptr, "ORVIK-100"), 0);
    const unsigned char byte = 0;
    EXPECT_EQ(link.Write(&byte, 1, 1), 0);
    EXPECT_EQ(link.Read(nullptr, 99), 0);
    link.Close();
}

TEST(NabrelLibrary, LoadsTheBuiltLibraryAndFindsNoPrinterInAnEmptyFolder)
{
    // The process id keeps test runs that overlap in time out of each other's folder.
    const std::filesystem::path empty =
        std::filesystem::temp_directory_path() / ("nabrel-empty-devices-" + std::to_string(::getpid()));
    std::filesystem::create_directories(empty);
    ::setenv("NABREL_DEVICE_DIR", empty.c_str(), 1);

    // Built after the environment variable is set, so the library sees the empty folder whenever
    // it reads it.
    NabrelLibrary link(NABREL_LIBRARY_FOLDER);
    EXPECT_TRUE(link.IsLoaded());
    EXPECT_EQ(link.Open(nullptr, "ORVIK-100"), 0);
    ::unsetenv("NABREL_DEVICE_DIR");
    std::filesystem::remove_all(empty);
}

TEST(NabrelLibrary, ModuleFolderIsTheFolderOfThisProgram)
{
    // On Linux this link points to the running executable.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(ModuleFolder(), self.parent_path().string());
}

} // namespace
} // namespace lomex
