// Byte streams a printer prints alike must give the same receipt picture to the dot: a character
// through its code page or its international set against the same character elsewhere, commands
// that print nothing against nothing, a cut that feeds against the feed and a cut, positions, tab
// stops, margins and print areas against the spaces they stand for.
#include "ReceiptRenderer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

using printersim::ReceiptPicture;
using printersim::ReceiptRenderer;

namespace {

constexpr int kEsc = 0x1B;
constexpr int kGs = 0x1D;
constexpr int kFs = 0x1C;

// Takes ints so that command bytes, letters and values above 0x7F can stand in one list. Each is
// cut to its low byte, and a 0 is kept as a byte like the others, where a plain string literal
// would end.
std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (const int value : values)
        bytes += static_cast<char>(value);
    return bytes;
}

// Each call starts a new renderer, so code page, margins or tab stops set by one byte stream
// cannot leak into the next.
ReceiptPicture Render(const std::string &bytes)
{
    ReceiptRenderer renderer;
    renderer.SetLog([](const std::string &) {}); // the lines are checked elsewhere
    renderer.Feed(bytes);
    return renderer.Picture();
}

// A case holds two byte streams that must give the same picture: the one under test and its
// plainer equal. The name appears in failure messages.
struct Alike {
    std::string name;
    std::string printed;
    std::string same;
};

// A case that prints nothing ends the whole table, since ASSERT_NE returns from this function.
// Differences in height or dots are reported and the next case still runs.
void ExpectAlike(const std::vector<Alike> &cases)
{
    // A single line with nothing on it. Without this comparison, a one-line case where neither
    // side printed its character would pass, as two blank pictures are equal.
    const ReceiptPicture blank = Render(" \n");
    for (const Alike &c : cases) {
        SCOPED_TRACE(c.name);
        const ReceiptPicture printed = Render(c.printed);
        ASSERT_NE(printed.dots, blank.dots) << "nothing printed";
        EXPECT_EQ(printed.height, Render(c.same).height);
        EXPECT_EQ(printed.dots, Render(c.same).dots);
    }
}

// One character: `byte` in code page `page`, then a line feed.
std::string InPage(int page, int byte)
{
    return Bytes({kEsc, 't', page, byte, '\n'});
}

std::string InCountry(int country, char character)
{
    // ESC R with the number of the set, then one character and a line feed. The character is an
    // ASCII one, which the set may replace with a letter or sign of its own.
    return Bytes({kEsc, 'R', country, character, '\n'});
}

// The numbers by which ESC t selects each page, as InPage takes them.
constexpr int kPc437 = 0, kKatakana = 1, kPc850 = 2, kPc860 = 3, kPc863 = 4, kPc865 = 5, kPc851 = 11, kPc853 = 12,
              kPc857 = 13, kPc737 = 14, kIso8859_7 = 15, kWpc1252 = 16, kPc866 = 17, kPc852 = 18, kPc858 = 19,
              kPc862 = 36, kWpc1250 = 45, kWpc1251 = 46, kWpc1255 = 49;

} // namespace

