#include "ReceiptDrawer.h"

#include "CodePages.h"
#include "CommandFrames.h"
#include "Paper.h"
#include "StoredGraphics.h"
#include "SymbolFunctions.h"
#include "Symbols.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>

namespace printersim {
namespace {

constexpr unsigned char kHt = 0x09;
constexpr unsigned char kLf = 0x0A;

constexpr int kMaxRows = kMaxPaperRows;
// The usual 1/6 inch line spacing in this printer's dots, as after ESC 2.
constexpr int kDefaultLineSpacing = 30;
// ESC 3, ESC J and a cut's feed count in the vertical motion unit, 1/360 inch: half a dot of this
// 180 dots per inch head, so ESC 2's 1/6 inch is 60 of them. Hosts that print 24-dot ESC *
// stripes with ESC 3 36 rely on it.
constexpr int kUnitsPerDot = 2;
// The torn edge a cut leaves: a zig-zag this many dots high, one tooth every kTooth dots.
constexpr int kTearHeight = 12;
constexpr int kTooth = 24;
// From the print head down to the cutter: the paper GS V 65, 66, 103 and 104 feed before cutting.
// 15 mm, what ESC d 4 feeds at the usual spacing, as hosts send before a cut that does not feed.
constexpr int kCutterDistance = 4 * kDefaultLineSpacing;

// Font A is a 12 x 24 dot cell, font B 9 x 17, as on the usual 80 mm printer.
struct CellSize {
    int width;
    int height;
};
constexpr CellSize kFontA{12, 24};
constexpr CellSize kFontB{9, 17};

const char *const kMonoFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
const char *const kMonoBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";

unsigned Byte(std::string_view in, std::size_t at)
{
    return static_cast<unsigned char>(in[at]);
}

// The monospaced family, loaded from its file when font configuration does not know it.
QString MonoFamily()
{
    const QString family = QStringLiteral("DejaVu Sans Mono");
    if (QFontDatabase::families().contains(family))
        return family;
    QFontDatabase::addApplicationFont(QString::fromLatin1(kMonoBoldFont));
    const QStringList loaded =
        QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(QString::fromLatin1(kMonoFont)));
    return loaded.isEmpty() ? family : loaded.first();
}

// Default tab stops: every 8 columns of font A, as many as ESC D can set.
constexpr int kDefaultTabEvery = 8 * kFontA.width;
constexpr std::size_t kMaxTabs = 32;

struct Cell {
    QChar character;
    bool fontB = false;
    int widthTimes = 1;
    int heightTimes = 1;
    bool bold = false;
    bool reverse = false;
    int underline = 0; // dots, 0 to 2
    int spacing = 0;   // ESC SP's blank dots right of the character, before doubling

    CellSize Base() const { return fontB ? kFontB : kFontA; }
    int Width() const { return (Base().width + spacing) * widthTimes; }
    int Height() const { return Base().height * heightTimes; }
};

// A character or an ESC * image on the line being composed, `x` dots from the start of the print
// area.
struct Placed {
    Cell cell;
    int x = 0;
    std::shared_ptr<const QImage> image; // drawn instead of the cell's character when set

    int Width() const { return image ? image->width() : cell.Width(); }
    int Height() const { return image ? image->height() : cell.Height(); }
};

// Where lines are printed across the paper: GS L's margin and GS W's width, within the paper.
struct PrintArea {
    int left = 0;
    int width = 0;
};

std::int16_t Signed(unsigned low, unsigned high)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | high << 8));
}

} // namespace

class ReceiptDrawer::Impl {
public:
    Impl(int paperDots, Log log) : m_log(std::move(log)), m_paper(paperDots, kMaxRows), m_family(MonoFamily())
    {
        Reset();
    }

    void Draw(const EscPosCommand &command)
    {
        if (command.kind == EscPosCommand::Kind::Text) {
            for (const char byte : command.bytes)
                AddCharacter(static_cast<unsigned char>(byte));
        } else if (command.kind != EscPosCommand::Kind::Unknown) {
            Step(command.bytes);
        }
    }

