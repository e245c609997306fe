#include "ModuleImages.h"

#include "ModuleResources.h"
#include "PngDecoder.h"

#include <QByteArrayView>

namespace uikit {

QImage LoadModuleImage(const char *module, int id)
{
    return platform::LoadModulePng(module, platform::ResourceKind::Png, id);
}

bool PngDecodingAvailable()
{
    // Decoding one transparent pixel the way the pictures are decoded answers the question; asking
    // Qt for its supported formats would load every image plugin it has before the first frame.
    static constexpr char kOnePixel[] = "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15"
                                        "\xc4\x89\0\0\0\x0bIDAT\x78\xda\x63\x60\0\x02\0\0\x05\0\x01\xe9\xfa\xdc\xd8\0\0"
                                        "\0\0IEND\xae\x42\x60\x82";
    QImage pixel;
    return platform::DecodePng(QByteArrayView(kOnePixel, sizeof kOnePixel - 1), pixel) && pixel.size() == QSize(1, 1);
}

} // namespace uikit
