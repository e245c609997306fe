#pragma once
// What the program would hand to xdg-open, recorded instead of launched while this lives.

#include "Shell.h"

#include <string>
#include <vector>

class ShellRecorder {
public:
    ShellRecorder()
    {
        m_previous = platform::SetShellLauncher([this](const std::vector<std::string> &argv) {
            calls.push_back(argv);
            return true;
        });
    }
    ~ShellRecorder() { platform::SetShellLauncher(m_previous); }
    ShellRecorder(const ShellRecorder &) = delete;
    ShellRecorder &operator=(const ShellRecorder &) = delete;

    std::vector<std::vector<std::string>> calls;

private:
    platform::ShellLauncher m_previous;
};
