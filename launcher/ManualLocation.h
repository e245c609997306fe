#pragma once
// Where the launcher finds its user manual: installed beside the program, under the prefix it was
// built for, or in the build tree beside build/bin.

#include <filesystem>
#include <vector>

// The folders that may hold the manual, in the order they are tried: found from the program's own
// folder first, so an unpacked or moved tree opens its own copy.
std::vector<std::filesystem::path> ManualFolders(const std::filesystem::path &programFolder);

// The manual's first page (index.html, a regular file) in the first folder that holds one; empty
// when none does.
std::filesystem::path FindManualPage(const std::filesystem::path &programFolder);
