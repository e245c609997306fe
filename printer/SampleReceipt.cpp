/*
 * Builds the bytes of a sample receipt without touching a printer. The options are checked first,
 * and one that is not offered gives nothing instead of part of a receipt. The rest is appended to
 * one Receipt in print order, so a mode set there holds until a later command changes it. One
 * table of code pages serves both that check and the list given to callers.
 */
#include "SampleReceipt.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace printer {
namespace {

using namespace escpos;

// "é ü ñ" in each code page, from the pages' public tables.
struct CodePageLetters {
    SampleCodePage page;
    std::array<char, 3> letters;
};
constexpr CodePageLetters kCodePages[] = {
    {{0, "PC437 (USA)"}, {'\x82', '\x81', '\xA4'}},
    {{2, "PC850 (Multilingual)"}, {'\x82', '\x81', '\xA4'}},
    {{16, "WPC1252"}, {'\xE9', '\xFC', '\xF1'}},
};

struct Item {
    const char *name;
    int quantity;
    int cents;
};
constexpr Item kItems[] = {{"Receipt paper 80mm", 2, 350}, {"Cleaning card", 1, 1290}, {"Cover latch", 3, 45}};

std::string Money(int cents)
{
    // Cents are padded to two digits: 1290 gives "12.90" and 45 gives "0.45".
    char text[32];
    std::snprintf(text, sizeof text, "%d.%02d", cents / 100, cents % 100);
    return text;
}

// `left` and `right` on one line of `columns`, the right one flush right.
std::string Columns(std::string left, const std::string &right, std::size_t columns)
{
    // One column stays free as a gap: with 32 columns and "7.00" on the right, `left` may take 27.
    // "  2 x 3.50" takes 10, so 18 spaces follow. `right` must fit in `columns`, as the sizes are
    // unsigned.
    const std::size_t room = columns > right.size() + 1 ? columns - right.size() - 1 : 0;
    if (left.size() > room)
        left.resize(room);
    return left + std::string(columns - left.size() - right.size(), ' ') + right + "\n";
}

} // namespace

const std::vector<SampleCodePage> &SampleCodePages()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<SampleCodePage> pages = [] {
        std::vector<SampleCodePage> list;
        for (const CodePageLetters &entry : kCodePages)
            list.push_back(entry.page);
        return list;
    }();
    return pages;
}

std::optional<Bytes> BuildSampleReceipt(const SampleOptions &options)
{
    if (options.paperWidthMm != 80 && options.paperWidthMm != 58)
        return std::nullopt;
    const auto page = std::find_if(std::begin(kCodePages), std::end(kCodePages),
                                   [&](const CodePageLetters &entry) { return entry.page.table == options.codePage; });
    if (page == std::end(kCodePages))
        return std::nullopt;
    // The key is checked only for a logo of the Graphics form.
    if (options.logo && options.logo->form == StoredLogo::Form::Graphics && !IsStoredGraphicsKey(options.logo->key))
        return std::nullopt;
    // Both widths come to 12 dots a character: 576 / 48 and 384 / 32.
    const std::size_t columns = options.paperWidthMm == 80 ? 48 : 32;
    const std::string rule(columns, '-');

    Receipt r;
    r << Initialise() << SelectCodePage(static_cast<std::uint8_t>(page->page.table));
    r << Align(Alignment::Centre);
    if (options.logo)
        r << PrintStoredLogo(*options.logo);
    r << Emphasised(true) << CharacterSize(2, 2) << "SAMPLE\n";
    r << CharacterSize(1, 1) << Emphasised(false) << "Printer set-up tools\n" << rule << "\n";

    r << Align(Alignment::Left);
    // Each style is switched off after its own line, or it would carry over into those below.
    r << Emphasised(true) << "Emphasised\n" << Emphasised(false);
    r << CharacterSize(2, 1) << "Double width\n" << CharacterSize(1, 2) << "Double height\n";
    r << CharacterSize(2, 2) << "Both\n" << CharacterSize(1, 1);
    r << Underline(true) << "Underlined\n" << Underline(false);
    r << Reverse(true) << " Inverted \n" << Reverse(false);
    r << "Left\n" << Align(Alignment::Centre) << "Centre\n" << Align(Alignment::Right) << "Right\n";
    r << Align(Alignment::Left) << rule << "\n";

    int total = 0;
    for (const Item &item : kItems) {
        const int amount = item.quantity * item.cents;
        total += amount;
        r << std::string(item.name).substr(0, columns) << "\n";
        r << Columns("  " + std::to_string(item.quantity) + " x " + Money(item.cents), Money(amount), columns);
    }
    // Double height but single width, so the line still fills exactly `columns`. The total is 700
    // + 1290 + 135 = 2125, printed as "21.25".
    r << rule << "\n" << Emphasised(true) << CharacterSize(1, 2) << Columns("TOTAL", Money(total), columns);
    r << CharacterSize(1, 1) << Emphasised(false) << rule << "\n";

    // The letters are raw bytes that read correctly only under the page selected at the top; their
    // array has no closing NUL, hence the explicit length.
    r << "Code page " << std::to_string(page->page.table) << ", " << page->page.name << ": "
      << std::string_view(page->letters.data(), page->letters.size()) << "\n";

    // 156 modules: 3 dots each fill 468 of 576 dots; on 384 only 2 fit, and a printer prints no
    // barcode wider than its paper.
    r << Align(Alignment::Centre) << Code128("SAMPLE-0001", 80, columns == 48 ? 3 : 2) << "\n";
    r << QrCode("Printer set-up tools: sample receipt") << "\n";
    r << Align(Alignment::Left) << FeedLines(3) << FeedAndCut(0);
    return r.bytes();
}

} // namespace printer