TEST(ReceiptPrintsAlike, ACharacterDrawsTheSameThroughEveryCodePageThatHasIt)
{
    // The two sides reach one character through different byte values: e acute is 0x82 in PC437
    // and 0xE9 in WPC1252. In the case of unknown page 99, byte 0x9B must still give the o slash
    // of PC850; falling back to PC437 would draw a cent sign. After ESC @, 0x82 must be e acute
    // again, where WPC1252 has a low quotation mark.
    ExpectAlike({
        {"PC437 e acute", InPage(kPc437, 0x82), InPage(kWpc1252, 0xE9)},
        {"PC437 pound", InPage(kPc437, 0x9C), InPage(kWpc1252, 0xA3)},
        {"PC850 o slash", InPage(kPc850, 0x9B), InPage(kWpc1252, 0xF8)},
        {"PC860 a tilde", InPage(kPc860, 0x84), InPage(kWpc1252, 0xE3)},
        {"PC863 A circumflex", InPage(kPc863, 0x84), InPage(kWpc1252, 0xC2)},
        {"PC865 o slash", InPage(kPc865, 0x9B), InPage(kWpc1252, 0xF8)},
        {"PC851 alpha", InPage(kPc851, 0xA4), InPage(kIso8859_7, 0xC1)},
        {"PC737 alpha", InPage(kPc737, 0x80), InPage(kIso8859_7, 0xC1)},
        {"PC853 g breve", InPage(kPc853, 0xA7), InPage(kPc857, 0xA7)},
        {"PC853 dotless i", InPage(kPc853, 0xD5), InPage(kPc857, 0x8D)},
        {"PC866 Cyrillic A", InPage(kPc866, 0x80), InPage(kWpc1251, 0xC0)},
        {"PC852 a ogonek", InPage(kPc852, 0xA5), InPage(kWpc1250, 0xB9)},
        {"PC858 euro", InPage(kPc858, 0xD5), InPage(kWpc1252, 0x80)},
        // WPC1255 composes letters with the marks after them: a letter alone still prints.
        {"WPC1255 alef", InPage(kWpc1255, 0xE0), InPage(kPc862, 0x80)},
        // Katakana keeps ASCII below 0x80, as every page does.
        {"Katakana page, ASCII backslash", Bytes({kEsc, 't', kKatakana, '\\', '\n'}), "\\\n"},
        // Its graphics below the katakana: the rules and borders hosts draw with them.
        {"Katakana horizontal line", InPage(kKatakana, 0x95), InPage(kPc437, 0xC4)},
        {"Katakana vertical line", InPage(kKatakana, 0x96), InPage(kPc437, 0xB3)},
        {"Katakana cross", InPage(kKatakana, 0x8F), InPage(kPc437, 0xC5)},
        {"Katakana full block", InPage(kKatakana, 0x87), InPage(kPc437, 0xDB)},
        {"Katakana lower-left corner", InPage(kKatakana, 0x9A), InPage(kPc437, 0xC0)},
        {"an unknown page keeps the one before", Bytes({kEsc, 't', kPc850, kEsc, 't', 99, 0x9B, '\n'}),
         InPage(kWpc1252, 0xF8)},
        {"ESC @ goes back to PC437", Bytes({kEsc, 't', kWpc1252, kEsc, '@', 0x82, '\n'}), InPage(kWpc1252, 0xE9)},
    });
}

TEST(ReceiptPrintsAlike, AnInternationalSetReplacesItsTwelveAsciiCharacters)
{
    // "[" under the German set must draw A umlaut, 0xC4 in WPC1252. With unknown set 99 after it
    // the German set stays, so the same letter is expected, while ESC R 0 brings the bracket back.
    ExpectAlike({
        {"France {", InCountry(1, '{'), InPage(kWpc1252, 0xE9)},
        {"Germany [", InCountry(2, '['), InPage(kWpc1252, 0xC4)},
        {"Germany ~", InCountry(2, '~'), InPage(kWpc1252, 0xDF)},
        {"U.K. #", InCountry(3, '#'), InPage(kWpc1252, 0xA3)},
        {"Sweden $", InCountry(5, '$'), InPage(kWpc1252, 0xA4)},
        {"Italy `", InCountry(6, '`'), InPage(kWpc1252, 0xF9)},
        {"Spain I backslash", InCountry(7, '\\'), InPage(kWpc1252, 0xD1)},
        {"Japan backslash", InCountry(8, '\\'), InPage(kWpc1252, 0xA5)},
        {"Latin America |", InCountry(12, '|'), InPage(kWpc1252, 0xF1)},
        {"Slovenia/Croatia @", InCountry(14, '@'), InPage(kWpc1250, 0x8E)},
        {"Germany leaves letters", InCountry(2, 'A'), "A\n"},
        {"ESC R 0 goes back to ASCII", Bytes({kEsc, 'R', 2, kEsc, 'R', 0, '[', '\n'}), "[\n"},
        {"an unknown set keeps the one before", Bytes({kEsc, 'R', 2, kEsc, 'R', 99, '[', '\n'}),
         InPage(kWpc1252, 0xC4)},
    });
}

