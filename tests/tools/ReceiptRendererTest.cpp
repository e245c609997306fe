// The receipt picture printer-sim draws from ESC/POS bytes, checked on the picture itself: symbols
// read back with a standard reader (zbarimg), ink where the commands put it.
#include "ReceiptRenderer.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

using printersim::OffscreenGui;
using printersim::ReceiptPicture;
using printersim::ReceiptRenderer;

namespace {

// One QGuiApplication for all the cases, ended before the program exits as Qt needs.
class GuiEnvironment : public ::testing::Environment {
public:
    // GoogleTest calls this once before the first test, so the GUI application exists by the time
    // a renderer is built.
    void SetUp() override { m_gui = std::make_unique<OffscreenGui>(); }
    // Resetting here ends the application while main() is still running. GoogleTest owns the
    // environment object and deletes it much later, which would be too late for Qt.
    void TearDown() override { m_gui.reset(); }

private:
    std::unique_ptr<OffscreenGui> m_gui;
};
// Registration has to happen before RUN_ALL_TESTS(), so it is done by the initializer of a
// namespace-scope variable. GoogleTest takes ownership of the environment; the pointer is never
// read and must not be deleted.
[[maybe_unused]] const auto *const kGui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

constexpr char kEsc = 0x1B;
constexpr char kGs = 0x1D;
constexpr char kDle = 0x10;

// Takes ints so that values above 0x7F can stand in braces without a narrowing error where char is
// signed. Zeros are kept as real bytes, which a C string literal added to a std::string would cut
// off.
std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (const int value : values)
        bytes += static_cast<char>(value);
    return bytes;
}

// GS ( k with cn 49: pL pH count cn, fn and the parameters.
std::string Qr(int function, const std::string &parameters)
{
    // The count covers cn and fn as well as the parameters, hence the 2. It is sent low byte
    // first: 301 bytes of parameters give 303, sent as 47 and 1.
    const std::size_t length = parameters.size() + 2;
    return Bytes({kGs, '(', 'k', static_cast<int>(length % 256), static_cast<int>(length / 256), 49, function}) +
           parameters;
}

// Strings together four functions: 67 sets the module size, 69 the error correction, 80 stores the
// data and 81 prints what was stored. Printing has to come last. The correction is an ASCII digit,
// not a number.
std::string QrCode(const std::string &data, int moduleSize, char correction)
{
    return Qr(67, Bytes({moduleSize})) + Qr(69, std::string(1, correction)) + Qr(80, "0" + data) + Qr(81, "0");
}

// Uses the form of GS k that carries a length, so the field may hold any byte, including raw code
// set C values. The length is a single byte, which limits the field to 255 bytes, and the field
// must begin with its own code set selector such as "{B".
std::string Code128(const std::string &field)
{
    return Bytes({kGs, 'k', 73, static_cast<int>(field.size())}) + field;
}

// Each call starts a new renderer, so no alignment, size or stored image carries over from one
// case to the next.
ReceiptPicture Render(const std::string &bytes, int paper = ReceiptRenderer::kPaper80)
{
    ReceiptRenderer renderer(paper);
    renderer.Feed(bytes);
    return renderer.Picture();
}

