#pragma once

#include <cstdint>

namespace lomex {

// The result of the link check.
enum class UsbLinkState : std::uint8_t {
    UsbAbsent = 0, // no printer of the family on USB: use the network
    UsbFailed = 1, // one is attached but cannot be used; a notice said so
    UsbReady = 2,  // use the USB printer
};

// The four entries of the USB printer link, in their order.
class UsbLink {
public:
    virtual ~UsbLink() = default;

    // Nonzero: a printer of that model is attached and now takes the writes and reads.
    virtual int Open(void *window, const char *modelName) = 0;
    // Nonzero when all bytes were written.
    virtual int Write(const void *data, unsigned int length, int mode) = 0;
    // Bytes placed, 0..99; returns at once.
    virtual unsigned char Read(void *buffer, unsigned int maxLength) = 0;
    virtual void Close() = 0;
};

} // namespace lomex
