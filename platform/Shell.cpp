#include "Shell.h"

#include "RetryOnInterrupt.h"

#include <QString>
#include <QUrl>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {
ShellLauncher g_launcher;

// The program's path as execvp would find it on PATH, or empty.
std::string findOnPath(const std::string &program)
{
    if (program.find('/') != std::string::npos)
        return program;
    const char *path = std::getenv("PATH");
    std::string_view rest = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        const std::string candidate = (folder.empty() ? std::string(".") : std::string(folder)) + "/" + program;
        struct stat info {};
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (colon == std::string_view::npos)
            return {};
        rest.remove_prefix(colon + 1);
    }
}

// Starts the program with the arguments exactly as given, bytes and all (a path need not be
// valid UTF-8), and leaves it running on its own: the middle process ends at once, so nothing
// is left for this process to reap.
bool startDetached(const std::vector<std::string> &argv)
{
    const std::string program = findOnPath(argv.front());
    if (program.empty())
        return false;
    std::vector<char *> args;
    for (const std::string &arg : argv)
        args.push_back(const_cast<char *>(arg.c_str()));
    args.push_back(nullptr);

    // Between fork and exec only async-signal-safe calls: everything was prepared above.
    const pid_t child = ::fork();
    if (child == -1)
        return false;
    if (child == 0) {
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::execv(program.c_str(), args.data());
            ::_exit(127);
        }
        ::_exit(grandchild == -1 ? 1 : 0);
    }
    int status = 0;
    const pid_t waited = platform::posix::RetryOnInterrupt([&] { return ::waitpid(child, &status, 0); });
    return waited == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool hasPrefixIgnoringCase(const std::string &text, std::string_view prefix)
{
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return a == std::tolower(static_cast<unsigned char>(b));
           });
}

bool isWebAddress(const std::string &text)
{
    if (!hasPrefixIgnoringCase(text, "http://") && !hasPrefixIgnoringCase(text, "https://"))
        return false;
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7f; }))
        return false;
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty();
}
} // namespace

ShellTarget ClassifyShellTarget(const std::string &text)
{
    if (text.empty())
        return ShellTarget::Refused;
    if (isWebAddress(text))
        return ShellTarget::WebAddress;
    std::error_code error;
    if (std::filesystem::is_directory(text, error))
        return ShellTarget::Folder;
    // A device, a pipe or a socket is no document: xdg-open would hand it to some program anyway.
    if (std::filesystem::is_regular_file(text, error))
        return ShellTarget::File;
    return ShellTarget::Refused;
}

bool ShellOpen(const std::string &text)
{
    std::vector<std::string> argv{"xdg-open"};
    switch (ClassifyShellTarget(text)) {
    case ShellTarget::WebAddress:
        argv.push_back(text);
        break;
    case ShellTarget::Folder:
    case ShellTarget::File: {
        std::error_code error;
        const auto absolute = std::filesystem::absolute(text, error);
        if (error)
            return false;
        argv.push_back(absolute.lexically_normal().string());
        break;
    }
    case ShellTarget::Refused:
        return false;
    }
    return g_launcher ? g_launcher(argv) : startDetached(argv);
}

ShellLauncher SetShellLauncher(ShellLauncher launcher)
{
    return std::exchange(g_launcher, std::move(launcher));
}

} // namespace platform