struct Box {
    int left = 0, right = -1, top = 0, bottom = -1; // inclusive; empty when right < left
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

// Finds the smallest box round the ink in rows fromRow up to but not including toRow; a negative
// toRow means the end of the picture. The box is in picture coordinates, not relative to fromRow.
Box InkBox(const ReceiptPicture &picture, int fromRow = 0, int toRow = -1)
{
    if (toRow < 0)
        toRow = picture.height;
    // Starts inside out so that the first inked dot sets all four sides. Without ink it stays that
    // way and Width() is negative, so the tests' "greater than 0" checks fail on a blank area.
    Box box{picture.width, -1, picture.height, -1};
    for (int y = fromRow; y < toRow; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (picture.Ink(x, y)) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box;
}

int InkCount(const ReceiptPicture &picture)
{
    // A dot darker than the middle of the 0 to 255 range counts as ink.
    return static_cast<int>(std::count_if(picture.dots.begin(), picture.dots.end(), [](auto v) { return v < 128; }));
}

// What zbarimg reads in the picture, one "TYPE:data" line per symbol.
std::string ReadSymbols(const ReceiptRenderer &renderer)
{
    // Must be declared before the pipe: locals are destroyed in reverse order, so pclose() has
    // waited for zbarimg before the folder with its picture goes.
    TemporaryFolder folder("receipt-test");
    const std::string png = (folder.Path() / "receipt.png").string();
    if (!renderer.SavePng(png))
        return "(not saved)";
    // A stream from popen() has to be closed with pclose(), which also waits for the child
    // process; fclose() would not.
    struct PipeClose {
        void operator()(FILE *pipe) const { ::pclose(pipe); }
    };
    const std::unique_ptr<FILE, PipeClose> pipe(::popen(("zbarimg -q '" + png + "' 2>/dev/null").c_str(), "r"));
    std::string out;
    char buffer[256];
    // If popen() failed the pipe is null and the result is empty, which matches no expected
    // symbol. A line longer than the buffer comes in pieces that simply join up again.
    while (pipe && std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr)
        out += buffer;
    return out;
}

bool HaveZbarimg()
{
    // The shell's "command -v" exits with 0 only when it finds the program, so any other status,
    // including a failure to start the shell, counts as not installed.
    return std::system("command -v zbarimg >/dev/null 2>&1") == 0;
}

} // namespace

TEST(ReceiptRenderer, BarcodesAndQrCodesReadBackWithAStandardReader)
{
    if (!HaveZbarimg())
        GTEST_SKIP() << "zbarimg is not installed (scripts/install-deps.sh installs it)";
    const std::string centre = Bytes({kEsc, 'a', 1});
    // In the A to C case the bytes 12, 34 and 56 are each one code set C symbol standing for two
    // digits, so they read back as 123456. In the case with text under it, "{{" is the escape for
    // a single brace, so "{{x}" reads back as "{x}".
    const struct {
        const char *name;
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"CODE128 in code set B", centre + Code128("{BReceipt-42"), "CODE-128:Receipt-42"},
        {"CODE128 switching A to C", centre + Bytes({kGs, 'w', 2}) + Code128("{ANO." + Bytes({'{', 'C', 12, 34, 56})),
         "CODE-128:NO.123456"},
        {"CODE128 with text under it", centre + Bytes({kGs, 'H', 2, kGs, 'h', 80}) + Code128("{B{{x}"), "CODE-128:{x}"},
        {"EAN-13, NUL-ended form", centre + Bytes({kGs, 'k', 2}) + "4006381333931" + Bytes({0}),
         "EAN-13:4006381333931"},
        {"QR code, module 4, correction M", centre + QrCode("https://example.com/r?id=42", 4, '1'),
         "QR-Code:https://example.com/r?id=42"},
        {"QR code, module 8, correction H, left", QrCode("TOTAL 12.50", 8, '3'), "QR-Code:TOTAL 12.50"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ReceiptRenderer renderer;
        // Text before and after, and a cut, as a receipt has them around its symbols.
        renderer.Feed("Shop\n" + c.bytes + Bytes({kEsc, 'a', 0}) + "Thank you\n" + Bytes({kGs, 'V', 66, 0}));
        // Comparing the whole output also catches a symbol read twice or a stray extra one, not
        // just a missing one.
        EXPECT_EQ(ReadSymbols(renderer), c.expected + "\n");
    }
}

TEST(ReceiptRenderer, AlignmentPlacesTheLineOnBothPaperWidths)
{
    for (const int paper : {ReceiptRenderer::kPaper80, ReceiptRenderer::kPaper58}) {
        // The setting may come as a number or as an ASCII digit. '1' is 49, neither 0 nor 2, so it
        // falls to the centred branch below along with 1.
        for (const int align : {0, 1, 2, int{'1'}}) {
            SCOPED_TRACE("paper " + std::to_string(paper) + " align " + std::to_string(align));
            const ReceiptPicture picture = Render(Bytes({kEsc, 'a', align}) + "TOTAL\n", paper);
            ASSERT_EQ(picture.width, paper);
            const Box ink = InkBox(picture);
            // Without this guard a blank picture would pass the centred check: its box runs from
            // left = paper to right = -1, whose middle is within half a dot of the paper's.
            ASSERT_GT(ink.Width(), 40);
            if (align == 0) {
                EXPECT_LT(ink.left, 12);
            } else if (align == 2) {
                EXPECT_GT(ink.right, paper - 12);
            } else {
                // Half a cell of tolerance, because the letters do not fill their 12-dot cells
                // evenly on both sides.
                EXPECT_NEAR((ink.left + ink.right) / 2.0, paper / 2.0, 6.0);
            }
        }
    }
}

TEST(ReceiptRenderer, ALineIsFontACellsAndWrapsAtThePaperEdge)
{
    // 48 columns on 80 mm paper, 32 on 58 mm: one more character goes to a second line.
    for (const int paper : {ReceiptRenderer::kPaper80, ReceiptRenderer::kPaper58}) {
        SCOPED_TRACE(paper);
        const int columns = paper / 12;
        const ReceiptPicture full = Render(std::string(static_cast<std::size_t>(columns), 'H') + "\n", paper);
        // Ink in the last cell shows that the full number of columns fits; the next check, that
        // all ink is within the 24 rows of one cell, shows that nothing wrapped.
        EXPECT_GT(InkBox(full).right, paper - 12);
        EXPECT_LT(InkBox(full).bottom, 24);
        const ReceiptPicture wrapped = Render(std::string(static_cast<std::size_t>(columns) + 1, 'H') + "\n", paper);
        // Lines are 30 dots apart by default, so anything from row 30 on belongs to the second
        // line. Only the one extra character may be there, in the first cell.
        EXPECT_GT(InkBox(wrapped, 30).Width(), 0);
        EXPECT_LT(InkBox(wrapped, 30).right, 12);
    }
}

TEST(ReceiptRenderer, TabsStopEveryEightColumnsWhateverTheCharacterWidth)
{
    // After a tab the next character starts at column 8 (96 dots).
    const ReceiptPicture tabbed = Render("A\tB\n");
    EXPECT_GE(InkBox(tabbed, 0, 24).right, 96);
    // B may fill only the cell from 96 to 107; ink further right would mean that the tab went past
    // column 8.
    EXPECT_FALSE(InkBox(tabbed, 0, 24).right > 96 + 12);
    bool inkBetween = false;
    // A takes dots 0 to 11. Starting at 14 leaves two dots of slack before the gap has to be
    // blank.
    for (int x = 14; x < 96; ++x)
        for (int y = 0; y < 24; ++y)
            inkBetween = inkBetween || tabbed.Ink(x, y);
    EXPECT_FALSE(inkBetween);
    // Wide spaces that never land on a stop, and a tab at the end of a full line, end.
    for (const int size : {0x60, 0x20, 0x70}) {
        SCOPED_TRACE(size);
        // Filling a tab with spaces until the position equals a stop could run forever. With 0x60
        // a character is 7 x 12 = 84 dots wide: after "Ming" at 336, spaces would end at 420 and
        // 504, stepping over the stops at 384 and 480. The test relies on Render() returning at
        // all.
        const ReceiptPicture wide = Render(Bytes({kGs, '!', size}) + "Ming\t\t\tx\n");
        EXPECT_GT(InkCount(wide), 0);
    }
    // The tab has no stop left on a line of 48 characters, so it may open a second line but not a
    // third.
    EXPECT_LE(Render(std::string(48, 'H') + "\t\n").height, 2 * 30);
}

TEST(ReceiptRenderer, CharacterSizesMultiplyTheInk)
{
    const Box normal = InkBox(Render("HHHH\n"));
    ASSERT_GT(normal.Width(), 30);
    // GS ! holds the width less one in the high four bits and the height less one in the low four,
    // so 0x73 is 8 wide and 4 high. ESC ! has one bit for each doubling, 0x20 for width and 0x10
    // for height. Four letters at 8 times are 384 dots, which still fit on one line of the default
    // paper.
    const struct {
        std::string command;
        int widthTimes;
        int heightTimes;
    } cases[] = {
        {Bytes({kGs, '!', 0x10}), 2, 1}, {Bytes({kGs, '!', 0x01}), 1, 2},  {Bytes({kGs, '!', 0x11}), 2, 2},
        {Bytes({kGs, '!', 0x73}), 8, 4}, {Bytes({kEsc, '!', 0x20}), 2, 1}, {Bytes({kEsc, '!', 0x30}), 2, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.widthTimes) + "x" + std::to_string(c.heightTimes));
        const Box sized = InkBox(Render(c.command + "HHHH\n"));
        // The tolerance is one dot of the normal size, magnified like the rest.
        EXPECT_NEAR(sized.Width(), normal.Width() * c.widthTimes, c.widthTimes);
        EXPECT_NEAR(sized.Height(), normal.Height() * c.heightTimes, c.heightTimes);
    }
}

