#include "NabrelLibrary.h"

#include <dlfcn.h>
#include <filesystem>

namespace lomex {
namespace {

template <typename Fn> Fn Resolve(void *handle, const char *name)
{
    return reinterpret_cast<Fn>(::dlsym(handle, name));
}

} // namespace

std::string ModuleFolder()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<const void *>(&ModuleFolder), &info) == 0 || info.dli_fname == nullptr) {
        return {};
    }
    // For a program, dladdr gives the path it was started by, which may be
    // relative or a symbolic link; the kernel knows the real file.
    std::error_code error;
    std::filesystem::path module = info.dli_fname;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && std::filesystem::equivalent(module, program, error)) {
        module = program;
    } else {
        module = std::filesystem::weakly_canonical(module, error);
    }
    return error ? std::string() : module.parent_path().string();
}

NabrelLibrary::NabrelLibrary() : NabrelLibrary(ModuleFolder()) {}

NabrelLibrary::NabrelLibrary(const std::string &folder)
{
    if (folder.empty()) {
        return;
    }
    // The versioned name first: an installed system has it in the runtime package, while the
    // plain name comes only with the development files.
    void *handle = ::dlopen((folder + "/" NABREL_SONAME).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        handle = ::dlopen((folder + "/libNabrel.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    if (handle == nullptr) {
        return;
    }
    m_open = Resolve<OpenFn>(handle, "NabrelOpen");
    m_write = Resolve<WriteFn>(handle, "NabrelWrite");
    m_read = Resolve<ReadFn>(handle, "NabrelRead");
    m_close = Resolve<CloseFn>(handle, "NabrelClose");
    if (m_open == nullptr || m_write == nullptr || m_read == nullptr || m_close == nullptr) {
        m_open = nullptr;
        m_write = nullptr;
        m_read = nullptr;
        m_close = nullptr;
        ::dlclose(handle);
        return;
    }
    m_handle = handle;
}

NabrelLibrary::~NabrelLibrary()
{
    if (m_handle != nullptr) {
        m_close();
        ::dlclose(m_handle);
    }
}

int NabrelLibrary::Open(void *window, const char *modelName)
{
    return m_open != nullptr ? m_open(window, modelName) : 0;
}

int NabrelLibrary::Write(const void *data, unsigned int length, int mode)
{
    return m_write != nullptr ? m_write(data, length, mode) : 0;
}

unsigned char NabrelLibrary::Read(void *buffer, unsigned int maxLength)
{
    return m_read != nullptr ? m_read(buffer, maxLength) : 0;
}

void NabrelLibrary::Close()
{
    if (m_close != nullptr) {
        m_close();
    }
}

} // namespace lomex
