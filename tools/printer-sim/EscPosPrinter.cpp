#include "EscPosPrinter.h"

namespace printersim {
namespace {

constexpr std::uint8_t kDle = 0x10;
constexpr std::uint8_t kEot = 0x04;
constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kGs = 0x1D;

// The fixed bits of every real-time status byte.
constexpr unsigned kStatusBase = 0x12;

unsigned Bit(bool set, int bit)
{
    return set ? 1u << bit : 0u;
}

} // namespace

EscPosPrinter::EscPosPrinter(State state, Identity identity, Answers answers)
    : m_state(state), m_identity(std::move(identity)), m_answers(answers)
{
}

std::string EscPosPrinter::Receive(std::string_view bytes)
{
    m_log.append(bytes);
    m_pending.append(bytes);
    std::string out;
    std::size_t at = 0;
    while (at < m_pending.size()) {
        const auto first = static_cast<std::uint8_t>(m_pending[at]);
        const bool query = first == kDle || first == kGs;
        const bool reset = first == kEsc;
        if (!query && !reset) {
            ++at;
            continue;
        }
        const std::size_t length = query ? 3 : 2;
        if (m_pending.size() - at < length)
            break; // the rest of the command comes with the next bytes
        const auto second = static_cast<std::uint8_t>(m_pending[at + 1]);
        if (reset) {
            if (second == '@')
                m_automaticStatus = false; // ESC @ puts the printer back to its start settings
            at += 2;
            continue;
        }
        out += Answer(first, second, static_cast<std::uint8_t>(m_pending[at + 2]));
        at += 3;
    }
    m_pending.erase(0, at);
    return out;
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
    if (!status && !identity)
        return {};
    switch (m_answers) {
    case Answers::None:
        return {};
    case Answers::Garbage:
        return status ? std::string(1, '\xFF') : std::string("?\xFF", 2);
    case Answers::Normal:
        break;
    }
    if (status)
        return StatusByte(n);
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
