#include "Symbols.h"

#include <qrencode.h>
#include <zint.h>

#include <memory>

namespace printersim {
namespace {

struct QrFree {
    void operator()(QRcode *code) const { QRcode_free(code); }
};
struct ZintDelete {
    void operator()(zint_symbol *symbol) const { ZBarcode_Delete(symbol); }
};

QRecLevel Level(QrCorrection correction)
{
    switch (correction) {
    case QrCorrection::M:
        return QR_ECLEVEL_M;
    case QrCorrection::Q:
        return QR_ECLEVEL_Q;
    case QrCorrection::H:
        return QR_ECLEVEL_H;
    case QrCorrection::L:
        break;
    }
    return QR_ECLEVEL_L;
}

int ZintSymbology(int symbology)
{
    switch (symbology) {
    case 65:
        return BARCODE_UPCA;
    case 66:
        return BARCODE_UPCE;
    case 67:
    case 68:
        return BARCODE_EANX; // EAN-13 or EAN-8 by the number of digits
    case 69:
        return BARCODE_CODE39;
    case 70:
        return BARCODE_C25INTER;
    case 71:
        return BARCODE_CODABAR;
    case 72:
        return BARCODE_CODE93;
    case 73:
        return BARCODE_CODE128;
    default:
        return 0;
    }
}

} // namespace

std::optional<SymbolMatrix> EncodeQr(std::string_view data, QrCorrection correction)
{
    if (data.empty())
        return std::nullopt;
    const std::unique_ptr<QRcode, QrFree> code(QRcode_encodeData(
        static_cast<int>(data.size()), reinterpret_cast<const unsigned char *>(data.data()), 0, Level(correction)));
    if (!code || code->width <= 0)
        return std::nullopt;
    SymbolMatrix matrix;
    matrix.width = code->width;
    const auto count = static_cast<std::size_t>(code->width) * static_cast<std::size_t>(code->width);
    matrix.dark.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        matrix.dark[i] = (code->data[i] & 1u) != 0; // bit 0 is the module's colour
    return matrix;
}

std::optional<std::vector<bool>> EncodeBarcode(int symbology, std::string_view data)
{
    const int zintSymbology = ZintSymbology(symbology);
    if (zintSymbology == 0 || data.empty())
        return std::nullopt;
    const std::unique_ptr<zint_symbol, ZintDelete> symbol(ZBarcode_Create());
    if (!symbol)
        return std::nullopt;
    symbol->symbology = zintSymbology;
    symbol->input_mode = DATA_MODE;
    symbol->show_hrt = 0; // the printer draws the human-readable text in its own font
    symbol->scale = 0.5f; // one pixel per module
    symbol->height = 4.0f;
    const int error = ZBarcode_Encode_and_Buffer(symbol.get(), reinterpret_cast<const unsigned char *>(data.data()),
                                                 static_cast<int>(data.size()), 0);
    if (error >= ZINT_ERROR || symbol->bitmap == nullptr || symbol->width <= 0 || symbol->bitmap_width <= 0 ||
        symbol->bitmap_height <= 0)
        return std::nullopt;
    // The bitmap is RGB triplets, the symbol somewhere on its top row between quiet zones that some
    // symbologies add; every barcode starts and ends with a bar, so the dark span is the symbol.
    const auto bitmapWidth = static_cast<std::size_t>(symbol->bitmap_width);
    auto dark = [&](std::size_t x) { return symbol->bitmap[x * 3] < 128; };
    std::size_t first = 0;
    while (first < bitmapWidth && !dark(first))
        ++first;
    std::size_t last = bitmapWidth;
    while (last > first && !dark(last - 1))
        --last;
    if (first == last)
        return std::nullopt;
    // A module is read at its middle, so any scaling zint applies is undone.
    const auto modules = static_cast<std::size_t>(symbol->width);
    std::vector<bool> bars(modules);
    for (std::size_t i = 0; i < modules; ++i)
        bars[i] = dark(first + (2 * i + 1) * (last - first) / (2 * modules));
    return bars;
}

std::string Code128Text(std::string_view field)
{
    std::string text;
    bool setC = false;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c == '{' && i + 1 < field.size()) {
            const char code = field[++i];
            if (code == 'A' || code == 'B' || code == 'C')
                setC = code == 'C';
            else if (code == '{')
                text += '{';
            // {1 .. {4 (the function characters) and {S (shift) carry no text.
            continue;
        }
        if (setC) {
            const auto pair = static_cast<unsigned char>(c);
            if (pair < 100) {
                text += static_cast<char>('0' + pair / 10);
                text += static_cast<char>('0' + pair % 10);
            }
        } else {
            text += c;
        }
    }
    return text;
}

} // namespace printersim
