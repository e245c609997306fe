/*
 * Saves a variable's old value, sets or unsets it, and undoes that on destruction, so nested
 * scopes on the same name must end in reverse order.
 */
#pragma once

#include <stdlib.h>

#include <optional>
#include <string>

// An environment variable set (or unset) for a scope, and put back as it was.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::string name, const std::optional<std::string> &value) : m_name(std::move(name))
    {
        // Copied, since the pointer from getenv may not survive the change below. An empty m_old
        // means the variable was unset, which differs from an empty value.
        if (const char *old = ::getenv(m_name.c_str()))
            m_old = old;
        if (value)
            ::setenv(m_name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }
    ~ScopedEnvironment()
    {
        if (m_old)
            ::setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};
