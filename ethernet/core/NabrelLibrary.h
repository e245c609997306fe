#pragma once

#include "UsbLink.h"

#include <string>

namespace lomex {

// The USB link as libNabrel.so provides it, loaded from a folder (by default
// the folder of the module this code is linked into). When the library
// cannot be loaded, every open answers 0, so the link check finds no printer
// and the network is used.
class NabrelLibrary final : public UsbLink {
public:
    NabrelLibrary();
    explicit NabrelLibrary(const std::string &folder);
    ~NabrelLibrary() override;
    NabrelLibrary(const NabrelLibrary &) = delete;
    NabrelLibrary &operator=(const NabrelLibrary &) = delete;

    bool IsLoaded() const { return m_handle != nullptr; }

    int Open(void *window, const char *modelName) override;
    int Write(const void *data, unsigned int length, int mode) override;
    unsigned char Read(void *buffer, unsigned int maxLength) override;
    void Close() override;

private:
    using OpenFn = int (*)(void *, const char *);
    using WriteFn = int (*)(const void *, unsigned int, int);
    using ReadFn = unsigned char (*)(void *, unsigned int);
    using CloseFn = void (*)();

    void *m_handle = nullptr;
    OpenFn m_open = nullptr;
    WriteFn m_write = nullptr;
    ReadFn m_read = nullptr;
    CloseFn m_close = nullptr;
};

// The folder of the executable or shared library that holds this code.
std::string ModuleFolder();

} // namespace lomex
