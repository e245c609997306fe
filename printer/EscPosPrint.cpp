/*
 * Turns print operations into the ESC/POS byte sequences that a printer understands; nothing is
 * sent from here. Each builder returns a self-contained run of bytes, and Receipt joins such runs
 * with plain text in the order they are added, which is the order the printer will act on them.
 * Stored graphics are defined, printed and deleted under the same two-character key, while the bit
 * image has no key. Input that a barcode or graphics command cannot carry throws before any bytes
 * are returned.
 */
#include "EscPosPrint.h"

#include <algorithm>

namespace printer::escpos {
namespace {

constexpr std::uint8_t ESC = 0x1B;
constexpr std::uint8_t FS = 0x1C;
constexpr std::uint8_t GS = 0x1D;

Bytes Command(std::initializer_list<std::uint8_t> bytes)
{
    return Bytes(bytes);
}

std::uint8_t Flag(bool on)
{
    return on ? 1 : 0;
}

// GS ( k pL pH cn fn parameters: the length counts cn, fn and the parameters.
Bytes QrFunction(std::uint8_t fn, std::string_view parameters)
{
    // The length goes out low byte first: 300 bytes of parameters make 302, or 0x012E, sent as 2E
    // 01.
    const std::size_t length = parameters.size() + 2;
    Bytes bytes{GS, '(', 'k', static_cast<std::uint8_t>(length & 0xFF), static_cast<std::uint8_t>(length >> 8), 49, fn};
    bytes.insert(bytes.end(), parameters.begin(), parameters.end());
    return bytes;
}

} // namespace

Bytes Initialise()
{
    return Command({ESC, '@'});
}

Bytes SelectCodePage(std::uint8_t table)
{
    return Command({ESC, 't', table});
}

Bytes Align(Alignment alignment)
{
    return Command({ESC, 'a', static_cast<std::uint8_t>(alignment)});
}

Bytes Emphasised(bool on)
{
    return Command({ESC, 'E', Flag(on)});
}

Bytes Underline(bool on)
{
    return Command({ESC, '-', Flag(on)});
}

Bytes Reverse(bool on)
{
    return Command({GS, 'B', Flag(on)});
}

Bytes CharacterSize(int width, int height)
{
    // The command counts from 0, so a size of 1 to 8 is sent as 0 to 7, width in the high four
    // bits: 2 wide and 3 high gives 0x12. Sizes out of range are clamped, so 0 prints as 1 and 9
    // as 8.
    const auto times = [](int n) { return static_cast<std::uint8_t>(std::clamp(n, 1, 8) - 1); };
    return Command({GS, '!', static_cast<std::uint8_t>((times(width) << 4) | times(height))});
}

Bytes FeedLines(std::uint8_t lines)
{
    return Command({ESC, 'd', lines});
}

Bytes FeedAndCut(std::uint8_t dots)
{
    return Command({GS, 'V', 66, dots});
}

Bytes Code128(std::string_view text, std::uint8_t height, std::uint8_t moduleWidth)
{
    constexpr std::size_t kMaxText = 255 - 2; // the length byte also counts "{B"
    if (text.empty() || text.size() > kMaxText)
        throw BarcodeError{"a CODE128 barcode carries 1 to 253 characters"};
    // Bytes from 0x80 up are refused whether char is signed or not: as negative values they fail
    // the first test, otherwise the second.
    if (std::any_of(text.begin(), text.end(), [](char c) { return c < 0x20 || c > 0x7E; }))
        throw BarcodeError{"a CODE128 barcode of code set B carries printable ASCII only"};
    // Height, module width, the text below the bars, then the barcode itself.
    Bytes bytes{GS,  'h', height, GS,  'w', std::clamp<std::uint8_t>(moduleWidth, 2, 6), GS,
                'H', 2,   GS,     'k', 73,  static_cast<std::uint8_t>(text.size() + 2),  '{',
                'B'};
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

Bytes QrCode(std::string_view data, std::uint8_t moduleSize, QrErrorCorrection level)
{
    constexpr std::size_t kMaxData = 7089;
    if (data.empty() || data.size() > kMaxData)
        throw BarcodeError{"a QR code carries 1 to 7089 bytes"};
    // The explicit length keeps the NUL, which a string_view made from the bare literal would drop
    // as its terminator.
    Bytes bytes = QrFunction(65, std::string_view("\x32\x00", 2)); // model 2
    const auto append = [&bytes](const Bytes &more) { bytes.insert(bytes.end(), more.begin(), more.end()); };
    append(QrFunction(67, std::string(1, static_cast<char>(std::clamp<std::uint8_t>(moduleSize, 1, 16)))));
    append(QrFunction(69, std::string(1, static_cast<char>(level))));
    // Model, module size and error correction are set before this point because they shape the
    // symbol made from the stored data.
    append(QrFunction(80, std::string("0") + std::string(data))); // m = 48, then the data
    // Storing the data prints nothing; this function prints the stored symbol, so it has to come
    // last.
    append(QrFunction(81, "0"));
    return bytes;
}

namespace {

void CheckKey(std::string_view key)
{
    // Callers check before they read key[0] and key[1], which a shorter key would not have.
    if (!IsStoredGraphicsKey(key))
        throw GraphicsError{"a stored graphic's key is two printable characters, as \"L1\""};
}

// GS ( L with its two-byte length, m = 48, then function `fn` and its parameters.
Bytes StoredGraphicsFunction(std::uint8_t fn, std::initializer_list<std::uint8_t> parameters)
{
    // The length counts m and `fn` besides the parameters. Its high byte is fixed at 0, so at most
    // 253 parameters fit; the callers here pass no more than four.
    const std::size_t length = parameters.size() + 2;
    Bytes bytes{GS, '(', 'L', static_cast<std::uint8_t>(length), 0, 48, fn};
    for (std::uint8_t parameter : parameters)
        bytes.push_back(parameter);
    return bytes;
}

std::uint8_t Low(int value)
{
    return static_cast<std::uint8_t>(value & 0xFF);
}

std::uint8_t High(int value)
{
    return static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

} // namespace

bool IsStoredGraphicsKey(std::string_view key)
{
    return key.size() == 2 && std::all_of(key.begin(), key.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

Bytes DefineStoredGraphics(std::string_view key, int width, int height, const std::vector<std::uint8_t> &rows)
{
    CheckKey(key);
    if (width < 1 || width > kMaxGraphicsWidth || height < 1 || height > kMaxGraphicsHeight)
        throw GraphicsError{"the printer stores graphics of 1 to " + std::to_string(kMaxGraphicsWidth) + " x 1 to " +
                            std::to_string(kMaxGraphicsHeight) + " dots; this one is " + std::to_string(width) + " x " +
                            std::to_string(height)};
    // Each row is padded to whole bytes: a width of 10 takes 2 bytes, so 10 x 3 dots need 6 bytes.
    const std::size_t dataSize = static_cast<std::size_t>((width + 7) / 8) * static_cast<std::size_t>(height);
    if (rows.size() != dataSize)
        throw GraphicsError{"the rows do not match the graphic's size"};
    // m fn a kc1 kc2 b xL xH yL yH c: a = 48 raster, b = 1 colour, c = 49 the first colour.
    const Bytes head{48,
                     67,
                     48,
                     static_cast<std::uint8_t>(key[0]),
                     static_cast<std::uint8_t>(key[1]),
                     1,
                     Low(width),
                     High(width),
                     Low(height),
                     High(height),
                     49};
    const std::size_t length = head.size() + dataSize;
    Bytes bytes;
    // GS ( L has a two-byte length, which with the 11 bytes of `head` leaves room for 65524 bytes
    // of rows. Larger graphics take GS 8 L, the same function with a four-byte length.
    if (length <= 0xFFFF) {
        bytes = {GS, '(', 'L', static_cast<std::uint8_t>(length & 0xFF), static_cast<std::uint8_t>(length >> 8)};
    } else {
        bytes = {GS, '8', 'L'};
        // Lowest byte first: a length of 72011 (0x0001194B) goes out as 4B 19 01 00.
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>((length >> shift) & 0xFF));
    }
    bytes.insert(bytes.end(), head.begin(), head.end());
    bytes.insert(bytes.end(), rows.begin(), rows.end());
    return bytes;
}

Bytes PrintStoredGraphics(std::string_view key)
{
    CheckKey(key);
    // The two ones after the key are the horizontal and vertical scale: the graphic prints at its
    // stored size.
    return StoredGraphicsFunction(69, {static_cast<std::uint8_t>(key[0]), static_cast<std::uint8_t>(key[1]), 1, 1});
}

Bytes DeleteStoredGraphics(std::string_view key)
{
    CheckKey(key);
    return StoredGraphicsFunction(66, {static_cast<std::uint8_t>(key[0]), static_cast<std::uint8_t>(key[1])});
}

Bytes ListStoredGraphicsKeys()
{
    return StoredGraphicsFunction(64, {'K', 'C'});
}

Bytes StoredGraphicsFreeRequest()
{
    // With no parameters the length is 2, for m and `fn` alone.
    return StoredGraphicsFunction(51, {});
}

Bytes DefineBitImage(int width, int height, const std::vector<std::uint8_t> &rows)
{
    if (width < 1 || width > kMaxBitImageWidth || height < 1 || height > kMaxBitImageHeight)
        throw GraphicsError{"the printer stores bit images of 1 to " + std::to_string(kMaxBitImageWidth) + " x 1 to " +
                            std::to_string(kMaxBitImageHeight) + " dots; this one is " + std::to_string(width) + " x " +
                            std::to_string(height)};
    const std::size_t rowBytes = static_cast<std::size_t>((width + 7) / 8);
    if (rows.size() != rowBytes * static_cast<std::size_t>(height))
        throw GraphicsError{"the rows do not match the bit image's size"};
    const int bytesHigh = (height + 7) / 8;
    // The command gives both sizes in units of 8 dots, so whole bytes of columns must follow: a
    // width of 10 sends 16 columns. Sending just `width` of them would leave the printer waiting
    // for image data and taking the next commands for it.
    const int columns = static_cast<int>(rowBytes) * 8;
    Bytes bytes{
        FS, 'q', 1, Low(static_cast<int>(rowBytes)), High(static_cast<int>(rowBytes)), Low(bytesHigh), High(bytesHigh)};
    // Column by column from the left, each column's bytes from the top, the top dot in the high bit.
    bytes.reserve(bytes.size() + static_cast<std::size_t>(columns) * static_cast<std::size_t>(bytesHigh));
    for (int x = 0; x < columns; ++x) {
        const std::size_t column = static_cast<std::size_t>(x / 8);
        // `rows` runs left to right with the leftmost dot in the high bit: x = 10 is byte 1 of its
        // row, mask 0x20.
        const unsigned mask = 0x80u >> (x % 8);
        for (int band = 0; band < bytesHigh; ++band) {
            unsigned byte = 0;
            for (int dot = 0; dot < 8; ++dot) {
                const int y = band * 8 + dot;
                // The last band can reach below the image: with a height of 10, band 1 covers y =
                // 8 to 15, and 10 to 15 stay blank. The height test also keeps the index inside
                // `rows`.
                if (y < height && (rows[static_cast<std::size_t>(y) * rowBytes + column] & mask) != 0)
                    byte |= 0x80u >> dot;
            }
            bytes.push_back(static_cast<std::uint8_t>(byte));
        }
    }
    return bytes;
}

Bytes PrintBitImage()
{
    // Image 1 is the one DefineBitImage stores, as its count is 1; the 0 selects normal size.
    return {FS, 'p', 1, 0};
}

Bytes PrintStoredLogo(const StoredLogo &logo)
{
    // The key matters just for stored graphics, where a malformed one throws GraphicsError; for a
    // bit image it is not looked at.
    return logo.form == StoredLogo::Form::BitImage ? PrintBitImage() : PrintStoredGraphics(logo.key);
}

Receipt &Receipt::operator<<(const Bytes &command)
{
    m_bytes.insert(m_bytes.end(), command.begin(), command.end());
    return *this;
}

Receipt &Receipt::operator<<(std::string_view text)
{
    // Text is added byte for byte with no conversion, so it must already be in the code page
    // selected earlier in the receipt.
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    return *this;
}

} // namespace printer::escpos
