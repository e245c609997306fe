// How the receipt picture's parser cuts a byte stream into commands: every command whole, with its
// parameters and data, however the stream was split into reads.
#include "EscPosParser.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

using printersim::EscPosCommand;
using printersim::EscPosParser;

namespace {

// The four prefix bytes are kept as ints so they can stand in a Bytes list beside characters and
// numbers without a cast.
constexpr int kEsc = 0x1B;
constexpr int kGs = 0x1D;
constexpr int kFs = 0x1C;
constexpr int kDle = 0x10;

// Values are ints so that 0 and bytes above 127, such as 0xFF, can be listed as they are; each is
// cut down to one char. A zero is appended like any other byte and does not end the string, which
// the length fields in the cases below rely on.
std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (const int value : values)
        bytes += static_cast<char>(value);
    return bytes;
}

// One piece of the stream, with its bytes copied into a string of its own so that it can be kept
// and compared after the parser's callback has returned. The defaulted comparison takes in the
// offset as well, so a command with the right bytes at the wrong place still fails.
struct Framed {
    EscPosCommand::Kind kind;
    std::string bytes;
    std::size_t offset;
    bool operator==(const Framed &) const = default;
};

// What the parser makes of `stream`, fed `step` bytes at a time; text runs joined as they would
// have come in one read.
std::vector<Framed> Frame(const std::string &stream, std::size_t step, std::vector<std::string> *log = nullptr)
{
    std::vector<Framed> out;
    // Without a log to fill, the parser's lines are dropped; the framing tests pass none.
    EscPosParser parser([log](const std::string &line) {
        if (log != nullptr)
            log->push_back(line);
    });
    // `step` must be above zero or the loop would not advance. The last piece may be shorter,
    // since substr stops at the end of the stream.
    for (std::size_t at = 0; at < stream.size(); at += step) {
        parser.Feed(std::string_view(stream).substr(at, step), [&](const EscPosCommand &command) {
            // Text is joined only where it follows on without a gap: "Z" at 5 and "y" at 6 become
            // "Zy" at 5, because 5 + 1 is 6. Text after a gap stays a separate entry, so a byte
            // the parser lost shows up in the comparison.
            if (command.kind == EscPosCommand::Kind::Text && !out.empty() &&
                out.back().kind == EscPosCommand::Kind::Text &&
                out.back().offset + out.back().bytes.size() == command.offset)
                out.back().bytes += command.bytes;
            else
                out.push_back({command.kind, std::string(command.bytes), command.offset});
        });
    }
    return out;
}

// Writes the bytes as decimal numbers for the failure trace, since most commands hold unprintable
// ones. The cast to unsigned char makes 0xFF read 255 rather than -1 where char is signed.
std::string Described(const std::string &bytes)
{
    std::string out;
    for (const char byte : bytes)
        out += std::to_string(static_cast<unsigned char>(byte)) + " ";
    return out;
}

} // namespace

