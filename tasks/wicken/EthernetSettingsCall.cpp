/*
 * Loads libLomex.so at run time, looks up its C entry and runs it, turning each outcome into an
 * EthernetSettingsCall. Until the entry is found `shown` stays false and `problem` holds the
 * reason; after that only `changed` depends on what the entry returns.
 */
#include "EthernetSettingsCall.h"

#include <dlfcn.h>

#include <filesystem>
#include <memory>

namespace {

struct LibraryClose {
    void operator()(void *handle) const { ::dlclose(handle); }
};

std::string FolderOfThisCode()
{
    Dl_info info{};
    // dladdr returns 0 when no loaded object contains the address.
    if (::dladdr(reinterpret_cast<void *>(&FolderOfThisCode), &info) == 0 || info.dli_fname == nullptr)
        return {};
    return std::filesystem::path(info.dli_fname).parent_path().string();
}

} // namespace

EthernetSettingsCall ShowEthernetSettings(const std::string &folder)
{
    EthernetSettingsCall call;
    const std::string path = (folder.empty() ? FolderOfThisCode() : folder) + "/libLomex.so";
    // Never unloaded: a Qt module stays for the life of the process, as Qt keeps its plugins.
    const std::unique_ptr<void, LibraryClose> library(::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE));
    if (!library) {
        // dlerror may return null, and building a std::string from null is undefined.
        const char *error = ::dlerror();
        call.problem = error ? error : path + ": cannot be loaded";
        return call;
    }
    using Entry = unsigned char (*)();
    auto entry = reinterpret_cast<Entry>(::dlsym(library.get(), "DLLfunc_Eth2_Setting"));
    if (entry == nullptr) {
        call.problem = path + " has no entry DLLfunc_Eth2_Setting";
        return call;
    }
    call.shown = true;
    call.changed = entry() != 0;
    return call;
}
