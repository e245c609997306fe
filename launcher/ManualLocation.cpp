/*
 * Lists the folders that may hold the manual and picks the first with an index.html.
 */
#include "ManualLocation.h"

#include <system_error>

#if !defined(TREVANE_MANUAL_FROM_PROGRAM) || !defined(TREVANE_MANUAL_INSTALLED) || !defined(TREVANE_MANUAL_BUILT)
#error "the build names the manual's folders (packaging/CMakeLists.txt)"
#endif

std::vector<std::filesystem::path> ManualFolders(const std::filesystem::path &programFolder)
{
    std::vector<std::filesystem::path> folders;
    // Joined to an empty path, a relative folder would be looked up from the working directory.
    if (!programFolder.empty()) {
        folders.push_back((programFolder / TREVANE_MANUAL_FROM_PROGRAM).lexically_normal());
        folders.push_back((programFolder / TREVANE_MANUAL_BUILT).lexically_normal());
    }
    folders.emplace_back(TREVANE_MANUAL_INSTALLED);
    return folders;
}

std::filesystem::path FindManualPage(const std::filesystem::path &programFolder)
{
    for (const std::filesystem::path &folder : ManualFolders(programFolder)) {
        std::filesystem::path page = folder / "index.html";
        // With an error code, a folder that can't be read counts as having no page instead of
        // throwing, and the search goes on.
        std::error_code error;
        if (std::filesystem::is_regular_file(page, error))
            return page;
    }
    return {};
}