TEST(ReceiptRenderer, StylesChangeTheInkAsAPrinterDoes)
{
    const std::string text = "ABCDE\n";
    const ReceiptPicture normal = Render(text);
    const int cells = 5 * 12;
    // Share of inked dots in the block of five cells by 24 rows that the text takes up. Blank
    // paper round it is left out, so the limits below do not depend on the paper width.
    auto fraction = [&](const ReceiptPicture &picture) {
        int ink = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < cells; ++x)
                ink += picture.Ink(x, y) ? 1 : 0;
        return ink / double(cells * 24);
    };
    // Reverse: white letters on a black ground.
    const ReceiptPicture reverse = Render(Bytes({kGs, 'B', 1}) + text);
    EXPECT_LT(fraction(normal), 0.3);
    EXPECT_GT(fraction(reverse), 0.6);
    EXPECT_FALSE(reverse.Ink(cells + 5, 10)); // only the cells
    // Emphasised: heavier strokes in the same cells.
    const ReceiptPicture bold = Render(Bytes({kEsc, 'E', 1}) + text);
    EXPECT_GT(InkCount(bold), InkCount(normal) * 1.15);
    // The right side is inclusive and the last cell ends at dot 59, so this lets the heavier
    // stroke run over by one dot.
    EXPECT_LE(InkBox(bold).right, cells);
    // Underline 1 and 2 dots: rows inked under the whole text.
    for (const int thickness : {1, 2}) {
        const ReceiptPicture underlined = Render(Bytes({kEsc, '-', thickness}) + text);
        // Gaps between letters keep a row of text alone from being inked all the way across, so a
        // full row can only be underline, and their number is its thickness.
        int fullRows = 0;
        for (int y = 0; y < 24; ++y) {
            bool full = true;
            for (int x = 0; x < cells; ++x)
                full = full && underlined.Ink(x, y);
            fullRows += full ? 1 : 0;
        }
        EXPECT_EQ(fullRows, thickness);
    }
}

