#include "TaskCalls.h"

#include <unistd.h>

#include <cerrno>

ModuleContext g_moduleContext;
std::string g_workDir;

std::optional<std::string> ReadWorkingDirectory()
{
    // Grows until the whole path fits: a fixed buffer would turn a long path into "/Log.ini" at
    // the root of the file system.
    std::string buffer(256, '\0');
    for (;;) {
        if (getcwd(buffer.data(), buffer.size())) {
            buffer.resize(buffer.find('\0'));
            return buffer;
        }
        if (errno != ERANGE)
            return std::nullopt;
        buffer.resize(buffer.size() * 2);
    }
}

void SetIniPathFromWorkingDirectory()
{
    // A directory that cannot be read (removed, no right) leaves the earlier content.
    if (auto directory = ReadWorkingDirectory())
        g_workDir = std::move(*directory);
    g_moduleContext.iniPath = g_workDir + "/Log.ini";
}

void CallTask(TaskModuleEntryFunction entry, bool takeResult)
{
    if (!entry)
        return;
    ModuleContext returned = entry(ModuleContext(g_moduleContext));
    if (takeResult)
        g_moduleContext = returned;
}
