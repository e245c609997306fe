#pragma once

#include <filesystem>
#include <optional>

// Changes the working directory until destroyed (or Restore()), then goes back
// to the one before, also when a test ends early on a failed assertion.
class ScopedWorkingDirectory {
public:
    explicit ScopedWorkingDirectory(const std::filesystem::path &path) : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(path);
    }
    ~ScopedWorkingDirectory() { Restore(); }
    ScopedWorkingDirectory(const ScopedWorkingDirectory &) = delete;
    ScopedWorkingDirectory &operator=(const ScopedWorkingDirectory &) = delete;

    // Goes back before the end of the scope; once only.
    void Restore()
    {
        if (m_previous) {
            std::error_code ignored; // a destructor must not throw; the folder before was there
            std::filesystem::current_path(*m_previous, ignored);
            m_previous.reset();
        }
    }

private:
    std::optional<std::filesystem::path> m_previous;
};
