#include "EscPosPrint.h"

#include <algorithm>

namespace printer::escpos {
namespace {

constexpr std::uint8_t ESC = 0x1B;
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
    Bytes bytes = QrFunction(65, std::string_view("\x32\x00", 2)); // model 2
    const auto append = [&bytes](const Bytes &more) { bytes.insert(bytes.end(), more.begin(), more.end()); };
    append(QrFunction(67, std::string(1, static_cast<char>(std::clamp<std::uint8_t>(moduleSize, 1, 16)))));
    append(QrFunction(69, std::string(1, static_cast<char>(level))));
    append(QrFunction(80, std::string("0") + std::string(data))); // m = 48, then the data
    append(QrFunction(81, "0"));
    return bytes;
}

Receipt &Receipt::operator<<(const Bytes &command)
{
    m_bytes.insert(m_bytes.end(), command.begin(), command.end());
    return *this;
}

Receipt &Receipt::operator<<(std::string_view text)
{
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    return *this;
}

} // namespace printer::escpos