    void UsePrinterSettings(int codePage, int density)
    {
        m_startPage = codePage;
        m_paper.SetDensity(density);
        Reset();
        if (m_characters.Page() != codePage && m_log)
            m_log("the code page kept in the printer's settings, " + std::to_string(codePage) + ", is not known");
    }

    const Paper &PaperRoll() const { return m_paper; }
    int CodePage() const { return m_characters.Page(); }
    int Cuts() const { return m_cuts; }

private:
    void Reset()
    {
        ClearLine();
        m_style = Cell{};
        m_align = 0;
        m_leftMargin = 0;
        m_areaWidth = m_paper.Width();
        m_upsideDown = false;
        DefaultTabs();
        m_lineSpacing = kDefaultLineSpacing * kUnitsPerDot;
        m_characters.Reset();
        if (m_startPage != 0)
            m_characters.SelectPage(static_cast<unsigned>(m_startPage));
        m_barHeight = 162;
        m_barModule = 3;
        m_hriPosition = 0;
        m_symbols = SymbolFunctions{};
        m_stored.EmptyBuffer();
    }

    // Carries out one whole command or control byte.
    void Step(std::string_view in)
    {
        const unsigned first = Byte(in, 0);
        switch (first) {
        case kLf:
            PrintLine(m_lineSpacing);
            break;
        case kHt:
            Tab();
            break;
        case kEsc:
            Esc(in);
            break;
        case kGs:
            Gs(in);
            break;
        case kFs:
            Fs(in);
            break;
        default:
            break; // other control codes, and the real-time requests, print nothing
        }
    }

    void Esc(std::string_view in)
    {
        if (in.size() < 2)
            return; // not known: the ESC alone
        const unsigned command = Byte(in, 1);
        if (command == '@')
            Reset();
        else if (command == '2')
            m_lineSpacing = kDefaultLineSpacing * kUnitsPerDot;
        else if (command == '*')
            AddBitImage(in);
        else if (command == 'D' && in.size() > 2) // ESC D alone did not end in time: no command
            SetTabs(in.substr(2));
        else if (command == '$' && in.size() == 4)
            MoveTo(static_cast<int>(Byte(in, 2) | Byte(in, 3) << 8));
        else if (command == '\\' && in.size() == 4)
            MoveTo(Position() + Signed(Byte(in, 2), Byte(in, 3)));
        else if (in.size() == 3)
            EscWithArgument(command, Byte(in, 2));
    }

    void EscWithArgument(unsigned command, unsigned n)
    {
        switch (command) {
        case '!':
            m_style.fontB = (n & 0x01) != 0;
            m_style.bold = (n & 0x08) != 0;
            m_style.heightTimes = (n & 0x10) != 0 ? 2 : 1;
            m_style.widthTimes = (n & 0x20) != 0 ? 2 : 1;
            m_style.underline = (n & 0x80) != 0 ? 1 : 0;
            break;
        case 'E':
        case 'G': // double-strike prints like emphasis
            m_style.bold = (n & 1) != 0;
            break;
        case '-':
            if (n <= 2 || (n >= '0' && n <= '2'))
                m_style.underline = static_cast<int>(n % 48);
            break;
        case 'M':
            if (n <= 1 || n == '0' || n == '1')
                m_style.fontB = (n & 1) != 0;
            break;
        case 'a':
            if (n <= 2 || (n >= '0' && n <= '2')) {
                m_align = static_cast<int>(n % 48);
                if (m_line.empty())
                    m_lineAlign = m_align;
            }
            break;
        case ' ':
            m_style.spacing = static_cast<int>(n);
            break;
        case '{':
            m_upsideDown = (n & 1) != 0;
            break;
        case 't':
            if (!m_characters.SelectPage(n))
                Tell('t', n, "code page", m_characters.Page());
            break;
        case 'R':
            if (!m_characters.SelectCountry(n))
                Tell('R', n, "international character set", m_characters.Country());
            break;
        case '3':
            m_lineSpacing = static_cast<int>(n);
            break;
        case 'd':
            PrintLine(static_cast<int>(n) * m_lineSpacing);
            break;
        case 'J':
            PrintLine(static_cast<int>(n));
            break;
        default:
            break; // accepted, not drawn
        }
    }

