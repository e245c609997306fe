#include "ModuleImages.h"

#include "ModuleResources.h"

#include <QByteArrayView>
#include <QImageReader>
#include <QString>

#include <utility>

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
    // In place: a second copy of the 800 x 600 texture costs as much as decoding it.
    return std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

bool PngDecodingAvailable()
{
    // Decoding one transparent pixel answers the question; asking for the supported formats
    // would load every image plugin Qt has (gif, ico, jpeg with libjpeg) before the first frame.
    static constexpr char kOnePixel[] = "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15"
                                        "\xc4\x89\0\0\0\x0bIDAT\x78\xda\x63\x60\0\x02\0\0\x05\0\x01\xe9\xfa\xdc\xd8\0\0"
                                        "\0\0IEND\xae\x42\x60\x82";
    const QImage pixel = QImage::fromData(QByteArrayView(kOnePixel, sizeof kOnePixel - 1), "png");
    return pixel.size() == QSize(1, 1);
}

} // namespace uikit