// Several lengths have to be worked out from the parameters. ESC & 3 "A" "B" defines two
// characters of 3 bytes a column: 2 columns take the six bytes a to f, then 1 column takes x to z.
// ESC ( A gives its length as 4, 0. The "BM" data in GS D states a size of 10, which counts the
// two letters and the four size bytes, so four more follow.
TEST(ReceiptPrintsAlike, CommandsThatPrintNothingDrawNothingWhateverTheirParameters)
{
    // Their parameters are printable bytes: taken for text, they would print.
    const std::vector<std::string> commands = {
        Bytes({kEsc, '4', 1}), // esc-pos-encoder's italic: no ESC/POS command, passed over with its n
        Bytes({kEsc, '4', 0}),
        Bytes({kEsc, '~'}), // unknown: the two bytes, what follows prints
        Bytes({kGs, 0xFE}),
        Bytes({kFs, 'x'}),
        Bytes({kEsc, '(', 'A', 4, 0, 'a', 'b', 'c', 'd'}),
        Bytes({kEsc, '&', 3, 'A', 'B', 2, 'a', 'b', 'c', 'd', 'e', 'f', 1, 'x', 'y', 'z'}),
        Bytes({kEsc, 'W', 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}),
        Bytes({kEsc, 'U', 'a'}),
        Bytes({kEsc, 'L'}),
        Bytes({kEsc, 'S'}),
        Bytes({kGs, '#', 'a'}),
        Bytes({kGs, 'E', 'a'}),
        Bytes({kGs, 'T', 'a'}),
        Bytes({kGs, 'j', 'a'}),
        Bytes({kGs, 'c'}),
        Bytes({kGs, 'g', '0', 'a', 'b', 'c'}),
        Bytes({kGs, 'z', '0', 'a', 'b'}),
        Bytes({kGs, 'C', '0', 'a', 'b'}),
        Bytes({kGs, 'C', '1', 'a', 'b', 'c', 'd', 'e', 'f'}),
        Bytes({kGs, 'C', ';'}) + "1;2;3;4;5;",
        Bytes({kGs, 'D', '0', 'C', '0', 'k', 'c', 1, '1', 'B', 'M', 10, 0, 0, 0, 'w', 'x', 'y', 'z'}),
        Bytes({kFs, '2', 'a', 'b'}) + std::string(72, 'x'),
        Bytes({kFs, '?', 'a', 'b'}),
        Bytes({kFs, 'g', '1', '0', 'a', 'b', 'c', 'd', 2, 0, 'x', 'y'}),
        Bytes({kFs, 'g', '2', '0', 'a', 'b', 'c', 'd', 'x', 'y'}),
    };
    std::vector<Alike> cases;
    for (const std::string &command : commands) {
        std::string name;
        // The name lists the byte values, so ESC 4 1 becomes "27 52 1 ". Without the cast to
        // unsigned char, 0xFE could show as -2.
        for (const char byte : command)
            name += std::to_string(static_cast<unsigned char>(byte)) + " ";
        // The command stands between two letters of one line. Reading a byte too few would print a
        // parameter, reading one too many would swallow the B, and ending the line or moving the
        // position would shift it.
        cases.push_back({name, "A" + command + "B\n", "AB\n"});
    }
    ExpectAlike(cases);
}