    // Logs once for each number a printer does not have.
    void Tell(unsigned command, unsigned n, const char *what, int kept)
    {
        if (!m_log || !m_told.insert(command << 8 | n).second)
            return;
        m_log("ESC " + std::string(1, static_cast<char>(command)) + " " + std::to_string(n) + ": no such " + what +
              ", " + std::to_string(kept) + " kept");
    }

    void Gs(std::string_view in)
    {
        if (in.size() < 2)
            return; // not known: the GS alone
        const unsigned command = Byte(in, 1);
        switch (command) {
        case 'V':
            Cut(in);
            break;
        case 'k':
            Barcode(in);
            break;
        case '(':
            GsParenthesis(in);
            break;
        case 'v':
            Raster(in);
            break;
        case 'L':
            if (in.size() == 4)
                m_leftMargin = static_cast<int>(Byte(in, 2) | Byte(in, 3) << 8);
            break;
        case 'W':
            if (in.size() == 4)
                m_areaWidth = static_cast<int>(Byte(in, 2) | Byte(in, 3) << 8);
            break;
        case '8': // the long form of GS ( L and GS ( k: a four-byte length
            if (in.size() >= 7 && Byte(in, 2) == 'L')
                PrintGraphic(m_stored.Function(in.substr(7)));
            break;
        default:
            if (in.size() == 3)
                GsWithArgument(command, Byte(in, 2));
            break;
        }
    }

    void GsWithArgument(unsigned command, unsigned n)
    {
        switch (command) {
        case '!':
            m_style.widthTimes = static_cast<int>((n >> 4) & 7) + 1;
            m_style.heightTimes = static_cast<int>(n & 7) + 1;
            break;
        case 'B':
            m_style.reverse = (n & 1) != 0;
            break;
        case 'h':
            if (n >= 1)
                m_barHeight = static_cast<int>(n);
            break;
        case 'w': // 2 to 6 documented; 1 accepted as the narrowest a head can print
            if (n >= 1 && n <= 6)
                m_barModule = static_cast<int>(n);
            break;
        case 'H':
            if (n <= 3 || (n >= '0' && n <= '3'))
                m_hriPosition = static_cast<int>(n % 48);
            break;
        default:
            break; // status and identity questions, and settings that draw nothing
        }
    }

    void Fs(std::string_view in)
    {
        if (in.size() == 4 && Byte(in, 1) == 'p')
            PrintGraphic(m_stored.BitImage(Byte(in, 2), Byte(in, 3)));
        else if (in.size() >= 3 && Byte(in, 1) == 'q')
            m_stored.DefineBitImages(in);
    }

    void GsParenthesis(std::string_view in)
    {
        if (in.size() < 5)
            return;
        if (Byte(in, 2) == 'k' && in.size() >= 7) {
            const unsigned cn = Byte(in, 5);
            const unsigned fn = Byte(in, 6);
            // A printer takes a symbol only at the start of a line; text before it goes first here.
            if (SymbolFunctions::Prints(cn, fn))
                FlushLine();
            if (const std::optional<PrintableSymbol> symbol = m_symbols.Function(cn, fn, in.substr(7)))
                PrintSymbol(*symbol);
        }
        if (Byte(in, 2) == 'L')
            PrintGraphic(m_stored.Function(in.substr(5)));
    }

    void PrintGraphic(const std::optional<Graphic> &graphic)
    {
        if (graphic)
            PrintRaster(graphic->bits, static_cast<std::size_t>((graphic->width + 7) / 8),
                        static_cast<std::size_t>(graphic->width), static_cast<std::size_t>(graphic->height),
                        graphic->xTimes, graphic->yTimes);
    }

