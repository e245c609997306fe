// The four C entries of libNabrel.so over one process-wide printer port.
#include "Nabrel.h"

#include "DeviceId.h"
#include "PrinterPort.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

constexpr unsigned kMaxRead = 99;

std::mutex g_lock;
std::unique_ptr<nabrel::PrinterPort> g_port; // guarded by g_lock

} // namespace

extern "C" int NabrelOpen(void * /*window*/, const char *modelName)
{
    try {
        const std::lock_guard lock(g_lock);
        if (g_port) {
            g_port->Close();
        }
        if (modelName == nullptr) {
            return 0;
        }
        // The folder is read at each open, so a caller may point it elsewhere between opens.
        g_port = std::make_unique<nabrel::PrinterPort>(
            nabrel::DeviceFolderFromEnvironment(), nabrel::ReadUsbPrinterDeviceId, nabrel::StandInsFromEnvironment());
        return g_port->Open(modelName) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

extern "C" int NabrelWrite(const void *data, unsigned int length, int /*mode*/)
{
    // The printer class device has one channel, so the mode chooses nothing here.
    try {
        const std::lock_guard lock(g_lock);
        return g_port && data != nullptr && g_port->Write(data, length) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

extern "C" unsigned char NabrelRead(void *buffer, unsigned int maxLength)
{
    try {
        const std::lock_guard lock(g_lock);
        if (!g_port || buffer == nullptr) {
            return 0;
        }
        return static_cast<unsigned char>(g_port->Read(buffer, std::min(maxLength, kMaxRead)));
    } catch (...) {
        return 0;
    }
}

extern "C" void NabrelClose(void)
{
    try {
        const std::lock_guard lock(g_lock);
        if (g_port) {
            g_port->Close();
        }
    } catch (...) {
        // nothing to report: closing is harmless whatever happens
    }
}
