#include "ModuleResources.h"

#include "PicturePrefetch.h"
#include "PngDecoder.h"

#include <QByteArray>
#include <QImageReader>
#include <QPixmap>
#include <QResource>

#include <optional>
#include <utility>

namespace platform {

QString ModuleResourcePath(const char *module, ResourceKind kind, int id)
{
    if (!module || !*module)
        return {};
    const char *folder = kind == ResourceKind::Png ? "png" : "icon";
    return QStringLiteral(":/%1/%2/%3.png").arg(QString::fromUtf8(module), QString::fromUtf8(folder)).arg(id);
}

QByteArray ModuleResourceBytes(const char *module, ResourceKind kind, int id)
{
    const QString path = ModuleResourcePath(module, kind, id);
    const QResource resource(path);
    if (path.isEmpty() || !resource.isValid())
        return {};
    if (resource.compressionAlgorithm() == QResource::NoCompression)
        return QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), resource.size());
    return resource.uncompressedData();
}

QImage LoadModulePng(const char *module, ResourceKind kind, int id)
{
    if (std::optional<QImage> ahead = PicturePrefetch::Take(module, kind, id))
        return std::move(*ahead);
    const QByteArray bytes = ModuleResourceBytes(module, kind, id);
    if (bytes.isEmpty())
        return {};
    if (QImage image; DecodePng(bytes, image))
        return image;
    const QString path = ModuleResourcePath(module, kind, id);
    QImageReader reader(path, "png");
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // In place: a second copy of a large picture costs as much as decoding it.
    return std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QIcon LoadModuleIcon(const char *module, int id)
{
    // Decoded here rather than named by its path: QIcon would ask every image plugin Qt has
    // (loading them and libjpeg) what kind of file it is.
    QImage image = LoadModulePng(module, ResourceKind::Icon, id);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(std::move(image)));
}

} // namespace platform
