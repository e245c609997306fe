#pragma once
// The launcher's one record, the working directory it was built from, and the call of a task.
// Touched only on the user-interface thread.

#include "TaskModule.h"

#include <optional>
#include <string>

// Zeros and an empty path at start; the main dialog sets the path, then only the records
// returned by port set-up and network configuration change it.
extern ModuleContext g_moduleContext;
// The process's working directory, read once when the main dialog starts.
extern std::string g_workDir;

// The whole working directory, however long; nothing when it cannot be read.
std::optional<std::string> ReadWorkingDirectory();

// Reads the working directory into g_workDir and sets iniPath to it followed by "/Log.ini".
void SetIniPathFromWorkingDirectory();

// Calls a task with a copy of g_moduleContext. With `takeResult` (port set-up, network
// configuration) the returned record replaces g_moduleContext; otherwise it is dropped.
void CallTask(TaskModuleEntryFunction entry, bool takeResult);

// Whether the four dependent tasks may be started.
inline bool DependentTasksAvailable(std::uint8_t ready)
{
    return ready == 1;
}
