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
    case 79:
        return BARCODE_CODE128;
    case 75:
    case 76:
        return BARCODE_DBAR_OMN;
    case 77:
        return BARCODE_DBAR_LTD;
    default:
        return 0;
    }
}

// The digits without their check digit, for the symbologies that have one: the printer computes it
// when it is left out, and a wrong one makes the data unfit. Other data passes as it is.
std::optional<std::string> WithoutCheckDigit(int symbology, std::string_view data)
{
    std::size_t withCheck = 0;
    if (symbology == 65)
        withCheck = 12;
    else if (symbology == 67)
        withCheck = 13;
    else if (symbology == 68)
        withCheck = 8;
    if (withCheck == 0)
        return std::string(data);
    // Exactly the digits, with or without the check digit: zint would pad a shorter number.
    if (data.size() == withCheck - 1 && data.find_first_not_of("0123456789") == std::string_view::npos)
        return std::string(data);
    if (data.size() != withCheck)
        return std::nullopt;
    int sum = 0;
    int weight = 3; // from the right, the digit next to the check digit weighs 3
    for (std::size_t i = withCheck - 1; i-- > 0;) {
        if (data[i] < '0' || data[i] > '9')
            return std::nullopt;
        sum += (data[i] - '0') * weight;
        weight = 4 - weight;
    }
    if (data.back() != static_cast<char>('0' + (10 - sum % 10) % 10))
        return std::nullopt;
    return std::string(data.substr(0, withCheck - 1));
}

using ZintSymbol = std::unique_ptr<zint_symbol, ZintDelete>;

// zint's options as ZBarcode_Create leaves them unless given.
ZintSymbol Encode(int zintSymbology, std::string_view data, int option1 = -1, int option2 = 0, int option3 = 0)
{
    ZintSymbol symbol(ZBarcode_Create());
    if (!symbol)
        return nullptr;
    symbol->symbology = zintSymbology;
    symbol->input_mode = DATA_MODE;
    symbol->option_1 = option1;
    symbol->option_2 = option2;
    symbol->option_3 = option3;
    const int error = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(data.data()),
                                      static_cast<int>(data.size()));
    if (error >= ZINT_ERROR || symbol->width <= 0 || symbol->rows <= 0)
        return nullptr;
    return symbol;
}

// zint keeps each row's modules as bits, eight to a byte, the first module in the lowest bit.
bool ModuleIsSet(const zint_symbol &symbol, int row, int column)
{
    return ((symbol.encoded_data[row][column >> 3] >> (column & 7)) & 1) != 0;
}

// A two-dimensional symbol's modules, row by row; empty when zint made none.
std::optional<SymbolMatrix> Matrix(const ZintSymbol &symbol)
{
    if (!symbol)
        return std::nullopt;
    SymbolMatrix matrix;
    matrix.width = symbol->width;
    matrix.dark.reserve(static_cast<std::size_t>(symbol->width) * static_cast<std::size_t>(symbol->rows));
    for (int row = 0; row < symbol->rows; ++row)
        for (int column = 0; column < symbol->width; ++column)
            matrix.dark.push_back(ModuleIsSet(*symbol, row, column));
    return matrix;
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
    const std::optional<std::string> digits = WithoutCheckDigit(symbology, data);
    if (zintSymbology == 0 || data.empty() || !digits)
        return std::nullopt;
    const ZintSymbol symbol = Encode(zintSymbology, *digits);
    if (!symbol)
        return std::nullopt;
    // The modules as zint encoded them: read from its bitmap instead, a symbology whose last
    // module zint leaves light (Codabar's gap) came out one module short.
    const int row = symbol->rows - 1; // the bars themselves, below any separator row
    std::vector<bool> bars(static_cast<std::size_t>(symbol->width));
    for (int i = 0; i < symbol->width; ++i)
        bars[static_cast<std::size_t>(i)] = ModuleIsSet(*symbol, row, i);
    while (!bars.empty() && !bars.back())
        bars.pop_back();
    if (bars.empty())
        return std::nullopt;
    return bars;
}

std::string BarcodeHriText(int symbology, std::string_view data)
{
    if (symbology == 73)
        return Code128Text(data);
    if (symbology == 65 || symbology == 67 || symbology == 68) {
        const std::optional<std::string> digits = WithoutCheckDigit(symbology, data);
        const ZintSymbol symbol = digits ? Encode(ZintSymbology(symbology), *digits) : nullptr;
        if (symbol) {
            std::string text;
            for (const unsigned char *c = symbol->text; *c != 0; ++c)
                if (*c >= '0' && *c <= '9')
                    text += static_cast<char>(*c);
            return text;
        }
    }
    return std::string(data);
}

std::optional<SymbolMatrix> EncodePdf417(std::string_view data, int columns, int rows, int errorLevel)
{
    return Matrix(data.empty() ? nullptr : Encode(BARCODE_PDF417, data, errorLevel, columns, rows));
}

std::optional<SymbolMatrix> EncodeAztec(std::string_view data, bool compact, int layers, int errorPercent)
{
    // zint's levels are 10, 23, 36 and 50 % and more: the first that gives at least the share asked.
    const int level = errorPercent <= 10 ? 1 : errorPercent <= 23 ? 2 : errorPercent <= 36 ? 3 : 4;
    // zint's sizes: 1 to 4 the compact symbols of 1 to 4 layers, 5 to 36 the full-range ones of 1
    // to 32; 0 leaves the size (and so the form) to the data.
    const int size = layers == 0 ? 0 : compact ? (layers <= 4 ? layers : -1) : (layers <= 32 ? layers + 4 : -1);
    if (data.empty() || size < 0)
        return std::nullopt;
    // With a size given zint takes no level; the printer fills the layers it was given.
    return Matrix(Encode(BARCODE_AZTEC, data, size == 0 ? level : -1, size));
}

std::optional<SymbolMatrix> EncodeDataMatrix(std::string_view data, bool squareOnly)
{
    return Matrix(data.empty() ? nullptr : Encode(BARCODE_DATAMATRIX, data, -1, 0, squareOnly ? DM_SQUARE : 0));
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