TEST(ReceiptRenderer, CutsLeaveATornEdgeAcrossThePaper)
{
    // The feed is in dots while n counts half dots: 65 with n = 40 gives 120 + 40 / 2 = 140.
    // Functions 0, 1, 48 and 49 cut where the paper stands.
    const struct {
        std::string command;
        int feed;
    } cases[] = {
        {Bytes({kGs, 'V', 0}), 0},
        {Bytes({kGs, 'V', 1}), 0},
        {Bytes({kGs, 'V', 48}), 0},
        // 65 and 66 feed to the cutter (120 dots below the head) and n half dots on.
        {Bytes({kGs, 'V', 49}), 0},
        {Bytes({kGs, 'V', 65, 40}), 140},
        {Bytes({kGs, 'V', 66, 0}), 120},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.feed);
        ReceiptRenderer renderer;
        renderer.Feed("A\n" + c.command);
        EXPECT_EQ(renderer.Cuts(), 1);
        const ReceiptPicture picture = renderer.Picture();
        // Below the line of text (30 dots), after the feed: ink in every column, at a height that
        // goes up and down along the edge.
        const int from = 30 + c.feed;
        int highest = picture.height;
        int lowest = 0;
        for (int x = 0; x < picture.width; ++x) {
            // Stays -1 if the column has no ink below the feed, which the assertion after the scan
            // then reports with its column.
            int top = -1;
            for (int y = from; y < picture.height && top < 0; ++y)
                top = picture.Ink(x, y) ? y : -1;
            ASSERT_GE(top, from) << "column " << x;
            highest = std::min(highest, top);
            lowest = std::max(lowest, top);
        }
        // The highest point of the edge must lie exactly at the end of the feed, so a feed one dot
        // too long or too short fails here.
        EXPECT_EQ(highest, from);
        EXPECT_GE(lowest - highest, 8);
    }
}

