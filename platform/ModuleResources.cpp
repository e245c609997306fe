#include "ModuleResources.h"

#include "PngDecoder.h"

#include <QByteArray>
#include <QImageReader>
#include <QPixmap>
#include <QResource>

#include <utility>

namespace platform {

namespace {
// A resource's bytes where the program holds them, or unpacked when the tree compressed them.
QByteArray resourceBytes(const QResource &resource)
{
    if (resource.compressionAlgorithm() == QResource::NoCompression)
        return QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), resource.size());
    return resource.uncompressedData();
}
} // namespace

QString ModuleResourcePath(const char *module, ResourceKind kind, int id)
{
    if (!module || !*module)
        return {};
    const char *folder = kind == ResourceKind::Png ? "png" : "icon";
    return QStringLiteral(":/%1/%2/%3.png").arg(QString::fromUtf8(module), QString::fromUtf8(folder)).arg(id);
}

QImage LoadModulePng(const char *module, ResourceKind kind, int id)
{
    const QString path = ModuleResourcePath(module, kind, id);
    if (path.isEmpty())
        return {};
    const QResource resource(path);
    if (!resource.isValid())
        return {};
    if (QImage image; DecodePng(resourceBytes(resource), image))
        return image;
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