TEST(ReceiptPrintsAlike, ACutThatFeedsFeedsToTheCutterFirst)
{
    const std::string line = "Total\n";
    const std::string toCutter = Bytes({kEsc, 'd', 4}); // the cutter's distance at the usual spacing
    // Each cut that feeds is set against the feed written out and a plain cut: 66 with 1, 65 with
    // 0, 103 with 48, 104 with 49. Its parameter is fed in addition to the way to the cutter, so
    // 40 becomes ESC J 40 after ESC d 4. The comparison of heights is what shows a feed of the
    // wrong length.
    ExpectAlike({
        {"GS V 66 0", line + Bytes({kGs, 'V', 66, 0}), line + toCutter + Bytes({kGs, 'V', 1})},
        {"GS V 66 40", line + Bytes({kGs, 'V', 66, 40}), line + toCutter + Bytes({kEsc, 'J', 40, kGs, 'V', 1})},
        {"GS V 65 9", line + Bytes({kGs, 'V', 65, 9}), line + toCutter + Bytes({kEsc, 'J', 9, kGs, 'V', 0})},
        {"GS V 103 200", line + Bytes({kGs, 'V', 103, 200}), line + toCutter + Bytes({kEsc, 'J', 200, kGs, 'V', 48})},
        {"GS V 104 0", line + Bytes({kGs, 'V', 104, 0}), line + toCutter + Bytes({kGs, 'V', 49})},
        // A line not yet fed is printed first, as before any cut.
        {"GS V 66 after unfinished text", "Total" + Bytes({kGs, 'V', 66, 0}), line + toCutter + Bytes({kGs, 'V', 1})},
    });
}

namespace {

// A two-byte little-endian parameter, as position and area commands take.
std::string Word(int value)
{
    // 600 gives 0x58, 0x02. A move backward is passed as 0x10000 minus the distance: 24 dots back
    // is 0xFFE8, sent as 0xE8, 0xFF.
    return Bytes({value & 0xFF, (value >> 8) & 0xFF});
}

std::string Spaces(int count)
{
    return std::string(static_cast<std::size_t>(count), ' ');
}

} // namespace

TEST(ReceiptPrintsAlike, PositionsMarginsAndAreasPlaceTextWhereSpacesWould)
{
    // Counts in dots from the left margin, and a character of the normal font is 12 dots wide.
    // Word(120) is therefore column 10, reached as well by "A" and nine spaces. With no area set
    // the line is 576 dots wide, so a move to 600 is ignored.
    const std::string absolute = Bytes({kEsc, '$'});
    // Counts from the current position. After "A" at 12, 48 forward and 24 back give 36, which is
    // "A" and two spaces. From 12, going 48 back would end before the line's start, so that move
    // is ignored and B follows A directly.
    const std::string relative = Bytes({kEsc, '\\'});
    // 60 dots are five spaces. Given in the middle of a line it waits for the next one, so B stays
    // beside A and only C moves.
    const std::string margin = Bytes({kGs, 'L'});
    // The width in dots that lines may fill: 120 holds ten characters, so the eleventh, K, wraps
    // to the next line.
    const std::string area = Bytes({kGs, 'W'});
    // ABCD is 48 dots wide, so within 240 it starts at (240 - 48) / 2 = 96. With A at 0 and B at
    // 216 the line is 228 wide; within 480 it starts at 126, which puts B at 126 + 216 = 342.
    const std::string centred = Bytes({kEsc, 'a', 1});
    // With the margin at 120 and the area 240 wide, the right edge is at 360. "AB" takes 24 dots
    // and starts at 336.
    const std::string right = Bytes({kEsc, 'a', 2});
    ExpectAlike({
        {"ESC $ to column 10", "A" + absolute + Word(120) + "B\n", "A" + Spaces(9) + "B\n"},
        {"ESC $ back over text", "ABCD" + absolute + Word(24) + "\n", "ABCD\n"},
        {"ESC $ past the area is ignored", "A" + absolute + Word(600) + "B\n", "AB\n"},
        {"ESC \\ forward", "A" + relative + Word(36) + "B\n", "A" + Spaces(3) + "B\n"},
        {"ESC \\ backward, signed", "A" + relative + Word(48) + relative + Word(0x10000 - 24) + "B\n", "A  B\n"},
        {"ESC \\ before the area's start is ignored", "A" + relative + Word(0x10000 - 48) + "B\n", "AB\n"},
        {"ESC $ then ESC \\ add up", "I" + absolute + Word(48) + relative + Word(24) + "Q\n", "I" + Spaces(5) + "Q\n"},
        {"GS L as spaces", margin + Word(60) + "Total\n", Spaces(5) + "Total\n"},
        {"GS L counts from the next line", "A" + margin + Word(60) + "B\nC\n", "AB\n" + Spaces(5) + "C\n"},
        {"ESC $ from the margin", margin + Word(24) + "A" + absolute + Word(24) + "B\n", "  A B\n"},
        {"ESC a 1 centres within GS W", area + Word(240) + centred + "ABCD\n", absolute + Word(96) + "ABCD\n"},
        {"ESC a 2 within GS L and GS W", margin + Word(120) + area + Word(240) + right + "AB\n",
         absolute + Word(336) + "AB\n"},
        // The blank ESC $ leaves counts in the line that is centred.
        {"ESC a 1 centres text placed with ESC $", area + Word(480) + centred + "A" + absolute + Word(216) + "B\n",
         absolute + Word(126) + "A" + absolute + Word(342) + "B\n"},
        {"GS W wraps at its edge", area + Word(120) + "ABCDEFGHIJK\n", "ABCDEFGHIJ\nK\n"},
        {"ESC @ forgets margin and area", margin + Word(60) + area + Word(120) + Bytes({kEsc, '@'}) + "ABCDEFGHIJK\n",
         "ABCDEFGHIJK\n"},
    });
}