TEST(ReceiptRenderer, RasterImagesArePrintedDotForDot)
{
    // 3 bytes (24 dots) across, 4 rows, every bit pattern distinct.
    const std::string bits = Bytes({0x80, 0x01, 0xFF, 0x55, 0xAA, 0x00, 0x0F, 0xF0, 0x3C, 0xC3, 0x81, 0x7E});
    // Bit 0 of the mode doubles the width and bit 1 the height. The ASCII digit '3' is 0x33, whose
    // two low bits are the same as those of 3, so the masks below serve both forms.
    for (const int mode : {0, 1, 2, 3, int{'3'}}) {
        SCOPED_TRACE(mode);
        const int xTimes = (mode & 1) != 0 ? 2 : 1;
        const int yTimes = (mode & 2) != 0 ? 2 : 1;
        const ReceiptPicture picture = Render(Bytes({kGs, 'v', '0', mode, 3, 0, 4, 0}) + bits + "x\n");
        ASSERT_GE(picture.height, 4 * yTimes);
        for (int y = 0; y < 4 * yTimes; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                // Works back from a printed dot to its bit in the data. In mode 3 the dot at x 2,
                // y 3 comes from bit 1 of row 1: byte 3 is 0x55, the mask is 0x40, so it is inked.
                const int bit = x / xTimes;
                // The test against 24 comes first so that dots right of the image are expected
                // blank and never index into the next row or past the data.
                const bool expected =
                    bit < 24 &&
                    (static_cast<unsigned char>(bits[static_cast<std::size_t>((y / yTimes) * 3 + bit / 8)]) &
                     (0x80 >> (bit % 8))) != 0;
                ASSERT_EQ(picture.Ink(x, y), expected) << "x " << x << " y " << y;
            }
        }
        // The text after it starts below the image.
        EXPECT_EQ(InkBox(picture, 4 * yTimes).top >= 4 * yTimes, true);
    }
}

// GS ( L with the parameters from m (48) on.
std::string Graphics(const std::string &parameters)
{
    // The length is low byte first and covers everything after it, so it is taken from the
    // parameters and cannot disagree with them.
    return Bytes(
               {kGs, '(', 'L', static_cast<int>(parameters.size() % 256), static_cast<int>(parameters.size() / 256)}) +
           parameters;
}

TEST(ReceiptRenderer, StoredGraphicsPrintDotForDotWhenAsked)
{
    // 10 dots x 3 rows: 2 bytes a row, the last 6 bits of each row padding.
    const std::string bits = Bytes({0xFF, 0xC0, 0x81, 0x40, 0xAA, 0x80});
    // Width 10 and height 3 in dots, each as two bytes with the low one first.
    const std::string header = Bytes({10, 0, 3, 0});
    // Stores one image under the two-character key "G1"; the 1 after the key is the number of
    // colours, and 49 names the colour of the data that follows the size.
    const std::string storeNv = Graphics(Bytes({48, 67, 48, 'G', '1', 1}) + header + Bytes({49}) + bits);
    const std::string printNv = Graphics(Bytes({48, 69, 'G', '1', 1, 1}));
    // The buffered form differs from the stored one: scale and colour come before the size, there
    // is no key, and a separate function 50 prints it. The long form, GS 8 L, has a four-byte
    // length: 6 bytes of parameters, 4 of size, 1 of colour and 6 of data make 17.
    const struct {
        const char *name;
        std::string bytes;
        int xTimes; // 0: nothing printed
        int yTimes;
    } cases[] = {
        {"stored, then printed", storeNv + printNv, 1, 1},
        {"stored, printed twice as wide and high", storeNv + Graphics(Bytes({48, 69, 'G', '1', 2, 2})), 2, 2},
        {"stored only", storeNv, 0, 0},
        {"another key printed", storeNv + Graphics(Bytes({48, 69, 'G', '2', 1, 1})), 0, 0},
        {"deleted before printing", storeNv + Graphics(Bytes({48, 66, 'G', '1'})) + printNv, 0, 0},
        {"all deleted", storeNv + Graphics(Bytes({48, 65, 'C', 'L', 'R'})) + printNv, 0, 0},
        {"kept over ESC @", storeNv + Bytes({kEsc, '@'}) + printNv, 1, 1},
        {"buffered, then printed", Graphics(Bytes({48, 112, 48, 1, 1, 49}) + header + bits) + Graphics(Bytes({48, 50})),
         1, 1},
        {"buffered twice as wide", Graphics(Bytes({48, 112, 48, 2, 1, 49}) + header + bits) + Graphics(Bytes({48, 50})),
         2, 1},
        {"download graphics, long form",
         Bytes({kGs, '8', 'L', 17, 0, 0, 0, 48, 83, 48, 'D', 'L', 1}) + header + Bytes({49}) + bits +
             Graphics(Bytes({48, 85, 'D', 'L', 1, 1})),
         1, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ReceiptPicture picture = Render(c.bytes);
        if (c.xTimes == 0) {
            EXPECT_EQ(InkCount(picture), 0);
            continue;
        }
        // No line feed follows the image, so the picture must be exactly as high as the image,
        // with no text line or spacing added.
        ASSERT_EQ(picture.height, 3 * c.yTimes);
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                const int bit = x / c.xTimes;
                // Dots from the tenth on are padding or lie outside the image and must stay blank,
                // although each row of data is 16 bits long.
                const bool expected =
                    bit < 10 &&
                    (static_cast<unsigned char>(bits[static_cast<std::size_t>((y / c.yTimes) * 2 + bit / 8)]) &
                     (0x80 >> (bit % 8))) != 0;
                ASSERT_EQ(picture.Ink(x, y), expected) << "x " << x << " y " << y;
            }
        }
    }
}

