/*
 * Loads the task libraries and finds the entry function in each, all or nothing. Bind gathers
 * handles and entries in one object; a failure on the way destroys it and so closes the libraries
 * already opened. ProgramFolder gives the folder to bind from, or an empty path, which Bind
 * refuses.
 */
#include "TaskLibraries.h"

#include <dlfcn.h>
#include <unistd.h>

void TaskLibraries::Closer::operator()(void *handle) const noexcept
{
    if (handle)
        dlclose(handle);
}

std::optional<TaskLibraries> TaskLibraries::Bind(const std::filesystem::path &folder, std::string &error)
{
    TaskLibraries bound;
    const std::pair<const char *, TaskModuleEntryFunction *> wanted[] = {
        {"libHarnel.so", &bound.m_entries.harnel}, {"libCorvain.so", &bound.m_entries.corvain},
        {"libGrivel.so", &bound.m_entries.grivel}, {"libDeltor.so", &bound.m_entries.deltor},
        {"libTasmer.so", &bound.m_entries.tasmer}, {"libWicken.so", &bound.m_entries.wicken},
    };
    // With an empty folder dlopen would get a bare name and search the system's library path.
    if (folder.empty() || !folder.is_absolute()) {
        error = "cannot find the program's own folder";
        return std::nullopt;
    }
    for (const auto &[name, entry] : wanted) {
        const std::string path = (folder / name).string();
        // RTLD_NOW makes an unresolved function fail here, not in the middle of a task; RTLD_LOCAL
        // keeps the libraries' equal entry names apart.
        std::unique_ptr<void, Closer> handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
        if (!handle) {
            const char *reason = dlerror();
            error = reason ? reason : path + ": cannot open shared object file";
            return std::nullopt;
        }
        // Clears any older message, so the one read below belongs to dlsym.
        dlerror();
        void *symbol = dlsym(handle.get(), "TaskModuleEntry");
        if (!symbol) {
            const char *reason = dlerror();
            error = reason ? reason : path + ": undefined symbol: TaskModuleEntry";
            return std::nullopt;
        }
        *entry = reinterpret_cast<TaskModuleEntryFunction>(symbol);
        bound.m_handles.push_back(std::move(handle));
    }
    return bound;
}

std::filesystem::path ProgramFolder()
{
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return {};
        // readlink cuts without notice, so a full buffer counts as cut: 255 bytes of 256 are
        // accepted, 256 are not.
        if (static_cast<std::size_t>(length) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(length));
            return std::filesystem::path(buffer).parent_path();
        }
        buffer.resize(buffer.size() * 2); // the name may have been cut: try again with more room
    }
}
