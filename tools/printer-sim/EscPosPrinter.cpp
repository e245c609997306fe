#include "EscPosPrinter.h"

#include "CommandFrames.h"

#include <algorithm>

namespace printersim {
namespace {

constexpr std::uint8_t kEot = 0x04;
constexpr std::uint8_t kAck = 0x06;
constexpr std::uint8_t kNak = 0x15;
constexpr std::uint8_t kCan = 0x18;

// The non-volatile memory's answers: a header byte, what is answered, the data, NUL.
constexpr char kMemoryAnswer = 0x37;
constexpr char kCapacityAnswer = 0x30;
constexpr char kFreeAnswer = 0x31;
constexpr char kKeyListAnswer = 0x72;
// A key list block says whether another one follows; each holds at most this many keys.
constexpr char kLastBlock = 0x40;
constexpr char kMoreBlocks = 0x41;
constexpr std::size_t kKeysPerBlock = 40;

// The fixed bits of every real-time status byte.
constexpr unsigned kStatusBase = 0x12;

unsigned Bit(bool set, int bit)
{
    return set ? 1u << bit : 0u;
}

std::uint8_t Byte(std::string_view in, std::size_t at)
{
    return static_cast<std::uint8_t>(in[at]);
}

std::size_t Word(std::string_view in, std::size_t at)
{
    return Byte(in, at) + 256 * std::size_t{Byte(in, at + 1)};
}

std::vector<std::string> KeyListBlocks(const std::vector<std::string> &keys)
{
    std::vector<std::string> blocks;
    std::size_t at = 0;
    do {
        const std::size_t end = std::min(keys.size(), at + kKeysPerBlock);
        std::string block{kMemoryAnswer, kKeyListAnswer, end < keys.size() ? kMoreBlocks : kLastBlock};
        for (std::size_t i = at; i < end; ++i)
            block += keys[i];
        block += '\0';
        blocks.push_back(std::move(block));
        at = end;
    } while (at < keys.size());
    return blocks;
}

} // namespace

EscPosPrinter::EscPosPrinter(State state, Identity identity, Answers answers, std::size_t nvMemory)
    : m_state(state), m_identity(std::move(identity)), m_answers(answers), m_memory(nvMemory)
{
}

std::string EscPosPrinter::Receive(std::string_view bytes)
{
    m_log.append(bytes);
    m_pending.append(bytes);
    std::string out;
    const std::string_view pending = m_pending;
    std::size_t at = 0;
    while (at < pending.size() && !m_writing) {
        if (Restarting()) {
            at = pending.size(); // a restarting printer hears nothing
            break;
        }
        if (m_firmware.Downloading()) {
            const std::size_t taken = m_firmware.Take(pending.substr(at), out);
            if (taken == 0 && m_firmware.Downloading())
                break; // the rest of the block comes with the next bytes
            at += taken;
            continue;
        }
        if (!m_keyList.empty()) {
            const std::uint8_t reply = Byte(pending, at);
            if (reply == kAck || reply == kNak || reply == kCan) {
                out += KeyListReply(reply);
                ++at;
                continue;
            }
            m_keyList.clear(); // no reply: the host has moved on
        }
        const std::size_t length = CommandLength(pending.substr(at));
        if (length == kCommandIncomplete)
            break; // the rest of the command comes with the next bytes
        out += Command(pending.substr(at, length));
        at += length;
    }
    m_pending.erase(0, at);
    return out;
}

std::string EscPosPrinter::EndMemoryWrite()
{
    m_writing = false;
    return Receive({});
}

void EscPosPrinter::EndRestart()
{
    if (const std::optional<std::string> version = m_firmware.TakeRestart())
        m_identity.firmware = WithVersion(m_identity.firmware, *version);
    m_userSetupRestart = false;
    m_automaticStatus = false;
    m_pending.clear();
}

void EscPosPrinter::MemoryWritten()
{
    m_writing = m_pauseForWrites;
}

std::string EscPosPrinter::Command(std::string_view command)
{
    if (command.size() < 2)
        return {};
    const std::uint8_t first = Byte(command, 0);
    const std::uint8_t second = Byte(command, 1);
    if (first == kEsc && second == '@') {
        m_automaticStatus = false; // ESC @ puts the printer back to its start settings
        return {};
    }
    if (first == kGs && second == '(' && Byte(command, 2) == '~')
        return m_firmware.Enter(command.substr(5), m_identity.model);
    if (first == kGs && second == '(' && Byte(command, 2) == 'E') {
        std::string answer = m_userSetup.Command(command);
        m_userSetupRestart = m_userSetup.TakeRestart();
        return DataAnswer(std::move(answer));
    }
    if (first == kGs && second == '(' && Byte(command, 2) == 'L')
        return Graphics(command.substr(5));
    if (first == kGs && second == '8' && command.size() >= 7 && Byte(command, 2) == 'L')
        return Graphics(command.substr(7));
    if (first == kFs && second == 'q') {
        // Only the data counts, as with graphics: the whole command but FS q n and the images'
        // four-byte headers. A definition that does not fit is not made.
        const std::size_t images = Byte(command, 2);
        if (images > 0)
            m_memory.DefineBitImages(command.size() - 3 - 4 * images);
        MemoryWritten();
        return {};
    }
    if (command.size() == 3 && (first == kDle || first == kGs))
        return Answer(first, second, Byte(command, 2));
    return {};
}

// GS ( L and GS 8 L from m on: m fn and the function's own bytes.
std::string EscPosPrinter::Graphics(std::string_view p)
{
    if (p.size() < 2 || Byte(p, 0) != 48)
        return {};
    switch (Byte(p, 1)) {
    case 0:
    case 48:
        return DataAnswer(std::string{kMemoryAnswer, kCapacityAnswer} + std::to_string(m_memory.Capacity()) + '\0');
    case 3:
    case 51:
        return DataAnswer(std::string{kMemoryAnswer, kFreeAnswer} + std::to_string(m_memory.Free()) + '\0');
    case 64:
        if (p.size() < 4 || p.substr(2, 2) != "KC" || m_answers == Answers::None)
            return {};
        if (m_answers == Answers::Garbage)
            return DataAnswer({});
        m_keyList = KeyListBlocks(m_memory.Keys());
        m_keyListSent = 0;
        return m_keyList.front();
    case 65:
        if (p.substr(2) == "CLR") {
            m_memory.DeleteAllGraphics();
            MemoryWritten();
        }
        return {};
    case 66:
        if (p.size() >= 4) {
            m_memory.DeleteGraphic(std::string(p.substr(2, 2)));
            MemoryWritten();
        }
        return {};
    case 67: { // a kc1 kc2 b xL xH yL yH, then b colours of c and the rows
        if (p.size() < 11)
            return {};
        const std::size_t bytes = (Word(p, 6) + 7) / 8 * Word(p, 8) * Byte(p, 5);
        if (bytes > 0 && p.size() >= 10 + Byte(p, 5) + bytes) {
            m_memory.DefineGraphic(std::string(p.substr(3, 2)), bytes);
            MemoryWritten();
        }
        return {};
    }
    default:
        return {};
    }
}

std::string EscPosPrinter::DataAnswer(std::string answer) const
{
    switch (m_answers) {
    case Answers::None:
        return {};
    case Answers::Garbage:
        return std::string("?\xFF", 2);
    case Answers::Normal:
        break;
    }
    return answer;
}

// After each key list block the host says ACK (go on, or done after the last), NAK (again) or CAN
// (stop).
std::string EscPosPrinter::KeyListReply(std::uint8_t reply)
{
    if (reply == kNak)
        return m_keyList[m_keyListSent];
    if (reply == kAck && m_keyListSent + 1 < m_keyList.size())
        return m_keyList[++m_keyListSent];
    m_keyList.clear();
    return {};
}

std::string EscPosPrinter::SetState(const State &state)
{
    m_state = state;
    return m_automaticStatus && m_answers == Answers::Normal ? AutomaticStatus() : std::string();
}

std::string EscPosPrinter::Answer(std::uint8_t prefix, std::uint8_t command, std::uint8_t n)
{
    if (prefix == kGs && command == 'a') {
        m_automaticStatus = n != 0;
        return m_automaticStatus && m_answers == Answers::Normal ? AutomaticStatus() : std::string();
    }
    const bool status = prefix == kDle && command == kEot && n >= 1 && n <= 4;
    const bool identity = prefix == kGs && command == 'I' && n >= 0x41 && n <= 0x43;
    const bool sensors = prefix == kGs && command == 'r' && (n == 1 || n == 2 || n == 49 || n == 50);
    if (!status && !identity && !sensors)
        return {};
    switch (m_answers) {
    case Answers::None:
        return {};
    case Answers::Garbage:
        return status || sensors ? std::string(1, '\xFF') : std::string("?\xFF", 2);
    case Answers::Normal:
        break;
    }
    if (status)
        return StatusByte(n);
    if (sensors)
        return SensorStatus(n);
    const std::string &text = n == 0x41 ? m_identity.firmware : n == 0x42 ? m_identity.maker : m_identity.model;
    return "_" + text + std::string(1, '\0');
}

std::string EscPosPrinter::StatusByte(std::uint8_t n) const
{
    const bool offline = m_state.coverOpen || m_state.paperEnd || m_state.error;
    unsigned byte = kStatusBase;
    switch (n) {
    case 1:
        byte |= Bit(offline, 3);
        break;
    case 2:
        byte |= Bit(m_state.coverOpen, 2) | Bit(m_state.paperEnd, 5) | Bit(m_state.error, 6);
        break;
    case 3:
        byte |= Bit(m_state.error, 5); // an error the printer cannot recover from by itself
        break;
    default:
        byte |= Bit(m_state.paperNearEnd || m_state.paperEnd, 2) | Bit(m_state.paperNearEnd || m_state.paperEnd, 3) |
                Bit(m_state.paperEnd, 5) | Bit(m_state.paperEnd, 6);
        break;
    }
    return std::string(1, static_cast<char>(byte));
}

// GS r: the paper sensors (n 1 or 49), bits 0 and 1 for the near end and 2 and 3 for the end, or
// the drawer kick-out connector (2 or 50), whose pin 3 stays low as no drawer is attached. A printer
// out of paper answers once it is back online; this one answers at once, with the end bits set.
std::string EscPosPrinter::SensorStatus(std::uint8_t n) const
{
    if (n == 2 || n == 50)
        return std::string(1, '\0');
    const bool nearEnd = m_state.paperNearEnd || m_state.paperEnd;
    const unsigned byte = Bit(nearEnd, 0) | Bit(nearEnd, 1) | Bit(m_state.paperEnd, 2) | Bit(m_state.paperEnd, 3);
    return std::string(1, static_cast<char>(byte));
}

std::string EscPosPrinter::AutomaticStatus() const
{
    // Four bytes: the first with bit 4 set and bits 0, 1 and 7 clear marks the start of a block.
    const bool offline = m_state.coverOpen || m_state.paperEnd || m_state.error;
    std::string block(4, '\0');
    block[0] = static_cast<char>(0x10 | Bit(offline, 3) | Bit(m_state.coverOpen, 5));
    block[1] = static_cast<char>(Bit(m_state.error, 5));
    block[2] = static_cast<char>((m_state.paperNearEnd || m_state.paperEnd ? 0x03 : 0) | (m_state.paperEnd ? 0x0C : 0));
    block[3] = 0; // nothing this printer reports
    return block;
}

} // namespace printersim