TEST(ReceiptRenderer, OlderBitImagesPrintByNumberFromTheirColumns)
{
    // FS q with two images of 8 x 8 dots, one byte a column, the high bit at the top.
    const std::string first = Bytes({0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0xFF});
    const std::string second = Bytes({0xF0, 0x0F, 0, 0, 0, 0, 0, 0x01});
    // After the number of images, each one starts with its width and height in units of 8 dots,
    // low byte first. 1, 0, 1, 0 thus means 8 x 8 dots and 8 bytes of data. Images are numbered
    // from 1 in this order.
    const std::string define = Bytes({0x1C, 'q', 2, 1, 0, 1, 0}) + first + Bytes({1, 0, 1, 0}) + second;
    const struct {
        int number;
        int mode;
        // Null marks a number that was not defined, for which nothing may be printed.
        const std::string *columns;
    } cases[] = {{1, 0, &first}, {2, 0, &second}, {2, 3, &second}, {1, '1', &first}, {3, 0, nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + " mode " + std::to_string(c.mode));
        const ReceiptPicture picture = Render(define + Bytes({0x1C, 'p', c.number, c.mode}));
        if (c.columns == nullptr) {
            EXPECT_EQ(InkCount(picture), 0);
            continue;
        }
        const int xTimes = (c.mode & 1) != 0 ? 2 : 1;
        const int yTimes = (c.mode & 2) != 0 ? 2 : 1;
        ASSERT_EQ(picture.height, 8 * yTimes);
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                const int column = x / xTimes;
                // Here the byte is chosen by x and the bit by y, the other way round from raster
                // images. In the second image column 1 is 0x0F, rows 4 to 7; in mode 3 that is x 2
                // and 3, y 8 to 15.
                const bool expected =
                    column < 8 && (static_cast<unsigned char>((*c.columns)[static_cast<std::size_t>(column)]) &
                                   (0x80 >> (y / yTimes))) != 0;
                ASSERT_EQ(picture.Ink(x, y), expected) << "x " << x << " y " << y;
            }
        }
    }
}

TEST(ReceiptRenderer, FeedsMoveThePaperByTheirAmount)
{
    // Heights are whole dots. Two ESC J 1 make one dot together, while 1 and 2 make one and a
    // half, of which only the whole dot shows. Two lines at ESC 3 61 are 30.5 dots each and must
    // come to 61, not 60. Four times the 24-dot cell gives the 96 of the last case.
    const struct {
        std::string bytes;
        int height;
    } cases[] = {
        {"\n", 30},
        // ESC 3 and ESC J count half dots (1/360 inch); half dots left over add up.
        {Bytes({kEsc, 'J', 100}), 50},
        {Bytes({kEsc, 'J', 1, kEsc, 'J', 1}), 1},
        {Bytes({kEsc, 'J', 1, kEsc, 'J', 2}), 1},
        {Bytes({kEsc, 'd', 3}), 90},
        {Bytes({kEsc, '3', 50}) + "\n\n", 50},
        {Bytes({kEsc, '3', 61}) + "\n\n", 61},
        {Bytes({kEsc, '3', 50, kEsc, '2'}) + "\n", 30},
        {Bytes({kGs, '!', 0x03}) + "A\n", 96}, // a line taller than the spacing takes its height
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.height);
        EXPECT_EQ(Render(c.bytes).height, c.height);
    }
}

