#include "ModuleImages.h"

#include "ModuleResources.h"

#include <QImageReader>
#include <QString>

namespace uikit {

QImage LoadModuleImage(const char *module, int id)
{
    const QString path = platform::ModuleResourcePath(module, platform::ResourceKind::Png, id);
    if (path.isEmpty())
        return {};
    QImageReader reader(path, "png");
    QImage image = reader.read();
    if (image.isNull())
        return {};
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

bool PngDecodingAvailable()
{
    return QImageReader::supportedImageFormats().contains("png");
}

} // namespace uikit