TEST(EscPosParser, EachCommandIsTakenWholeWithItsDataAndTheTextAfterItIsText)
{
    using Kind = EscPosCommand::Kind;
    // Several lengths have to be worked out from the parameters. ESC * with mode 0 and 3 columns
    // takes 3 data bytes, but mode 33 with 2 columns takes 2 x 3 = 6. ESC & gives a width per
    // character, so widths 1 and 2 at 3 bytes a column take 3 and 6. GS V takes no further byte
    // after '1', but one after 'B'.
    const struct {
        std::string command;
        Kind kind;
    } cases[] = {
        // Parameters and data that are printable bytes, so a short framing shows as text.
        {Bytes({kEsc, '$', 'a', 'b'}), Kind::Command},
        {Bytes({kEsc, '\\', 'a', 'b'}), Kind::Command},
        {Bytes({kEsc, ' ', 'a'}), Kind::Command},
        {Bytes({kEsc, 'D', 'a', 'b', 'c', 0}), Kind::Command},
        {Bytes({kEsc, '{', 'a'}), Kind::Command},
        {Bytes({kEsc, '*', 0, 3, 0, 'a', 'b', 'c'}), Kind::Command},
        {Bytes({kEsc, '*', 33, 2, 0, 'a', 'b', 'c', 'd', 'e', 'f'}), Kind::Command},
        {Bytes({kEsc, '!', 'a'}), Kind::Command},
        {Bytes({kEsc, 'p', '0', 'a', 'b'}), Kind::Command},
        {Bytes({kEsc, '(', 'A', 3, 0, 'a', 'b', 'c'}), Kind::Command},
        {Bytes({kEsc, '&', 3, 'A', 'B', 1, 'a', 'b', 'c', 2, 'a', 'b', 'c', 'd', 'e', 'f'}), Kind::Command},
        {Bytes({kEsc, 'W', 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}), Kind::Command},
        {Bytes({kEsc, 'c', '5', 'a'}), Kind::Command},
        {Bytes({kEsc, '@'}), Kind::Command},
        {Bytes({kGs, 'L', 'a', 'b'}), Kind::Command},
        {Bytes({kGs, 'W', 'a', 'b'}), Kind::Command},
        {Bytes({kGs, 'V', 'B', 'a'}), Kind::Command},
        {Bytes({kGs, 'V', 'a', 'b'}), Kind::Command},
        {Bytes({kGs, 'V', '1'}), Kind::Command},
        {Bytes({kGs, '(', 'k', 4, 0, '0', 'P', 'a', 'b'}), Kind::Command}, // PDF417 data
        {Bytes({kGs, '8', 'L', 3, 0, 0, 0, '0', 'a', 'b'}), Kind::Command},
        {Bytes({kGs, 'k', 'I', 3, '{', 'B', 'a'}), Kind::Command},
        {Bytes({kGs, 'k', 4, 'A', 'B', 0}), Kind::Command},
        {Bytes({kGs, 'v', '0', '0', 1, 0, 2, 0, 'a', 'b'}), Kind::Command},
        {Bytes({kGs, '*', 1, 1, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}), Kind::Command},
        {Bytes({kGs, 'r', '1'}), Kind::Command},
        {Bytes({kGs, 'C', ';'}) + "1;2;3;4;5;", Kind::Command},
        {Bytes({kGs, 'D', '0', 'C', '0', 'k', 'c', 1, '1', 'B', 'M', 8, 0, 0, 0, 'w', 'x'}), Kind::Command},
        {Bytes({kFs, 'p', 1, '0'}), Kind::Command},
        {Bytes({kFs, 'q', 1, 1, 0, 1, 0}) + std::string(8, 'a'), Kind::Command},
        {Bytes({kFs, '2', 'a', 'b'}) + std::string(72, 'x'), Kind::Command},
        {Bytes({kFs, 'g', '1', '0', 'a', 'b', 'c', 'd', 2, 0, 'x', 'y'}), Kind::Command},
        {Bytes({kDle, 4, 1}), Kind::Command},
        {Bytes({kDle, 0x14, 1, 0, 1}), Kind::Command},
        {Bytes({kEsc, '4', '1'}), Kind::Unknown}, // esc-pos-encoder's italic, no ESC/POS command
        {Bytes({kEsc, '~'}), Kind::Unknown},      // unknown: the prefix and the code byte
        {Bytes({kGs, 0xFF}), Kind::Unknown},
        {Bytes({kFs, 'z'}), Kind::Unknown},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(Described(c.command));
        // The command sits between two texts, so an error of one byte shows on either side. ESC $
        // a b is 4 bytes long and starts at 1, so "Zy" must start at 5: a command framed too short
        // would leave "b" in that text, one framed too long would swallow the "Z".
        const std::vector<Framed> expected = {
            {Kind::Text, "x", 0}, {c.kind, c.command, 1}, {Kind::Text, "Zy", 1 + c.command.size()}};
        // One byte at a time splits a command at every possible place, three at a time leaves
        // several bytes in a read, and 1000 is longer than any case, so there the whole stream
        // comes in one read.
        for (const std::size_t step : {std::size_t{1}, std::size_t{3}, std::size_t{1000}})
            EXPECT_EQ(Frame("x" + c.command + "Zy", step), expected) << "fed " << step << " at a time";
    }
}

TEST(EscPosParser, ControlBytesStandAloneAndAnIncompleteCommandWaits)
{
    using Kind = EscPosCommand::Kind;
    // 0x10 begins a command only with certain bytes after it. Followed by "c" it comes out as a
    // control byte of its own, and the "c" is text.
    const std::vector<Framed> expected = {
        {Kind::Text, "ab", 0},      {Kind::Control, "\n", 2}, {Kind::Control, "\t", 3},
        {Kind::Control, "\x10", 4}, {Kind::Text, "c", 5},
    };
    // The literal is split before "c" because c is a hex digit and would otherwise be read as part
    // of the \x10 escape.
    EXPECT_EQ(Frame("ab\n\t\x10"
                    "c",
                    1),
              expected);
    // The start of a command that never ends yields nothing yet, its data included.
    EXPECT_EQ(Frame("a" + Bytes({kGs, '(', 'k', 10, 0, 'b', 'c'}), 1), (std::vector<Framed>{{Kind::Text, "a", 0}}));
}

TEST(EscPosParser, UnknownCommandsAreLoggedOncePerKindWithWhereTheyStart)
{
    // ESC ~ comes twice, at bytes 1 and 4, and only the first is expected in the log. Counting on,
    // GS 0xFE starts at 6, ESC 4 with its parameter at 8 and FS z at 11; the last offset is right
    // only if ESC 4 was taken as three bytes.
    const std::string stream = "A" + Bytes({kEsc, '~'}) + "B" + Bytes({kEsc, '~', kGs, 0xFE, kEsc, '4', 1, kFs, 'z'});
    for (const std::size_t step : {std::size_t{1}, std::size_t{100}}) {
        // The log starts empty for each step, and Frame makes a new parser on every call, so what
        // was already reported in one round does not silence the next.
        std::vector<std::string> log;
        Frame(stream, step, &log);
        EXPECT_EQ(log, (std::vector<std::string>{
                           "passed over unknown command ESC 0x7E at byte 1",
                           "passed over unknown command GS 0xFE at byte 6",
                           "passed over ESC 0x34 n (italic of some encoders, no ESC/POS command) at byte 8",
                           "passed over unknown command FS 0x7A at byte 11",
                       }));
    }
}