TEST(ReceiptRenderer, QuestionsAndSettingsThatPrintNothingLeaveThePictureAsItWas)
{
    const ReceiptPicture plain = Render("AB\n");
    const std::string quiet[] = {
        Bytes({kDle, 0x04, 1}),
        Bytes({kDle, 0x04, 4}),
        Bytes({kGs, 'I', 66}),
        Bytes({kGs, 'a', 0xFF}),
        Bytes({kGs, 'a', 0}),
        Bytes({kEsc, 'p', 0, 25, 250}),
        Bytes({kEsc, 't', 16}),
        Bytes({kDle, 0x14, 1, 0, 1}),
        Bytes({kGs, '(', 'L', 2, 0, 48, 49}),
        Bytes({kGs, '(', 'k', 3, 0, 49, 65, 50}),
    };
    // Each command goes between two letters of an unfinished line, so one that flushed the line,
    // moved the position or left a parameter byte to be printed would change the dots.
    for (const std::string &command : quiet) {
        SCOPED_TRACE(static_cast<int>(command[1]));
        EXPECT_EQ(Render("A" + command + "B\n").dots, plain.dots);
    }
    // A code page change shows nothing in the picture above, so the setting is read back to prove
    // that the command was carried out and not just skipped.
    ReceiptRenderer renderer;
    renderer.Feed(Bytes({kEsc, 't', 16}));
    EXPECT_EQ(renderer.CodePage(), 16);
}

TEST(ReceiptRenderer, BoxDrawingCharactersJoinIntoUnbrokenLines)
{
    // Five cells of a horizontal line (0xC4) in each page that has it at that byte: one row of ink
    // across all 60 dots of font A, none past them.
    for (const int page : {0, 2, 12, 17, 18}) {
        SCOPED_TRACE(page);
        const ReceiptPicture picture = Render(Bytes({kEsc, 't', page, 0xC4, 0xC4, 0xC4, 0xC4, 0xC4, '\n'}));
        bool joined = false;
        // Stops at the first row inked across all 60 dots; which row it is does not matter, as
        // only an unbroken line is asked for.
        for (int y = 0; y < picture.height && !joined; ++y) {
            joined = true;
            for (int x = 0; x < 60; ++x)
                joined = joined && picture.Ink(x, y);
        }
        EXPECT_TRUE(joined);
        EXPECT_EQ(InkBox(picture).right, 59);
    }
    // PC437's vertical line (0xB3) on lines as high as the cell: one column of ink down all of them.
    const ReceiptPicture column = Render(Bytes({kEsc, '3', 24, 0xB3, '\n', 0xB3, '\n', 0xB3, '\n'}));
    // ESC 3 counts half dots, so 24 asks for 12 dots, less than the cell. Each line then takes its
    // own height of 24, which makes 72 for three and leaves no gap between the cells.
    ASSERT_EQ(column.height, 72);
    bool joined = false;
    for (int x = 0; x < 12 && !joined; ++x) {
        joined = true;
        for (int y = 0; y < 72; ++y)
            joined = joined && column.Ink(x, y);
    }
    EXPECT_TRUE(joined);
}

TEST(ReceiptRenderer, CommandsAndNumbersItDoesNotKnowAreLoggedOnceEach)
{
    ReceiptRenderer renderer;
    std::vector<std::string> log;
    renderer.SetLog([&log](const std::string &line) { log.push_back(line); });
    // The values set here, code page 2 and character set 2, are the ones that the messages about
    // 99 and 77 must name as kept.
    renderer.Feed("A" + Bytes({kEsc, '~', kEsc, 't', 2, kEsc, 't', 99, kEsc, 'R', 2}));
    // Repeats three complaints in a second read to show that they are not logged again. Byte
    // positions run on across reads: the first read is 12 bytes and 11 more come before GS, so it
    // is byte 23.
    renderer.Feed(Bytes({kEsc, 'R', 77, kEsc, 't', 99, kEsc, 'R', 77, kEsc, '~', kGs, 0x7F}));
    EXPECT_EQ(log, (std::vector<std::string>{
                       "passed over unknown command ESC 0x7E at byte 1",
                       "ESC t 99: no such code page, 2 kept",
                       "ESC R 77: no such international character set, 2 kept",
                       "passed over unknown command GS 0x7F at byte 23",
                   }));
    EXPECT_EQ(renderer.CodePage(), 2);
}

