#pragma once
// The public ESC/POS commands that print: text styles and alignment, feeding and cutting, the
// code page, CODE128 barcodes (GS k) and QR codes (GS ( k). Each returns the command's bytes;
// a receipt is their concatenation (Receipt).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace printer::escpos {

using Bytes = std::vector<std::uint8_t>;

enum class Alignment : std::uint8_t { Left = 0, Centre = 1, Right = 2 };
enum class QrErrorCorrection : std::uint8_t { L = 48, M = 49, Q = 50, H = 51 };

Bytes Initialise();                         // ESC @
Bytes SelectCodePage(std::uint8_t table);   // ESC t n
Bytes Align(Alignment alignment);           // ESC a n
Bytes Emphasised(bool on);                  // ESC E n
Bytes Underline(bool on);                   // ESC - n
Bytes Reverse(bool on);                     // GS B n (white on black)
Bytes CharacterSize(int width, int height); // GS ! n, each 1 to 8 times
Bytes FeedLines(std::uint8_t lines);        // ESC d n
Bytes FeedAndCut(std::uint8_t dots);        // GS V 66 n: feed to the cutter, then a partial cut

// CODE128, code set B (printable ASCII), the text printed below; at most 253 characters.
// BarcodeError for anything it cannot carry.
Bytes Code128(std::string_view text, std::uint8_t height = 80, std::uint8_t moduleWidth = 3);
// A QR code, model 2, of `data` (1 to 7089 bytes): model, module size (1 to 16 dots), error
// correction, store, print.
Bytes QrCode(std::string_view data, std::uint8_t moduleSize = 6, QrErrorCorrection level = QrErrorCorrection::M);

struct BarcodeError {
    std::string message;
};

// The graphics a printer keeps in its non-volatile memory (GS ( L, function 67 and on), each under
// a key of two printable characters ("L1"). Rows as the raster commands take them: 8 dots a byte,
// the leftmost in the high bit.
inline constexpr int kMaxGraphicsWidth = 8192;
inline constexpr int kMaxGraphicsHeight = 2304;

// A key the printer stores graphics under: two printable characters ("L1").
bool IsStoredGraphicsKey(std::string_view key);

struct GraphicsError {
    std::string message;
};

// Defines (stores) a one-colour raster graphic; the long form (GS 8 L) when it does not fit the
// short one's 65535 bytes. GraphicsError for a key or a size the printer does not take.
Bytes DefineStoredGraphics(std::string_view key, int width, int height, const std::vector<std::uint8_t> &rows);
Bytes PrintStoredGraphics(std::string_view key); // at its own size
Bytes DeleteStoredGraphics(std::string_view key);
// Answered by the keys, up to 40 a block; the host acknowledges each block (ACK) to get the next.
Bytes ListStoredGraphicsKeys();
// Answered by the room left for graphics, in bytes, as decimal text.
Bytes StoredGraphicsFreeRequest();

// The older non-volatile bit image (FS q) for printers without stored graphics: one image, number
// 1, replacing every bit image the printer kept. Width and height are rounded up to whole bytes.
inline constexpr int kMaxBitImageWidth = 1023 * 8;
inline constexpr int kMaxBitImageHeight = 288 * 8;
Bytes DefineBitImage(int width, int height, const std::vector<std::uint8_t> &rows);
Bytes PrintBitImage(); // FS p 1, at its own size

// A logo kept in the printer: a stored graphic under its key, or the older bit image.
struct StoredLogo {
    enum class Form : std::uint8_t { Graphics, BitImage };
    Form form = Form::Graphics;
    std::string key; // of the graphic; a bit image has none
    bool operator==(const StoredLogo &) const = default;
};
Bytes PrintStoredLogo(const StoredLogo &logo);

class Receipt {
public:
    Receipt &operator<<(const Bytes &command);
    // Text in the printer's code page, as given (the caller encodes it).
    Receipt &operator<<(std::string_view text);
    [[nodiscard]] const Bytes &bytes() const { return m_bytes; }

private:
    Bytes m_bytes;
};

} // namespace printer::escpos
