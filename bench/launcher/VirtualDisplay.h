#pragma once
// A virtual X server (Xvfb) for the start-up benchmark's xcb runs, started on a free display and
// ended with the object.

#include <sys/types.h>

#include <string>

class VirtualDisplay {
public:
    VirtualDisplay() = default;
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;
    ~VirtualDisplay();

    // Starts Xvfb and waits until it names its display; false (with `error` set) when it cannot.
    bool Start(std::string &error);
    // ":<number>", for DISPLAY.
    [[nodiscard]] const std::string &Name() const { return m_name; }

private:
    pid_t m_server = -1;
    std::string m_name;
};