    void Cut(std::string_view in)
    {
        if (in.size() < 3)
            return;
        const unsigned mode = Byte(in, 2);
        const bool withFeed = in.size() == 4;
        if (!withFeed && mode != 0 && mode != 1 && mode != 48 && mode != 49)
            return;
        FlushLine();
        // To the cutter and n dots on (the motion unit taken as a dot, as for ESC J); GS V 97 and
        // 98, which cut once the paper gets there, cut here too.
        if (withFeed)
            m_paper.Feed(kCutterDistance + Dots(static_cast<int>(Byte(in, 3))));
        // The paper torn across: a zig-zag over the whole width.
        for (int x = 0; x < m_paper.Width(); ++x)
            m_paper.Fill(x, std::abs(x % kTooth - kTooth / 2), 1, 2, Paper::kInk);
        m_paper.Feed(kTearHeight + 2 + kFontA.height);
        ++m_cuts;
    }

    // GS k m, whole: data ended by NUL (m 0 to 6; a field too long to be one comes as GS k m
    // alone) or counted (m 65 to 79).
    void Barcode(std::string_view in)
    {
        if (in.size() < 4)
            return;
        const unsigned form = Byte(in, 2);
        if (form <= 6)
            PrintBarcode(static_cast<int>(form) + 65, in.substr(3, in.size() - 4));
        else
            PrintBarcode(static_cast<int>(form), in.substr(4));
    }

    void Raster(std::string_view in)
    {
        if (in.size() < 8)
            return; // GS v with another function
        const unsigned mode = Byte(in, 3) % 48;
        const std::size_t bytesWide = Byte(in, 4) + 256 * std::size_t{Byte(in, 5)};
        const std::size_t rows = Byte(in, 6) + 256 * std::size_t{Byte(in, 7)};
        PrintRaster(in.substr(8), bytesWide, bytesWide * 8, rows, (mode & 1) != 0 ? 2 : 1, (mode & 2) != 0 ? 2 : 1);
    }

    void AddCharacter(unsigned byte)
    {
        Cell cell = m_style;
        // Every character of the pages is in the Basic Multilingual Plane.
        cell.character = QChar(static_cast<char16_t>(m_characters.Character(static_cast<unsigned char>(byte))));
        StartLine();
        if (m_position + cell.Width() > m_lineArea.width && (!m_line.empty() || m_position > 0)) {
            PrintLine(m_lineSpacing);
            StartLine();
        }
        m_line.push_back({cell, m_position, nullptr});
        m_position += cell.Width();
        m_lineExtent = std::max(m_lineExtent, m_position);
    }

    // The print area the settings give now; a line keeps the one it started with.
    PrintArea CurrentArea() const
    {
        const int left = std::clamp(m_leftMargin, 0, m_paper.Width() - 1);
        return {left, std::clamp(m_areaWidth, 1, m_paper.Width() - left)};
    }

    // GS L, GS W, ESC a and ESC { act from the start of a line: the line takes them when its first
    // character or position comes.
    void StartLine()
    {
        if (m_lineStarted)
            return;
        m_lineStarted = true;
        m_lineArea = CurrentArea();
        m_lineAlign = m_align;
        m_lineUpsideDown = m_upsideDown;
    }

    void ClearLine()
    {
        m_line.clear();
        m_position = 0;
        m_lineExtent = 0;
        m_lineStarted = false;
    }

    int Position() const { return m_position; }

    // ESC $ and ESC \: a position outside the print area is ignored.
    void MoveTo(int position)
    {
        StartLine();
        if (position >= 0 && position < m_lineArea.width)
            m_position = position;
    }

    void DefaultTabs()
    {
        m_tabs.clear();
        for (int stop = kDefaultTabEvery; m_tabs.size() < kMaxTabs; stop += kDefaultTabEvery)
            m_tabs.push_back(stop);
    }

    // ESC D n1 ... nk NUL, from n1 on: stops in widths of the character as set now (its spacing
    // and doubling included), rising; a value not above the one before ends the list.
    void SetTabs(std::string_view columns)
    {
        m_tabs.clear();
        unsigned last = 0;
        for (const char c : columns) {
            const unsigned n = static_cast<unsigned char>(c);
            if (n <= last || m_tabs.size() == kMaxTabs)
                break;
            m_tabs.push_back(static_cast<int>(n) * m_style.Width());
            last = n;
        }
    }

