#include "ModuleResources.h"

#include <QFile>

namespace platform {

QString ModuleResourcePath(const char *module, ResourceKind kind, int id)
{
    if (!module || !*module)
        return {};
    const char *folder = kind == ResourceKind::Png ? "png" : "icon";
    return QStringLiteral(":/%1/%2/%3.png").arg(QString::fromUtf8(module), QString::fromUtf8(folder)).arg(id);
}

QIcon LoadModuleIcon(const char *module, int id)
{
    const QString path = ModuleResourcePath(module, ResourceKind::Icon, id);
    return !path.isEmpty() && QFile::exists(path) ? QIcon(path) : QIcon();
}

} // namespace platform
