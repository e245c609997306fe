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
};

enum class QrCorrection { L, M, Q, H };

// A QR code (model 2) of `data` taken as bytes; empty when it does not fit any version.
std::optional<SymbolMatrix> EncodeQr(std::string_view data, QrCorrection correction);

// The bars of a one-dimensional barcode, one entry per module; empty when the data does not suit
// the symbology. `symbology` is the number of GS k's second form (65 UPC-A ... 73 CODE128).
std::optional<std::vector<bool>> EncodeBarcode(int symbology, std::string_view data);

// The text a GS k CODE128 field carries: its code-set prefixes ({A {B {C, and {1 .. {4 {S) taken
// out, code set C's bytes turned into digit pairs, {{ into {. libzint then picks the code sets
// itself: the bars may differ from the host's choice, the data a reader gets does not.
std::string Code128Text(std::string_view field);

} // namespace printersim
