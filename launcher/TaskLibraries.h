#pragma once
// The six task libraries, bound by file name from one folder (the program's own) before the
// window exists, and kept loaded while this object lives.

#include "TaskModule.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct TaskEntries {
    TaskModuleEntryFunction harnel = nullptr;  // port set-up
    TaskModuleEntryFunction corvain = nullptr; // logo set-up
    TaskModuleEntryFunction grivel = nullptr;  // user set-up
    TaskModuleEntryFunction deltor = nullptr;  // printing a sample
    TaskModuleEntryFunction tasmer = nullptr;  // firmware download
    TaskModuleEntryFunction wicken = nullptr;  // network configuration
};

class TaskLibraries {
public:
    // Binds libHarnel.so ... libWicken.so from `folder` (an absolute path; nothing is searched).
    // On failure returns nothing and sets `error` to one line naming the library and the reason,
    // as the system loader words it.
    static std::optional<TaskLibraries> Bind(const std::filesystem::path &folder, std::string &error);

    [[nodiscard]] const TaskEntries &Entries() const { return m_entries; }

private:
    struct Closer {
        void operator()(void *handle) const noexcept;
    };

    std::vector<std::unique_ptr<void, Closer>> m_handles;
    TaskEntries m_entries;
};

// The folder of the running program, from /proc/self/exe; empty when it cannot be read.
std::filesystem::path ProgramFolder();
