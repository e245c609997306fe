#include "TaskSettings.h"

#include "EscPosPrint.h"
#include "UniqueFd.h"
#include "WriteAll.h"

#include <QByteArray>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sys/stat.h>
#include <unistd.h>

namespace tasksettings {
namespace {

const char *const kPortKey = "Port/Spec";
const char *const kLogoKey = "Logo/Key";
const char *const kLogoBitImage = "Logo/BitImage";

// The path is taken as the bytes it is on disk: a working directory's name need not be UTF-8,
// which Qt's file names cannot carry. QSettings only ever sees a copy in a folder of its own.
std::optional<std::string> ReadBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    if (in.bad())
        return std::nullopt;
    return bytes;
}

class ScratchSettings {
public:
    explicit ScratchSettings(const std::string &bytes) : m_path(m_folder.filePath(QStringLiteral("settings.ini")))
    {
        QFile file(m_path);
        m_ready = m_folder.isValid() && file.open(QIODevice::WriteOnly) &&
                  file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
    }
    [[nodiscard]] bool Ready() const { return m_ready; }
    [[nodiscard]] const QString &Path() const { return m_path; }
    [[nodiscard]] std::optional<std::string> Bytes() const
    {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QByteArray bytes = file.readAll();
        return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }

private:
    QTemporaryDir m_folder;
    QString m_path;
    bool m_ready = false;
};

} // namespace

namespace {

// The text under `key`, or nothing for a missing, empty or damaged file or an empty value.
std::optional<std::string> ReadValue(const std::string &iniPath, const char *key)
{
    std::error_code error;
    if (iniPath.empty() || !std::filesystem::is_regular_file(iniPath, error))
        return std::nullopt;
    const std::optional<std::string> bytes = ReadBytes(iniPath);
    if (!bytes)
        return std::nullopt;
    const ScratchSettings scratch(*bytes);
    if (!scratch.Ready())
        return std::nullopt;
    const QSettings settings(scratch.Path(), QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return std::nullopt;
    const QString text = settings.value(key).toString();
    if (text.isEmpty())
        return std::nullopt;
    return text.toStdString();
}

struct Setting {
    const char *key;
    std::optional<std::string> value; // nothing: removed
};

// Sets the keys in one write (or removes those without a value), keeping everything else.
bool WriteValues(const std::string &iniPath, std::initializer_list<Setting> changes)
{
    if (iniPath.empty())
        return false;
    std::error_code error;
    const bool exists = std::filesystem::is_regular_file(iniPath, error);
    std::string old;
    if (exists) {
        const std::optional<std::string> bytes = ReadBytes(iniPath);
        if (!bytes)
            return false;
        old = *bytes;
    }
    std::optional<std::string> fresh;
    {
        const ScratchSettings scratch(old);
        if (!scratch.Ready())
            return false;
        {
            QSettings settings(scratch.Path(), QSettings::IniFormat);
            for (const Setting &change : changes) {
                if (change.value)
                    settings.setValue(change.key, QString::fromStdString(*change.value));
                else
                    settings.remove(change.key);
            }
            settings.sync();
            if (settings.status() != QSettings::NoError)
                return false;
        }
        fresh = scratch.Bytes();
    }
    if (!fresh)
        return false;

    // The new file is written beside the old one, so that the rename that puts it in place is
    // atomic; it keeps the old one's permissions, or the usual ones for a new file.
    const std::filesystem::path target(iniPath);
    std::string temporary = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    platform::posix::UniqueFd fd(::mkstemp(temporary.data()));
    if (!fd)
        return false;
    struct stat oldStatus {};
    const mode_t mode = exists && ::stat(iniPath.c_str(), &oldStatus) == 0 ? (oldStatus.st_mode & 07777) : 0644;
    const bool written = platform::posix::WriteAll(fd.Get(), fresh->data(), fresh->size(), {}).error == 0 &&
                         ::fchmod(fd.Get(), mode) == 0 && ::fsync(fd.Get()) == 0;
    fd.Reset();
    if (!written || std::rename(temporary.c_str(), iniPath.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace

std::optional<printer::PortSpec> ReadPort(const std::string &iniPath)
{
    const std::optional<std::string> text = ReadValue(iniPath, kPortKey);
    if (!text)
        return std::nullopt;
    auto parsed = printer::ParsePortSpec(*text);
    if (!std::holds_alternative<printer::PortSpec>(parsed))
        return std::nullopt;
    return std::get<printer::PortSpec>(std::move(parsed));
}

bool WritePort(const std::string &iniPath, const printer::PortSpec &port)
{
    return WriteValues(iniPath, {{kPortKey, printer::FormatPortSpec(port)}});
}

std::optional<printer::escpos::StoredLogo> ReadLogo(const std::string &iniPath)
{
    using printer::escpos::StoredLogo;
    // Only a key the printer takes.
    if (const std::optional<std::string> key = ReadValue(iniPath, kLogoKey);
        key && printer::escpos::IsStoredGraphicsKey(*key))
        return StoredLogo{StoredLogo::Form::Graphics, *key};
    if (ReadValue(iniPath, kLogoBitImage) == "1")
        return StoredLogo{StoredLogo::Form::BitImage, {}};
    return std::nullopt;
}

bool WriteLogo(const std::string &iniPath, const std::optional<printer::escpos::StoredLogo> &logo)
{
    using printer::escpos::StoredLogo;
    const bool bitImage = logo && logo->form == StoredLogo::Form::BitImage;
    const bool graphics = logo && logo->form == StoredLogo::Form::Graphics;
    return WriteValues(iniPath, {{kLogoKey, graphics ? std::optional<std::string>(logo->key) : std::nullopt},
                                 {kLogoBitImage, bitImage ? std::optional<std::string>("1") : std::nullopt}});
}

} // namespace tasksettings