TEST(ReceiptPrintsAlike, TabStopsAndCharacterSpacingMoveTextAsSpacesDo)
{
    // Stops are columns counted from 0: with 4 and 10, B follows three spaces after A, and C five
    // spaces after B. Stops are fixed in dots when they are set, so column 4 in the 9-dot font is
    // 36 dots and stays there after the change to the 12-dot font, where it equals three spaces.
    const std::string tabs = Bytes({kEsc, 'D'});
    // Adds dots to the right of each character. 12 dots look like one space, and a stop set at
    // column 2 with that spacing lies at 2 * (12 + 12) = 48 dots, the same as column 4 without it.
    const std::string spacing = Bytes({kEsc, ' '});
    // The spacing is doubled along with the character, so ESC SP 6 leaves 12 dots after the A; the
    // other side makes the gap by moving 12 dots forward.
    const std::string doubleWidth = Bytes({kGs, '!', 0x10});
    ExpectAlike({
        {"default stop at column 8", "A\tB\n", "A" + Spaces(7) + "B\n"},
        {"two default stops", "A\t\tB\n", "A" + Spaces(15) + "B\n"},
        {"ESC D stops at 4 and 10", tabs + Bytes({4, 10, 0}) + "A\tB\tC\n", "A   B     C\n"},
        {"ESC D stops count in the font then in use",
         Bytes({kEsc, 'M', 1}) + tabs + Bytes({4, 0}) + Bytes({kEsc, 'M', 0}) + "\tB\n", Spaces(3) + "B\n"},
        {"a tab past the last stop is ignored", tabs + Bytes({2, 0}) + "ABC\tD\n", "ABCD\n"},
        {"ESC D NUL clears the stops", tabs + Bytes({0}) + "A\tB\n", "AB\n"},
        // Without its NUL in the 33 bytes it can take, ESC D is no command and what follows prints.
        {"ESC D without its end", tabs + std::string(33, 'x') + "\tB\n", std::string(33, 'x') + "\tB\n"},
        {"ESC @ brings the default stops back", tabs + Bytes({0, kEsc, '@'}) + "A\tB\n", "A" + Spaces(7) + "B\n"},
        {"ESC SP 12 as a space after each character", spacing + Bytes({12}) + "AB\n", "A B\n"},
        {"ESC SP scales with double width", doubleWidth + spacing + Bytes({6}) + "AB\n",
         doubleWidth + "A" + Bytes({kEsc, '\\'}) + Word(12) + "B\n"},
        {"ESC D stops count the spacing then in use", spacing + Bytes({12}) + tabs + Bytes({2, 0}) + "\tB\n",
         tabs + Bytes({4, 0}) + "\tB\n"},
    });
}