    // HT: to the next stop; none past the last stop or the end of the line, so a tab never starts
    // a new line. The blank it leaves is not underlined, as on a printer.
    void Tab()
    {
        StartLine();
        const auto next = std::upper_bound(m_tabs.begin(), m_tabs.end(), m_position);
        if (next != m_tabs.end() && *next <= m_lineArea.width)
            m_position = *next;
    }

    // Where a `width` dots wide symbol or image starts with `align`, in the print area set now.
    int AlignedX(int width, int align) const
    {
        const PrintArea area = CurrentArea();
        return area.left + AlignOffset(area.width, width, align);
    }

    static int AlignOffset(int areaWidth, int width, int align)
    {
        const int room = std::max(areaWidth - width, 0);
        return align == 1 ? room / 2 : align == 2 ? room : 0;
    }

    // ESC * m nL nH d...: a bit image in the line, a byte a column (8-dot modes 0 and 1) or three
    // (24-dot modes 32 and 33), the high bit at the top. The 8-dot modes print 60 dots an inch
    // down, three of this head's dots a bit; single density (0, 32) two dots a column across.
    // What goes past the print area is left off.
    void AddBitImage(std::string_view in)
    {
        if (in.size() < 5)
            return;
        const unsigned mode = Byte(in, 2);
        if (mode != 0 && mode != 1 && mode != 32 && mode != 33)
            return;
        const std::size_t columns = Byte(in, 3) + 256 * std::size_t{Byte(in, 4)};
        const std::size_t bytesHigh = mode >= 32 ? 3 : 1;
        const int xTimes = mode == 0 || mode == 32 ? 2 : 1;
        const int yTimes = mode >= 32 ? 1 : 3;
        const std::string_view data = in.substr(5);
        if (data.size() < columns * bytesHigh)
            return;
        StartLine();
        const int room = m_lineArea.width - m_position;
        const int width = static_cast<int>(std::min<std::size_t>(columns * static_cast<std::size_t>(xTimes),
                                                                 static_cast<std::size_t>(std::max(room, 0))));
        if (width <= 0)
            return;
        const int height = static_cast<int>(bytesHigh) * 8 * yTimes;
        auto image = std::make_shared<QImage>(width, height, QImage::Format_Grayscale8);
        image->fill(Qt::white);
        for (int x = 0; x < width; ++x) {
            const std::size_t column = static_cast<std::size_t>(x / xTimes) * bytesHigh;
            for (int y = 0; y < height; ++y) {
                const auto bit = static_cast<std::size_t>(y / yTimes);
                if ((Byte(data, column + bit / 8) & (0x80u >> (bit % 8))) != 0)
                    image->scanLine(y)[x] = 0;
            }
        }
        m_line.push_back({Cell{}, m_position, std::move(image)});
        m_position += width;
        m_lineExtent = std::max(m_lineExtent, m_position);
    }

    // Vertical motion units as whole dots, a half dot left over kept for the next feed.
    int Dots(int units)
    {
        const int total = units + m_unitsLeft;
        m_unitsLeft = total % kUnitsPerDot;
        return total / kUnitsPerDot;
    }

    // Prints the line being composed and moves the paper on by `feed` motion units, or the line's
    // height when that is more. Alignment moves the line from its first dot to its last character's
    // end, blanks left by ESC $, ESC \ and HT within it included.
    void PrintLine(int feed)
    {
        int height = 0;
        for (const Placed &placed : m_line)
            height = std::max(height, placed.Height());
        if (!m_line.empty()) {
            const int offset = AlignOffset(m_lineArea.width, m_lineExtent, m_lineAlign);
            const int width = std::max(m_lineArea.width, offset + m_lineExtent);
            QImage image = DrawCells(m_line, offset, width, height);
            // Upside-down turns the line about the middle of its print area.
            if (m_lineUpsideDown)
                image = image.mirrored(true, true);
            m_paper.Copy(m_lineArea.left, 0, width, height, image.constBits(),
                         static_cast<std::size_t>(image.bytesPerLine()));
        }
        m_paper.Feed(std::max(Dots(feed), height));
        ClearLine();
    }