TEST(ReceiptRenderer, CommandsSplitAcrossReadsDrawTheSame)
{
    // Mixes commands of fixed length, counted ones and image data holding zeros and high bytes, so
    // that splits fall inside every kind of parameter.
    const std::string receipt = Bytes({kEsc, '@', kEsc, 'a', 1, kGs, '!', 0x11}) + "Shop\n" +
                                Bytes({kGs, '!', 0, kEsc, 'E', 1}) + "Total\n" + Code128("{B12AB") +
                                QrCode("split", 3, '0') + Bytes({kGs, 'v', '0', 0, 1, 0, 2, 0, 0xF0, 0x0F}) +
                                Bytes({kGs, 'V', 65, 10});
    const ReceiptPicture whole = Render(receipt);
    ReceiptRenderer renderer;
    // One byte per call is the hardest split: the renderer has to keep every unfinished command,
    // its count and its data from one Feed() to the next.
    for (const char byte : receipt)
        renderer.Feed(std::string(1, byte));
    EXPECT_EQ(renderer.Picture().dots, whole.dots);
    EXPECT_EQ(renderer.Cuts(), 1);
}

TEST(ReceiptRenderer, EveryByteValueAfterEveryPrefixKeepsAPicture)
{
    // Each byte value alone and after each command prefix, followed by bytes that would be a
    // command's large parameters.
    const std::string prefixes[] = {
        "", {kEsc}, {kGs}, {kDle}, {0x1C}, Bytes({kGs, '('}), Bytes({kGs, 'k'}), Bytes({kGs, 'v', '0'})};
    for (const std::string &prefix : prefixes) {
        // One renderer takes all 256 values for a prefix, so a command still waiting for data
        // swallows the start of the next round and the parser is also tried from such
        // half-finished states.
        ReceiptRenderer renderer(ReceiptRenderer::kPaper58);
        for (int value = 0; value < 256; ++value)
            renderer.Feed(prefix + Bytes({value, 0xFF, 0x7F, 0x01, value, 0x00, '\n'}));
        const ReceiptPicture picture = renderer.Picture();
        EXPECT_EQ(picture.width, ReceiptRenderer::kPaper58);
        // One entry per dot must hold whatever was fed, since Ink() and the tests read the picture
        // by row and column.
        EXPECT_EQ(picture.dots.size(), static_cast<std::size_t>(picture.width) * picture.height);
    }
}

TEST(ReceiptRenderer, UpsideDownTurnsEachLineAboutItsPrintArea)
{
    // Margin 60, area 240 dots: the line turned half round about the middle of its area, the next
    // line (after ESC { 0) as before.
    const std::string area = Bytes({kGs, 'L', 60, 0, kGs, 'W', 240, 0});
    // The second text is aligned right, so once turned it must appear at the left of the area.
    // This tells turning the whole area from turning only the letters in place.
    for (const std::string &text : {std::string("AB_g"), Bytes({kEsc, 'a', 2}) + "Qy"}) {
        SCOPED_TRACE(text);
        const ReceiptPicture upright = Render(area + text + "\nAB\n");
        const ReceiptPicture turned =
            Render(area + Bytes({kEsc, '{', 1}) + text + "\n" + Bytes({kEsc, '{', 0}) + "AB\n");
        ASSERT_EQ(turned.height, upright.height);
        // Two blank pictures would match dot for dot, so there has to be some ink to compare.
        ASSERT_GT(InkCount(upright), 0);
        for (int y = 0; y < upright.height; ++y) {
            for (int x = 0; x < upright.width; ++x) {
                const bool firstLine = y < 24;
                // Mirrors x within the area, dots 60 to 299: 60 maps to 120 + 240 - 1 - 60 = 299
                // and back. Rows are mirrored within the 24 of the cell, not the 30 of the line
                // spacing, so the spacing stays below the text.
                const int fromX = firstLine ? 2 * 60 + 240 - 1 - x : x;
                const int fromY = firstLine ? 24 - 1 - y : y;
                ASSERT_EQ(turned.Ink(x, y), upright.Ink(fromX, fromY)) << x << "," << y;
            }
        }
    }
}
