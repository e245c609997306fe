// receipt_bench [runs, default 9, at least 5]
//
// Drawing a long receipt (2 m of paper: text, 20 barcodes, 5 QR codes, a 576 x 800 raster image)
// against the time a printer at 300 mm/s takes to print it, and against a floor in the same run:
// only cutting the same bytes into commands. Drawing and floor runs alternate (which goes first
// alternates too), so both meet the same machine; medians of all runs are reported, never the best.
// Goal: the median drawing at most the printer's time. Exit status 1 when it is not met or the
// receipt came out shorter than 2 m.
#include "EscPosParser.h"
#include "ReceiptRenderer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kPaperMm = 2000;
constexpr double kPrinterMmPerSecond = 300;
constexpr int kDotsPerMm = 8;
constexpr int kLineDots = 30; // a line of text at the usual spacing
constexpr unsigned long kLeastRuns = 5;

constexpr char kEsc = 0x1B;
constexpr char kGs = 0x1D;

std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (const int value : values)
        bytes += static_cast<char>(value);
    return bytes;
}

std::string QrCode(const std::string &data)
{
    const auto function = [](int fn, const std::string &parameters) {
        const auto length = static_cast<int>(parameters.size() + 2);
        return Bytes({kGs, '(', 'k', length % 256, length / 256, 49, fn}) + parameters;
    };
    return function(67, Bytes({6})) + function(69, "1") + function(80, "0" + data) + function(81, "0");
}

std::string Barcode(int number)
{
    const std::string field = "{BITEM-" + std::to_string(10000 + number);
    return Bytes({kGs, 'h', 80, kGs, 'w', 2, kGs, 'H', 2, kGs, 'k', 73, static_cast<int>(field.size())}) + field;
}

// A 576 x 800 picture with a little of everything: stripes, a diagonal, solid and empty runs.
std::string Raster()
{
    constexpr int kBytesWide = 72;
    constexpr int kRows = 800;
    std::string bytes = Bytes({kGs, 'v', '0', 0, kBytesWide, 0, kRows % 256, kRows / 256});
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < kBytesWide; ++x)
            bytes += static_cast<char>((x + y / 8) % 3 == 0 ? 0xFF : x == y / 11 ? 0x81 : (y % 16 < 8 ? 0x00 : 0x55));
    }
    return bytes;
}

std::string TextLine(int number)
{
    const std::string item = "Item " + std::to_string(number);
    return item + std::string(36 - item.size(), ' ') + std::to_string(number % 97) + "." +
           std::to_string(10 + number % 90) + "\n";
}

// The symbols and the picture with `textLines` lines of text between and after them.
std::string Receipt(int textLines)
{
    std::string receipt = Bytes({kEsc, '@', kEsc, 'a', 1}) + "LONG RECEIPT\n" + Bytes({kEsc, 'a', 0});
    int line = 0;
    const int perBlock = std::max(textLines / 26, 1);
    const auto text = [&](int count) {
        for (int i = 0; i < count && line < textLines; ++i)
            receipt += TextLine(line++);
    };
    for (int i = 0; i < 20; ++i) {
        text(perBlock);
        receipt += Barcode(i);
    }
    for (int i = 0; i < 5; ++i) {
        text(perBlock);
        receipt += QrCode("https://example.com/receipt/" + std::to_string(i));
    }
    text(perBlock);
    receipt += Raster();
    text(textLines);
    return receipt + Bytes({kGs, 'V', 66, 0});
}

int Height(const std::string &bytes)
{
    printersim::ReceiptRenderer renderer;
    renderer.SetLog([](const std::string &) {});
    renderer.Feed(bytes);
    return renderer.Picture().height;
}

double Draw(const std::string &bytes, int &height)
{
    const auto start = Clock::now();
    printersim::ReceiptRenderer renderer;
    renderer.SetLog([](const std::string &) {});
    renderer.Feed(bytes);
    height = renderer.Picture().height;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Parse(const std::string &bytes, std::size_t &commands)
{
    const auto start = Clock::now();
    printersim::EscPosParser parser;
    commands = 0;
    parser.Feed(bytes, [&commands](const printersim::EscPosCommand &) { ++commands; });
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    const unsigned long runs = std::max(argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 9UL, kLeastRuns);
    const printersim::OffscreenGui gui;
    const int paperDots = static_cast<int>(kPaperMm) * kDotsPerMm;
    // The symbols' and picture's length first, then text lines for the rest of the 2 m.
    const int withoutText = Height(Receipt(0));
    const std::string receipt = Receipt(std::max(paperDots - withoutText, 0) / kLineDots + 1);
    const double printerSeconds = kPaperMm / kPrinterMmPerSecond;

    std::vector<double> draws;
    std::vector<double> floors;
    int height = 0;
    std::size_t commands = 0;
    for (unsigned long run = 0; run < runs; ++run) {
        if (run % 2 == 0) {
            draws.push_back(Draw(receipt, height));
            floors.push_back(Parse(receipt, commands));
        } else {
            floors.push_back(Parse(receipt, commands));
            draws.push_back(Draw(receipt, height));
        }
    }
    const double draw = Median(draws);
    const double floor = Median(floors);
    const bool longEnough = height >= paperDots;
    const bool met = draw <= printerSeconds;
    std::printf("receipt: %zu bytes, %zu commands, %d dots long (%.0f mm), %lu runs each\n", receipt.size(), commands,
                height, height / static_cast<double>(kDotsPerMm), runs);
    const auto describe = [](const char *what, const std::vector<double> &seconds, double median) {
        std::printf("  %-22s median %9.3f ms   (min %.3f, max %.3f)\n", what, median * 1000,
                    *std::min_element(seconds.begin(), seconds.end()) * 1000,
                    *std::max_element(seconds.begin(), seconds.end()) * 1000);
    };
    describe("drawing", draws, draw);
    describe("floor: parsing only", floors, floor);
    std::printf("  %-22s        %9.3f ms\n", "printer at 300 mm/s", printerSeconds * 1000);
    std::printf("drawing / printer time: %.3f (goal at most 1: %s); drawing / floor: %.0f\n", draw / printerSeconds,
                met ? "met" : "NOT MET", draw / floor);
    if (!longEnough)
        std::printf("the receipt came out shorter than %.0f mm\n", kPaperMm);
    return met && longEnough ? 0 : 1;
}