    void FlushLine()
    {
        if (!m_line.empty())
            PrintLine(m_lineSpacing);
        else
            ClearLine();
    }

    // Draws the cells, each `offset` dots right of its place, their bottoms on one line `height`
    // dots down, on white `width` dots wide.
    QImage DrawCells(const std::vector<Placed> &cells, int offset, int width, int height) const
    {
        QImage image(width, height, QImage::Format_Grayscale8);
        image.fill(Qt::white);
        QPainter painter(&image);
        for (const Placed &placed : cells) {
            const int left = offset + placed.x;
            if (placed.image) {
                painter.drawImage(left, height - placed.Height(), *placed.image);
                continue;
            }
            const Cell &cell = placed.cell;
            const CellSize base = cell.Base();
            const int top = height - cell.Height();
            if (cell.reverse)
                painter.fillRect(left, top, cell.Width(), cell.Height(), Qt::black);
            const QColor ink = cell.reverse ? Qt::white : Qt::black;
            painter.save();
            painter.translate(left, top);
            painter.scale(cell.widthTimes, cell.heightTimes);
            const QFont font = Font(cell);
            painter.setFont(font);
            painter.setPen(ink);
            painter.drawText(QPointF(0, QFontMetrics(font).ascent()), QString(cell.character));
            if (cell.underline > 0)
                painter.fillRect(0, base.height - cell.underline, base.width + cell.spacing, cell.underline, ink);
            painter.restore();
        }
        painter.end();
        return image;
    }

    QFont Font(const Cell &cell) const
    {
        QFont font(m_family);
        // The family's advance is 0.6 em: these pixel sizes fill the 12- and 9-dot cells.
        font.setPixelSize(cell.fontB ? 15 : 20);
        font.setBold(cell.bold);
        // A thermal head prints a dot or none: no grey edges.
        font.setStyleStrategy(QFont::NoAntialias);
        return font;
    }

    void PrintBarcode(int symbology, std::string_view field)
    {
        // A printer takes GS k only at the start of a line; text before it is printed first here
        // rather than losing the barcode.
        FlushLine();
        const std::string text = symbology == 73 ? Code128Text(field) : std::string(field);
        const std::string hri = BarcodeHriText(symbology, field);
        const auto bars = EncodeBarcode(symbology, text);
        if (!bars)
            return;
        const int width = static_cast<int>(bars->size()) * m_barModule;
        if (width > m_paper.Width())
            return; // a printer prints no barcode that does not fit
        const int x = AlignedX(width, m_lineAlign);
        if (m_hriPosition == 1 || m_hriPosition == 3)
            PrintHri(hri, x, width);
        for (std::size_t i = 0; i < bars->size(); ++i) {
            if ((*bars)[i])
                m_paper.Fill(x + static_cast<int>(i) * m_barModule, 0, m_barModule, m_barHeight, Paper::kInk);
        }
        m_paper.Feed(m_barHeight);
        if (m_hriPosition == 2 || m_hriPosition == 3)
            PrintHri(hri, x, width);
    }

    // The human-readable text of a barcode, in font A, centred on it.
    void PrintHri(const std::string &text, int barX, int barWidth)
    {
        std::vector<Placed> cells;
        for (const char c : text) {
            Cell cell;
            cell.character = QChar(static_cast<char16_t>(static_cast<unsigned char>(c)));
            cells.push_back({cell, static_cast<int>(cells.size()) * kFontA.width, nullptr});
        }
        const int width = static_cast<int>(cells.size()) * kFontA.width;
        if (cells.empty() || width > m_paper.Width())
            return;
        const QImage image = DrawCells(cells, 0, width, kFontA.height);
        m_paper.Copy(std::clamp(barX + (barWidth - width) / 2, 0, m_paper.Width() - width), 0, width, kFontA.height,
                     image.constBits(), static_cast<std::size_t>(image.bytesPerLine()));
        m_paper.Feed(kFontA.height);
    }

