#include "Shell.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {
ShellLauncher g_launcher;

bool startDetached(const std::vector<std::string> &argv)
{
    QStringList args;
    for (auto it = argv.begin() + 1; it != argv.end(); ++it)
        args << QString::fromStdString(*it);
    return QProcess::startDetached(QString::fromStdString(argv.front()), args);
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
    return ShellTarget::Refused;
}

bool ShellOpen(const std::string &text)
{
    std::vector<std::string> argv{"xdg-open"};
    switch (ClassifyShellTarget(text)) {
    case ShellTarget::WebAddress:
        argv.push_back(text);
        break;
    case ShellTarget::Folder: {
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
