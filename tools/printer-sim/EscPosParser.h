#pragma once
// What a printer receives, cut into whole commands and runs of text, before anything is drawn.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace printersim {

struct EscPosCommand {
    enum class Kind {
        Text,    // printable bytes (0x20 and up), each one character
        Control, // one byte below 0x20 that is no command: LF, HT, CR ...
        Command, // ESC, GS, FS or DLE with all its parameters
        Unknown, // a command this printer does not know, passed over
    };
    Kind kind = Kind::Text;
    std::string_view bytes; // the whole command or text run; valid only during the call
    std::size_t offset = 0; // where it starts in everything received

    std::uint8_t Prefix() const { return static_cast<std::uint8_t>(bytes[0]); }
    std::uint8_t Code() const { return bytes.size() > 1 ? static_cast<std::uint8_t>(bytes[1]) : 0; }
    // The i-th byte after the prefix and the code, 0 past the end.
    unsigned Parameter(std::size_t i) const
    {
        return i + 2 < bytes.size() ? static_cast<unsigned char>(bytes[i + 2]) : 0u;
    }
};

// Frames the byte stream as a printer does: a command that has not come whole waits for the next
// bytes, so how the stream was split into reads never changes the commands.
class EscPosParser {
public:
    using Sink = std::function<void(const EscPosCommand &)>;
    using Log = std::function<void(const std::string &)>;

    // `log` hears once of each kind of command that is passed over unknown.
    explicit EscPosParser(Log log = {});

    void Feed(std::string_view bytes, const Sink &sink);

private:
    std::size_t Length(std::string_view in, EscPosCommand::Kind &kind) const;
    void Report(const EscPosCommand &command);

    Log m_log;
    std::string m_pending;     // the start of a command that has not come whole yet
    std::size_t m_offset = 0;  // of m_pending's first byte
    std::set<unsigned> m_told; // prefix and code of the unknown commands logged
};

} // namespace printersim