    void PrintSymbol(const PrintableSymbol &symbol)
    {
        const SymbolMatrix &modules = symbol.modules;
        const int width = modules.width * symbol.moduleWidth;
        if (width > m_paper.Width())
            return; // as a printer, no symbol that does not fit
        const int x = AlignedX(width, m_lineAlign);
        for (int row = 0; row < modules.Rows(); ++row) {
            for (int column = 0; column < modules.width; ++column) {
                if (modules.dark[static_cast<std::size_t>(row * modules.width + column)])
                    m_paper.Fill(x + column * symbol.moduleWidth, row * symbol.rowHeight, symbol.moduleWidth,
                                 symbol.rowHeight, Paper::kInk);
            }
        }
        m_paper.Feed(modules.Rows() * symbol.rowHeight);
    }

    // `dotsWide` of each row's `bytesWide` are the image: a graphic gives its width in dots, and is
    // aligned by it.
    void PrintRaster(std::string_view bits, std::size_t bytesWide, std::size_t dotsWide, std::size_t rows, int xTimes,
                     int yTimes)
    {
        FlushLine();
        // Only what fits on the paper is drawn.
        const int width = static_cast<int>(std::min<std::size_t>(dotsWide * static_cast<std::size_t>(xTimes),
                                                                 static_cast<std::size_t>(m_paper.Width())));
        const int height = static_cast<int>(std::min<std::size_t>(rows * static_cast<std::size_t>(yTimes), kMaxRows));
        if (width == 0 || height == 0)
            return;
        std::vector<std::uint8_t> dots(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                                       Paper::kBlank);
        for (int y = 0; y < height; ++y) {
            const std::size_t row = static_cast<std::size_t>(y / yTimes) * bytesWide;
            for (int x = 0; x < width; ++x) {
                const auto bit = static_cast<std::size_t>(x / xTimes);
                if ((Byte(bits, row + bit / 8) & (0x80u >> (bit % 8))) != 0)
                    dots[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                        Paper::kInk;
            }
        }
        m_paper.Copy(AlignedX(width, m_lineAlign), 0, width, height, dots.data(), static_cast<std::size_t>(width));
        m_paper.Feed(height);
    }

    Log m_log;
    Paper m_paper;
    QString m_family;
    std::vector<Placed> m_line;
    int m_position = 0;   // where the next character goes, from the start of the line's print area
    int m_lineExtent = 0; // the end of the line's rightmost character
    bool m_lineStarted = false;
    PrintArea m_lineArea;
    int m_lineAlign = 0; // taken when a line starts, as ESC a acts only there
    bool m_lineUpsideDown = false;
    Cell m_style;
    int m_align = 0;
    int m_leftMargin = 0;
    int m_areaWidth = 0;
    bool m_upsideDown = false;
    std::vector<int> m_tabs;                                // stops in dots from the start of the print area, rising
    int m_lineSpacing = kDefaultLineSpacing * kUnitsPerDot; // in motion units
    int m_unitsLeft = 0;                                    // a feed's half dot not fed yet
    CharacterTable m_characters;
    std::set<unsigned> m_told; // the ESC t and ESC R numbers logged
    int m_cuts = 0;
    int m_barHeight = 162;
    int m_barModule = 3;
    int m_startPage = 0; // ESC t's number
    int m_hriPosition = 0;
    SymbolFunctions m_symbols; // GS ( k's settings and stored data
    StoredGraphics m_stored;
};

ReceiptDrawer::ReceiptDrawer(int paperDots, Log log) : m_impl(std::make_unique<Impl>(paperDots, std::move(log))) {}

ReceiptDrawer::~ReceiptDrawer() = default;

void ReceiptDrawer::Draw(const EscPosCommand &command)
{
    m_impl->Draw(command);
}

const Paper &ReceiptDrawer::PaperRoll() const
{
    return m_impl->PaperRoll();
}

void ReceiptDrawer::UsePrinterSettings(int codePage, int density)
{
    m_impl->UsePrinterSettings(codePage, density);
}

int ReceiptDrawer::CodePage() const
{
    return m_impl->CodePage();
}

int ReceiptDrawer::Cuts() const
{
    return m_impl->Cuts();
}

} // namespace printersim
