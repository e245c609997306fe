#include "TaskSettings.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>

#include <cstdio>

namespace tasksettings {
namespace {

const char *const kPortKey = "Port/Spec";

} // namespace

std::optional<printer::PortSpec> ReadPort(const std::string &iniPath)
{
    const QString path = QString::fromStdString(iniPath);
    if (iniPath.empty() || !QFileInfo(path).isFile())
        return std::nullopt;
    const QSettings settings(path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return std::nullopt;
    const QString text = settings.value(kPortKey).toString();
    if (text.isEmpty())
        return std::nullopt;
    auto parsed = printer::ParsePortSpec(text.toStdString());
    if (!std::holds_alternative<printer::PortSpec>(parsed))
        return std::nullopt;
    return std::get<printer::PortSpec>(std::move(parsed));
}

bool WritePort(const std::string &iniPath, const printer::PortSpec &port)
{
    if (iniPath.empty())
        return false;
    const QString path = QString::fromStdString(iniPath);
    const QFileInfo target(path);

    // The new file starts as a copy of the old, in the same folder so that the rename that puts it
    // in place is atomic.
    QTemporaryFile fresh(target.absolutePath() + "/." + target.fileName() + ".XXXXXX");
    if (!fresh.open())
        return false;
    if (target.isFile()) {
        QFile old(path);
        if (!old.open(QIODevice::ReadOnly) || fresh.write(old.readAll()) < 0 || !fresh.flush())
            return false;
    }
    fresh.close();
    {
        QSettings settings(fresh.fileName(), QSettings::IniFormat);
        settings.setValue(kPortKey, QString::fromStdString(printer::FormatPortSpec(port)));
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return false;
    }
    // The file keeps the old one's permissions, or the usual ones for a new file.
    if (target.isFile())
        QFile::setPermissions(fresh.fileName(), QFile::permissions(path));
    else
        QFile::setPermissions(fresh.fileName(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (std::rename(fresh.fileName().toLocal8Bit().constData(), path.toLocal8Bit().constData()) != 0)
        return false;
    fresh.setAutoRemove(false);
    return true;
}

} // namespace tasksettings