namespace {

// A picture with no symmetry, so a column or row taken in the wrong order shows.
bool PatternDot(int x, int y)
{
    // A diagonal, scattered dots and a solid block in the upper left corner. At (1, 5) the sum is
    // 7 + 15 = 22, a multiple of 11, so that dot is black.
    return x == y || (x * 7 + y * 3) % 11 == 0 || (x < 4 && y < 20);
}

// ESC * m with `columns` columns of the pattern, one stripe `top` rows down (8 or 24 rows tall).
std::string BitImage(int mode, int columns, int top)
{
    // Modes 32 and 33 send three bytes for each column, the other modes used here one.
    const int rows = mode >= 32 ? 24 : 8;
    std::string bytes = Bytes({kEsc, '*', mode, columns % 256, columns / 256});
    // The data runs column by column, each from top to bottom with the uppermost dot in the
    // highest bit. This is the other way round from RasterOfPattern(), which runs row by row.
    for (int x = 0; x < columns; ++x) {
        for (int byte = 0; byte < rows / 8; ++byte) {
            int bits = 0;
            for (int bit = 0; bit < 8; ++bit)
                bits |= PatternDot(x, top + byte * 8 + bit) ? 0x80 >> bit : 0;
            bytes += static_cast<char>(bits);
        }
    }
    return bytes;
}

// GS v 0 of the same pattern (mode '1' doubles the width), each pattern row sent `rowTimes` times.
std::string RasterOfPattern(int mode, int width, int rows, int rowTimes)
{
    // Rows are sent in whole bytes: a width of 50 needs 7 bytes, which hold 56 dots.
    const int bytesWide = (width + 7) / 8;
    // The header states the height after repeating: 8 pattern rows sent three times make 24.
    const int height = rows * rowTimes;
    std::string bytes = Bytes({kGs, 'v', '0', mode, bytesWide % 256, bytesWide / 256, height % 256, height / 256});
    for (int y = 0; y < height; ++y) {
        for (int byte = 0; byte < bytesWide; ++byte) {
            int bits = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const int x = byte * 8 + bit;
                // Dots past the width only fill the last byte and must stay white, or the pattern
                // would go on into them. Dividing y by rowTimes draws rows 0, 1 and 2 from pattern
                // row 0.
                bits |= x < width && PatternDot(x, y / rowTimes) ? 0x80 >> bit : 0;
            }
            bytes += static_cast<char>(bits);
        }
    }
    return bytes;
}

} // namespace

