#include "ModuleImages.h"

#include <QImageReader>
#include <QString>

QImage LoadModuleImage(const char *module, int id)
{
    if (!module || !*module)
        return {};
    QImageReader reader(QStringLiteral(":/%1/png/%2.png").arg(QString::fromUtf8(module)).arg(id), "png");
    QImage image = reader.read();
    if (image.isNull())
        return {};
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

bool PngDecodingAvailable()
{
    return QImageReader::supportedImageFormats().contains("png");
}
