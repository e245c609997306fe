/*
 * Runs the receiving end of a download as a small state machine. Enter checks the header and
 * resets the transfer state, Take then cuts the incoming bytes into whole messages and hands each
 * to Block or FinalCheck, and their replies are appended for the host. m_nextBlock and m_received
 * move forward together, only when a block is accepted. A passed final check leaves a version in
 * m_restartVersion, which TakeRestart hands over once.
 */
#include "FirmwareReceiver.h"

#include "FirmwareImage.h"

namespace printersim {
namespace {

namespace fw = printer::firmware;

constexpr std::size_t kBlockHead = 5; // STX, number, length
constexpr std::size_t kBlockTail = 4; // CRC-32

std::uint8_t Byte(std::string_view in, std::size_t at)
{
    // A plain char may be signed, so without the cast 0xFF could widen to a negative number and
    // spoil the lengths and checksums built from it.
    return static_cast<std::uint8_t>(in[at]);
}

std::string Ack(unsigned number)
{
    // The number goes low byte first: 258 is sent as 0x02 0x01.
    return {static_cast<char>(fw::kAck), static_cast<char>(number & 0xFF), static_cast<char>(number >> 8 & 0xFF)};
}

std::string Nak(fw::Refusal reason)
{
    return {static_cast<char>(fw::kNak), static_cast<char>(reason), '\0'};
}

std::span<const std::uint8_t> Bytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t *>(text.data()), text.size()};
}

} // namespace

std::string FirmwareReceiver::Enter(std::string_view parameters, const std::string &model)
{
    if (parameters.size() != 2 + fw::kHeaderSize || parameters.substr(0, 2) != "FW")
        return Nak(fw::Refusal::BadHeader);
    const std::optional<fw::Header> header = fw::ParseHeader(Bytes(parameters.substr(2)));
    if (!header)
        return Nak(fw::Refusal::BadHeader);
    if (header->model != model)
        return Nak(fw::Refusal::OtherModel);
    // Reached only once the whole header has passed, so a refused one changes no member.
    m_downloading = true;
    m_stalled = false;
    m_version = header->version;
    m_size = header->payloadSize;
    m_crc = header->payloadCrc;
    m_nextBlock = 0;
    m_received.clear();
    return Ack(fw::kEnterAcknowledged);
}

std::size_t FirmwareReceiver::Take(std::string_view in, std::string &out)
{
    if (in.empty())
        return 0;
    const std::uint8_t first = Byte(in, 0);
    if (first == fw::kCan) {
        Abandon();
        return 1;
    }
    if (first == fw::kEtx) {
        // The final check is three bytes long; fewer are left in place until the rest arrives.
        if (in.size() < 3)
            return 0;
        if (!m_stalled)
            out += FinalCheck();
        return 3;
    }
    if (first != fw::kStx) {
        Abandon();
        // The caller tells this 0 from "still coming" by Downloading(), which is now false.
        return 0;
    }
    if (in.size() < kBlockHead)
        return 0;
    const std::size_t length = Byte(in, 3) | std::size_t{Byte(in, 4)} << 8;
    if (length == 0 || length > fw::kLargestBlock) {
        // Not a block: what follows cannot be framed, so the download ends here.
        Abandon();
        out += Nak(fw::Refusal::BadHeader);
        return 1;
    }
    // For length bytes 0x00 0x02 the data is 512 bytes and the whole block 5 + 512 + 4 = 521.
    const std::size_t whole = kBlockHead + length + kBlockTail;
    if (in.size() < whole)
        return 0;
    if (!m_stalled)
        out += Block(in.substr(0, whole));
    return whole;
}

std::string FirmwareReceiver::Block(std::string_view block)
{
    const unsigned number = Byte(block, 1) | unsigned{Byte(block, 2)} << 8;
    const std::string_view data = block.substr(kBlockHead, block.size() - kBlockHead - kBlockTail);
    std::uint32_t crc = 0;
    // The checksum arrives low byte first, so it is read from its last byte back: 78 56 34 12
    // gives 0x12345678.
    for (int i = 3; i >= 0; --i)
        crc = crc << 8 | Byte(block, kBlockHead + data.size() + static_cast<std::size_t>(i));
    if (fw::Crc32(Bytes(data)) != crc)
        return Nak(fw::Refusal::BlockChecksum);
    // The block acknowledged last, again: its acknowledgement was lost.
    if (m_nextBlock > 0 && number == ((m_nextBlock - 1) & 0xFFFF))
        return Ack(number);
    // Must follow the repeat test, or a resent block would be refused here. Numbers are compared
    // in 16 bits, so block 65536 carries 0.
    if (number != (m_nextBlock & 0xFFFF))
        return Nak(fw::Refusal::OutOfTurn);
    // Tested before anything is stored, so a refusal leaves the count and the data as they were.
    if (m_received.size() + data.size() > m_size)
        return Nak(fw::Refusal::TooLong);
    m_received.insert(m_received.end(), data.begin(), data.end());
    ++m_nextBlock;
    if (m_stallAfter && m_received.size() >= *m_stallAfter) {
        m_stalled = true; // no answer, to this block or any after it; CAN still ends it
        return {};
    }
    return Ack(number);
}

std::string FirmwareReceiver::FinalCheck()
{
    std::optional<fw::Refusal> refusal;
    if (m_received.size() != m_size)
        refusal = fw::Refusal::Incomplete;
    else if (fw::Crc32(m_received) != m_crc)
        refusal = fw::Refusal::ImageChecksum;
    // Download mode ends whether the check passed or not; another try has to begin with Enter.
    m_downloading = false;
    m_received.clear();
    if (refusal)
        return Nak(*refusal);
    m_restartVersion = m_version;
    return Ack(fw::kCheckAcknowledged);
}

void FirmwareReceiver::Abandon()
{
    m_downloading = false;
    m_stalled = false;
    m_received.clear();
}

std::optional<std::string> FirmwareReceiver::TakeRestart()
{
    std::optional<std::string> version = std::move(m_restartVersion);
    // A moved-from optional still holds a value, so without this RestartDue() would stay true.
    m_restartVersion.reset();
    return version;
}

std::string WithVersion(const std::string &firmware, const std::string &version)
{
    const std::optional<std::string> old = fw::VersionInText(firmware);
    if (!old)
        return version;
    const std::size_t at = firmware.find(*old);
    return firmware.substr(0, at) + version + firmware.substr(at + old->size());
}

} // namespace printersim