TEST(ReceiptPrintsAlike, BitImageStripesPrintAsTheSameRasterImage)
{
    // The stripes have to join without overlapping, so a line must advance by the 24 dots of its
    // image and not by the smaller spacing. Only then do two stripes match a raster image 48 rows
    // tall.
    const std::string stripeSpacing = Bytes({kEsc, '3', 36}); // 18 dots, less than a 24-dot stripe
    // In mode 0, 30 columns and 8 rows come out 60 dots wide and 24 tall. The 64-dot image centred
    // on 576 starts at (576 - 64) / 2 = 256. After "AB", which ends at 24, an image of 20 columns
    // puts C at 44; the other side prints C first and then goes back to 24 for the image.
    ExpectAlike({
        {"ESC * 33, two stripes",
         stripeSpacing + BitImage(33, 64, 0) + "\n" + BitImage(33, 64, 24) + "\n" + Bytes({kEsc, '2'}),
         RasterOfPattern('0', 64, 48, 1)},
        {"ESC * 32 prints each column twice", stripeSpacing + BitImage(32, 40, 0) + "\n",
         RasterOfPattern('1', 40, 24, 1)},
        {"ESC * 1 prints each row three times", stripeSpacing + BitImage(1, 50, 0) + "\n",
         RasterOfPattern('0', 50, 8, 3)},
        {"ESC * 0 both", stripeSpacing + BitImage(0, 30, 0) + "\n", RasterOfPattern('1', 30, 8, 3)},
        {"ESC * centred as a whole", Bytes({kEsc, 'a', 1}) + BitImage(33, 64, 0) + "\n",
         Bytes({kEsc, '$'}) + Word(256) + BitImage(33, 64, 0) + "\n"},
        {"ESC * after text in the line", "AB" + BitImage(33, 20, 0) + "C\n",
         "AB" + Bytes({kEsc, '$'}) + Word(44) + "C" + Bytes({kEsc, '$'}) + Word(24) + BitImage(33, 20, 0) + "\n"},
        {"ESC * past the print area is left off", Bytes({kGs, 'W'}) + Word(32) + BitImage(33, 64, 0) + "\n",
         BitImage(33, 32, 0) + "\n"},
    });
}

namespace {

// GS ( L fn 112 (kept in the print buffer) and fn 50 (printed): the pattern `width` dots wide.
std::string BufferedGraphic(int width, int height)
{
    const int bytesWide = (width + 7) / 8;
    // Unlike GS v 0, this header gives the width in dots, so the renderer can know that the last
    // bits of a row are only filling. '0', 'p' select function 112, and the two 1s ask for no
    // enlargement.
    std::string data = Bytes({'0', 'p', '0', 1, 1, '1', width % 256, width / 256, height % 256, height / 256});
    for (int y = 0; y < height; ++y) {
        for (int byte = 0; byte < bytesWide; ++byte) {
            int bits = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const int x = byte * 8 + bit;
                bits |= x < width && PatternDot(x, y) ? 0x80 >> bit : 0;
            }
            data += static_cast<char>(bits);
        }
    }
    // The length counts the header as well as the rows. For 100 by 30 dots it is 10 + 13 * 30 =
    // 400, sent as 144, 1.
    const auto size = static_cast<int>(data.size());
    // The first command only stores the graphic. The second, whose data is the two bytes '0' and
    // '2', prints it; without it there would be no picture to compare.
    return Bytes({kGs, '(', 'L', size % 256, size / 256}) + data + Bytes({kGs, '(', 'L', 2, 0, '0', '2'});
}

} // namespace

TEST(ReceiptPrintsAlike, ImagesAlignByTheirWidthInDots)
{
    // A graphic gives its width in dots, GS v 0 only in bytes; GS L moves where either starts.
    const std::string centred = Bytes({kEsc, 'a', 1});
    // Stands in for the alignment: the same image is printed from the left, with the margin set to
    // the place where the aligned one should start.
    const std::string margin = Bytes({kGs, 'L'});
    // On 576 dots, a graphic of 100 starts at (576 - 100) / 2 = 238 when centred and at 476 when
    // set right. GS v 0 knows only its 13 bytes, which are 104 dots, so the same pattern starts at
    // (576 - 104) / 2 = 236.
    ExpectAlike({
        {"graphic 100 dots wide, centred", centred + BufferedGraphic(100, 30),
         margin + Word(238) + BufferedGraphic(100, 30)},
        {"graphic 100 dots wide, right", Bytes({kEsc, 'a', 2}) + BufferedGraphic(100, 30),
         margin + Word(476) + BufferedGraphic(100, 30)},
        {"GS v 0 of 13 bytes, centred", centred + RasterOfPattern('0', 100, 30, 1),
         margin + Word(236) + RasterOfPattern('0', 100, 30, 1)},
    });
}
