#pragma once
// The sample receipt of the sample print: the stored logo if there is one, a header, text in the
// printer's styles, the three
// alignments, a table of items with totals, a CODE128 barcode and a QR code, then feed and cut.

#include "EscPosPrint.h"

#include <optional>
#include <string>
#include <vector>

namespace printer {

struct SampleOptions {
    int paperWidthMm = 80; // 80 (48 columns of Font A) or 58 (32)
    // An ESC t table of SampleCodePages(); the receipt shows a line of its own letters.
    int codePage = 0;
    // The logo stored in the printer, printed at the top; none: no logo.
    std::optional<escpos::StoredLogo> logo;
};

struct SampleCodePage {
    int table;
    const char *name;
};
// The code pages the sample can show its letters in.
const std::vector<SampleCodePage> &SampleCodePages();

// Nothing when the options cannot be printed (a width or code page not offered).
std::optional<escpos::Bytes> BuildSampleReceipt(const SampleOptions &options);

} // namespace printer
