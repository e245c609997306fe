#pragma once
// GS ( k: the two-dimensional symbols a printer keeps settings and data for until it prints them.

#include "Symbols.h"

#include <optional>
#include <string>
#include <string_view>

namespace printersim {

// A symbol to print: its modules, each `moduleWidth` dots wide and `rowHeight` dots tall.
struct PrintableSymbol {
    SymbolMatrix modules;
    int moduleWidth = 3;
    int rowHeight = 3;
};

// The settings and stored data of PDF417 (cn 48), QR Code (49), Aztec Code (53) and Data Matrix
// (54), as the printer starts and as ESC @ leaves them. A value outside its function's range is
// ignored, as a printer ignores it.
class SymbolFunctions {
public:
    // Whether function `fn` of symbol `cn` prints (whether or not its data makes a symbol).
    static bool Prints(unsigned cn, unsigned fn);

    // One GS ( k function, `parameters` from after fn: the symbol when it is a print function and
    // the stored data makes one.
    std::optional<PrintableSymbol> Function(unsigned cn, unsigned fn, std::string_view parameters);

private:
    void Pdf417(unsigned fn, std::string_view parameters);
    void Qr(unsigned fn, std::string_view parameters);
    void Aztec(unsigned fn, std::string_view parameters);
    void DataMatrix(unsigned fn, std::string_view parameters);
    std::optional<PrintableSymbol> Print(unsigned cn) const;

    struct {
        int columns = 0; // 0: as the data needs
        int rows = 0;
        int module = 3;
        int rowHeight = 3; // in module widths
        int level = -1;    // a share of the data (the default): the encoder's own choice
        std::string data;
    } m_pdf;
    struct {
        int module = 3;
        QrCorrection correction = QrCorrection::L;
        std::string data;
    } m_qr;
    struct {
        bool compact = false;
        int layers = 0; // 0: as the data needs
        int module = 3;
        int errorPercent = 23;
        std::string data;
    } m_aztec;
    struct {
        bool squareOnly = true;
        int module = 3;
        std::string data;
    } m_dataMatrix;
};

} // namespace printersim
