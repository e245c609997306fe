#include "ModuleResources.h"

#include "DecodedPictures.h"
#include "PngDecoder.h"

#include <QBuffer>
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

QImage DecodePicture(QByteArrayView bytes)
{
    if (QImage image; DecodePng(bytes, image))
        return image;
    QByteArray data = QByteArray::fromRawData(bytes.data(), bytes.size());
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // In place: a second copy of a large picture costs as much as decoding it.
    return std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage LoadModulePng(const char *module, ResourceKind kind, int id)
{
    if (std::optional<QImage> decoded = DecodedPictures::Find(module, kind, id))
        return *decoded;
    const QByteArray bytes = ModuleResourceBytes(module, kind, id);
    return bytes.isEmpty() ? QImage() : DecodePicture(bytes);
}

QIcon LoadModuleIcon(const char *module, int id)
{
    // Decoded here rather than named by its path: QIcon would ask every image plugin Qt has
    // (loading them and libjpeg) what kind of file it is.
    QImage image = LoadModulePng(module, ResourceKind::Icon, id);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(std::move(image)));
}

} // namespace platform
