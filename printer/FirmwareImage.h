#pragma once
// A firmware file of the printer family: a 64-byte header naming the model and the version and
// holding the payload's size and CRC-32, then the payload. Also the bytes of the download
// exchange, which the printer link and the simulated printer both speak; docs/firmware-download.md
// describes both. No I/O here.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace printer::firmware {

inline constexpr std::string_view kMagic = "FWIMAGE1";
inline constexpr std::size_t kHeaderSize = 64;
inline constexpr std::size_t kModelField = 32;   // at 8, NUL-padded
inline constexpr std::size_t kVersionField = 16; // at 40, NUL-padded
// A payload above this is not firmware of a receipt printer (their flash is a few MiB).
inline constexpr std::size_t kLargestPayload = 16u * 1024 * 1024;

// The exchange. Enter: GS ( ~ pL pH 'F' 'W' and the file's header. No public ESC/POS command
// uses GS ( ~, so a printer outside the family ignores it and never answers.
inline constexpr std::uint8_t kEnterCommand[] = {0x1D, 0x28, 0x7E, 2 + kHeaderSize, 0x00, 'F', 'W'};
// A block: STX, number (2 bytes LE, from 0), length (2 bytes LE, 1 to kLargestBlock), the data,
// the data's CRC-32 (4 bytes LE).
inline constexpr std::uint8_t kStx = 0x02;
inline constexpr std::size_t kLargestBlock = 1024;
// The final check: ETX 0 0. Giving up: CAN, which leaves the printer with the firmware it had.
inline constexpr std::uint8_t kEtx = 0x03;
inline constexpr std::uint8_t kCan = 0x18;
// Every answer is three bytes: ACK and the block's number (0xFFFF after the final check, 0 after
// Enter), or NAK, a reason and 0.
inline constexpr std::uint8_t kAck = 0x06;
inline constexpr std::uint8_t kNak = 0x15;
inline constexpr std::size_t kAnswerSize = 3;
inline constexpr std::uint16_t kEnterAcknowledged = 0x0000;
inline constexpr std::uint16_t kCheckAcknowledged = 0xFFFF;

enum class Refusal : std::uint8_t {
    OtherModel = 'M',    // Enter: the file is for another model
    BadHeader = 'H',     // Enter: not a header this printer reads
    BlockChecksum = 'C', // a block's CRC-32 does not match: send it again
    OutOfTurn = 'S',     // not the block number awaited
    TooLong = 'L',       // more data than the header said
    Incomplete = 'I',    // final check: less data than the header said
    ImageChecksum = 'K', // final check: the whole payload's CRC-32 does not match
};

// The reason for people: "the file is for another model".
std::string DescribeRefusal(std::uint8_t reason);

// CRC-32 as zip and PNG use it (reflected 0x04C11DB7, all ones in and out).
std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);

struct Header {
    std::string model;
    std::string version; // digits '.' digits, as "1.11"
    std::uint32_t payloadSize = 0;
    std::uint32_t payloadCrc = 0;
};

struct Image {
    Header header;
    std::vector<std::uint8_t> payload;
};

// The 64 header bytes; nothing when they are not a header (magic, padding, a version that is not
// one, a size past kLargestPayload).
std::optional<Header> ParseHeader(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> EncodeHeader(const Header &header);

// A whole file; otherwise a sentence saying what is wrong with it.
std::variant<Image, std::string> ParseImage(std::span<const std::uint8_t> file);
// The file for `payload` (its size and CRC-32 computed here).
std::vector<std::uint8_t> MakeImage(std::string_view model, std::string_view version,
                                    std::span<const std::uint8_t> payload);

// The version the printer's firmware text carries: the digits around its first '.', as "1.04" in
// "1.04 ESC/POS"; nothing when it has no '.' with a digit beside it.
std::optional<std::string> VersionInText(std::string_view firmwareText);
bool IsVersion(std::string_view version);
// Read as decimal numbers, as the Ethernet module reads them (1.1 is above 1.04): -1, 0 or 1.
int CompareVersions(std::string_view a, std::string_view b);

} // namespace printer::firmware
