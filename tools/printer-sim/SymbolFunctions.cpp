/*
 * Keeps settings and data for PDF417, QR, Aztec and Data Matrix symbols and encodes them when a
 * print function arrives. Function routes by cn to the symbol's own handler, which stores a value
 * that is in range and otherwise keeps the old one. Printing uses whatever is stored at that
 * moment, so settings and data must come first. It changes none of it, so the same symbol can be
 * printed again.
 */
#include "SymbolFunctions.h"

namespace printersim {
namespace {

constexpr unsigned kPdf417 = 48;
constexpr unsigned kQr = 49;
constexpr unsigned kAztec = 53;
constexpr unsigned kDataMatrix = 54;
constexpr unsigned kStore = 80;
constexpr unsigned kPrint = 81;
constexpr unsigned kNoValue = 256; // a function that came without its parameter

// Reading past the end gives 256, which no byte can hold and no range test below accepts, so a
// function cut short changes no setting.
unsigned At(std::string_view parameters, std::size_t at)
{
    return at < parameters.size() ? static_cast<unsigned char>(parameters[at]) : kNoValue;
}

bool Within(unsigned n, unsigned low, unsigned high)
{
    return n >= low && n <= high;
}

// Store (fn 80): m (48), then the data.
void Store(std::string &data, std::string_view parameters)
{
    // The test matters because substr(1) throws on empty text. With m alone the stored data
    // becomes empty.
    if (!parameters.empty())
        data.assign(parameters.substr(1));
}

} // namespace

// Function asks this before its own switch, so the handlers do not see fn 81 for these four
// symbols.
bool SymbolFunctions::Prints(unsigned cn, unsigned fn)
{
    return fn == kPrint && (cn == kPdf417 || cn == kQr || cn == kAztec || cn == kDataMatrix);
}

std::optional<PrintableSymbol> SymbolFunctions::Function(unsigned cn, unsigned fn, std::string_view parameters)
{
    if (Prints(cn, fn))
        return Print(cn);
    switch (cn) {
    case kPdf417:
        Pdf417(fn, parameters);
        break;
    case kQr:
        Qr(fn, parameters);
        break;
    case kAztec:
        Aztec(fn, parameters);
        break;
    case kDataMatrix:
        DataMatrix(fn, parameters);
        break;
    default:
        break; // MaxiCode, GS1 DataBar and composite symbols are not drawn
    }
    return std::nullopt;
}

void SymbolFunctions::Pdf417(unsigned fn, std::string_view parameters)
{
    const unsigned n = At(parameters, 0);
    switch (fn) {
    case 65:
        if (n <= 30)
            m_pdf.columns = static_cast<int>(n);
        break;
    case 66:
        // 0 is accepted beside 3 to 90, while 1 and 2 leave the old row count in place.
        if (n == 0 || Within(n, 3, 90))
            m_pdf.rows = static_cast<int>(n);
        break;
    case 67:
        if (Within(n, 2, 8))
            m_pdf.module = static_cast<int>(n);
        break;
    case 68:
        if (Within(n, 2, 8))
            m_pdf.rowHeight = static_cast<int>(n);
        break;
    // Parameters 48 and 52 set level 4; 49 and 10 set -1, and the 10 itself is not kept.
    case 69:
        // m 48: a level, n 48 to 56; m 49: a share of the data, for which the encoder chooses.
        if (n == 48 && Within(At(parameters, 1), 48, 56))
            m_pdf.level = static_cast<int>(At(parameters, 1)) - 48;
        else if (n == 49 && Within(At(parameters, 1), 1, 40))
            m_pdf.level = -1;
        break;
    case kStore:
        Store(m_pdf.data, parameters);
        break;
    default:
        break; // 70, the truncated form: drawn whole
    }
}

void SymbolFunctions::Qr(unsigned fn, std::string_view parameters)
{
    const unsigned n = At(parameters, 0);
    switch (fn) {
    case 67:
        if (Within(n, 1, 16))
            m_qr.module = static_cast<int>(n);
        break;
    case 69:
        // The range test limits the cast to 0 to 3, with 50 giving 2, so the enumerators of
        // QrCorrection must keep that numbering.
        if (Within(n, 48, 51))
            m_qr.correction = static_cast<QrCorrection>(n - 48);
        break;
    case kStore:
        Store(m_qr.data, parameters);
        break;
    default:
        break; // the model (65): libqrencode makes model 2, which every reader takes
    }
}

void SymbolFunctions::Aztec(unsigned fn, std::string_view parameters)
{
    const unsigned n = At(parameters, 0);
    switch (fn) {
    case 66: // n1 0 full-range or 1 compact, n2 its layers (0 as the data needs)
        // The layer limit depends on the form, so both values are taken together or not at all:
        // compact with 5 layers is refused whole and the earlier pair stands. A missing second
        // byte reads as 256 and fails too.
        if (n <= 1 && At(parameters, 1) <= (n == 1 ? 4u : 32u)) {
            m_aztec.compact = n == 1;
            m_aztec.layers = static_cast<int>(At(parameters, 1));
        }
        break;
    case 67:
        if (Within(n, 2, 16))
            m_aztec.module = static_cast<int>(n);
        break;
    case 69:
        if (Within(n, 5, 95))
            m_aztec.errorPercent = static_cast<int>(n);
        break;
    case kStore:
        Store(m_aztec.data, parameters);
        break;
    default:
        break;
    }
}

// The columns and rows that follow m are not read, so a size request affects only the choice of
// shape.
void SymbolFunctions::DataMatrix(unsigned fn, std::string_view parameters)
{
    const unsigned n = At(parameters, 0);
    switch (fn) {
    case 66: // m 0 square or 1 rectangle, then its columns and rows: the size is the data's
        if (n <= 1)
            m_dataMatrix.squareOnly = n == 0;
        break;
    case 67:
        if (Within(n, 2, 16))
            m_dataMatrix.module = static_cast<int>(n);
        break;
    case kStore:
        Store(m_dataMatrix.data, parameters);
        break;
    default:
        break;
    }
}

std::optional<PrintableSymbol> SymbolFunctions::Print(unsigned cn) const
{
    std::optional<SymbolMatrix> modules;
    int module = 3;
    int rowHeight = 3;
    switch (cn) {
    case kPdf417:
        modules = EncodePdf417(m_pdf.data, m_pdf.columns, m_pdf.rows, m_pdf.level);
        module = m_pdf.module;
        // The stored row height counts modules, while the symbol needs it in the same unit as
        // module: module 2 and row height 4 give 8.
        rowHeight = m_pdf.module * m_pdf.rowHeight;
        break;
    case kQr:
        modules = EncodeQr(m_qr.data, m_qr.correction);
        module = rowHeight = m_qr.module;
        break;
    case kAztec:
        modules = EncodeAztec(m_aztec.data, m_aztec.compact, m_aztec.layers, m_aztec.errorPercent);
        module = rowHeight = m_aztec.module;
        break;
    // Function calls Print only after Prints has accepted cn, so Data Matrix is the one symbol
    // left here.
    default:
        modules = EncodeDataMatrix(m_dataMatrix.data, m_dataMatrix.squareOnly);
        module = rowHeight = m_dataMatrix.module;
        break;
    }
    // An encoder that yields no matrix leads to the same empty result as a function that only
    // stores; Prints lets a caller tell the two apart.
    if (!modules)
        return std::nullopt;
    return PrintableSymbol{std::move(*modules), module, rowHeight};
}

} // namespace printersim
