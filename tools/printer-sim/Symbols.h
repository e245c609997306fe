#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace printersim {

// The modules of a two-dimensional symbol, row by row; true is dark.
struct SymbolMatrix {
    int width = 0;
    std::vector<bool> dark;
    int Rows() const { return width > 0 ? static_cast<int>(dark.size()) / width : 0; }
};

enum class QrCorrection { L, M, Q, H };

// A QR code (model 2) of `data` taken as bytes; empty when it does not fit any version.
std::optional<SymbolMatrix> EncodeQr(std::string_view data, QrCorrection correction);

// The bars of a one-dimensional barcode, one entry per module; empty when the data does not suit
// the symbology. `symbology` is the number of GS k's second form: 65 UPC-A ... 73 CODE128, 75 to
// 77 GS1 DataBar (omnidirectional, truncated, limited: the item number without its check digit)
// and 79 CODE128 with the code sets left to the printer. UPC-A, EAN-13 and EAN-8 take their data
// with or without the check digit; a check digit that does not match is not printed.
std::optional<std::vector<bool>> EncodeBarcode(int symbology, std::string_view data);

// The human-readable text a printer prints with the barcode: check digits it computed included,
// CODE128's code-set prefixes left out.
std::string BarcodeHriText(int symbology, std::string_view data);

// A PDF417 symbol of `data` taken as bytes, its rows of modules; empty when it does not fit.
// columns and rows 0 leave the shape to the encoder; errorLevel 0 to 8, or -1 for the level the
// data's size asks for.
std::optional<SymbolMatrix> EncodePdf417(std::string_view data, int columns, int rows, int errorLevel);

// An Aztec Code symbol of `data` as bytes: compact or full-range, `layers` 0 for as many as the
// data needs, `errorPercent` the share of error correction (5 to 95); empty when it does not fit.
std::optional<SymbolMatrix> EncodeAztec(std::string_view data, bool compact, int layers, int errorPercent);

// A Data Matrix (ECC 200) symbol of `data` as bytes, square or of either shape; its size is the
// smallest the data fits in. Empty when it fits none.
std::optional<SymbolMatrix> EncodeDataMatrix(std::string_view data, bool squareOnly);

// The text a GS k CODE128 field carries: its code-set prefixes ({A {B {C, and {1 .. {4 {S) taken
// out, code set C's bytes turned into digit pairs, {{ into {. libzint then picks the code sets
// itself: the bars may differ from the host's choice, the data a reader gets does not.
std::string Code128Text(std::string_view field);

} // namespace printersim
