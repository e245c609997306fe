/*
 * Translates between the bytes of the printer's user set-up commands and text settings such as
 * "density" = "-2". The caller sends the questions built here, has each answer checked by its
 * parser and gathers the results in a Raw, which ToValues turns into readable values.
 * ChangeCommands goes the other way and builds commands from the difference between two sets of
 * values. It compares text and parses numbers without checking, so wanted values must first have
 * the form CanonicalValue returns. No connection is used here.
 */
#include "UserSettings.h"

#include <algorithm>
#include <charconv>

namespace printer::usersetup {
namespace {

constexpr std::uint8_t kGs = 0x1D;
constexpr char kHeader = 0x37;
constexpr char kModeAnswer = 0x20;
constexpr char kSwitchAnswer = 0x21;
constexpr char kCustomizedAnswer = 0x27;
constexpr char kSerialAnswer = 0x33;
constexpr char kSeparator = 0x1F;

// Where the family keeps the two switches people ask for: memory switch 2, bits 3 and 5. Another
// maker's printer may keep something else there; the raw switches show what any printer holds.
constexpr int kSwitchesSwitch = 2;
constexpr int kAutoCutBit = 3;
constexpr int kBuzzerBit = 5;

// Paper width's customized values: 2 for 58 mm paper, 6 for 80 mm.
constexpr int kWidth58 = 2;
constexpr int kWidth80 = 6;
// These limits check what people type and filter what the printer reports; the refusal texts in
// CanonicalValue repeat them and must change along with them.
constexpr int kLowestDensity = -6;
constexpr int kHighestDensity = 6;
constexpr int kLowestSpeed = 1;
constexpr int kHighestSpeed = 9;
constexpr int kBaudRates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

// Reads a whole decimal number. from_chars takes a minus but no plus, so a leading plus is skipped
// first: "+5" gives 5. Text with anything left over ("58mm"), empty text and a number too big for
// int give nothing.
std::optional<int> Number(std::string_view text)
{
    int value = 0;
    const char *begin = text.data() + (text.starts_with('+') ? 1 : 0);
    const char *end = text.data() + text.size();
    const auto [last, error] = std::from_chars(begin, end, value);
    if (text.empty() || error != std::errc() || last != end)
        return std::nullopt;
    return value;
}

// Frames a command as GS ( E, a two-byte length with the low byte first, the function and its
// parameters. The length counts the function byte too: EnterMode has two parameters, so its length
// is 3 and the bytes are 1D 28 45 03 00 01 49 4E.
Bytes Command(std::uint8_t function, const Bytes &parameters)
{
    const std::size_t length = parameters.size() + 1;
    Bytes bytes;
    bytes.reserve(6 + parameters.size());
    for (const std::uint8_t byte : {kGs, std::uint8_t{'('}, std::uint8_t{'E'}, static_cast<std::uint8_t>(length & 0xFF),
                                    static_cast<std::uint8_t>(length >> 8), function})
        bytes.push_back(byte);
    for (const std::uint8_t byte : parameters)
        bytes.push_back(byte);
    return bytes;
}

// "37 id <a> 1F <digits> 00": the characters after the separator, or nothing.
std::optional<std::string> ItemAnswer(std::string_view answer, char id, int a)
{
    // The item number stands in decimal and the separator closes it, so an answer for item 12 is
    // not taken for item 1.
    const std::string head = std::string{kHeader, id} + std::to_string(a) + kSeparator;
    if (!answer.starts_with(head) || answer.size() < head.size() + 2 || answer.back() != '\0')
        return std::nullopt;
    const std::string_view value = answer.substr(head.size(), answer.size() - head.size() - 1);
    // Six digits hold the longest baud rate, 115200, and keep a later conversion to int from
    // overflowing.
    if (value.size() > 6 || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::string(value);
}

std::size_t SwitchIndex(int bit)
{
    return static_cast<std::size_t>(8 - bit); // the characters run from bit 8 to bit 1
}

std::optional<std::string> OnOff(std::string_view text)
{
    if (text == "on" || text == "1" || text == "yes")
        return "on";
    if (text == "off" || text == "0" || text == "no")
        return "off";
    return std::nullopt;
}

// The length check refuses other spellings of a valid number, such as "msw+1" and "msw01", which
// Number would accept.
std::optional<int> SwitchNumber(std::string_view key)
{
    if (!key.starts_with("msw"))
        return std::nullopt;
    const std::optional<int> number = Number(key.substr(3));
    return number && *number >= 1 && *number <= kMemorySwitches && key.size() == 4 ? number : std::nullopt;
}

std::string Get(const Values &values, const std::string &key)
{
    const auto found = values.find(key);
    return found == values.end() ? std::string() : found->second;
}

} // namespace

const std::vector<std::string> &Keys()
{
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> all{"paper-width", "density", "speed", "code-page", "auto-cut",
                                     "buzzer",      "baud",    "frame", "handshake"};
        for (int number = 1; number <= kMemorySwitches; ++number)
            all.push_back("msw" + std::to_string(number));
        return all;
    }();
    return keys;
}

// Each key checks its own form and goes through refuse otherwise. Numbers are written back from
// their parsed value, so "+2" and "02" both become "2"; without this ChangeCommands would see a
// difference from the printer's "2" where there is none.
std::optional<std::string> CanonicalValue(std::string_view key, std::string_view text, std::string *error)
{
    const auto refuse = [&](const char *allowed) -> std::optional<std::string> {
        if (error)
            *error = std::string(key) + " is " + allowed;
        return std::nullopt;
    };
    const std::optional<int> number = Number(text);
    if (key == "paper-width")
        return number && (*number == 58 || *number == 80) ? std::optional(std::to_string(*number))
                                                          : refuse("58 or 80 (millimetres)");
    if (key == "density")
        return number && *number >= kLowestDensity && *number <= kHighestDensity
                   ? std::optional(std::to_string(*number))
                   : refuse("-6 (lightest) to 6 (darkest), 0 the standard");
    if (key == "speed")
        return number && *number >= kLowestSpeed && *number <= kHighestSpeed ? std::optional(std::to_string(*number))
                                                                             : refuse("1 (slowest) to 9 (fastest)");
    if (key == "code-page")
        return number && *number >= 0 && *number <= 255 ? std::optional(std::to_string(*number))
                                                        : refuse("0 to 255 (the page ESC t selects)");
    if (key == "auto-cut" || key == "buzzer") {
        const auto value = OnOff(text);
        return value ? value : refuse("on or off");
    }
    if (key == "baud")
        return number && std::find(std::begin(kBaudRates), std::end(kBaudRates), *number) != std::end(kBaudRates)
                   ? std::optional(std::to_string(*number))
                   : refuse("1200, 2400, 4800, 9600, 19200, 38400, 57600 or 115200");
    if (key == "frame") {
        std::string frame(text);
        // Lower-case ASCII letters lie 32 above their capitals, so "8n1" becomes "8N1". Only the
        // three parity letters are raised.
        std::transform(frame.begin(), frame.end(), frame.begin(),
                       [](char c) { return c == 'n' || c == 'o' || c == 'e' ? static_cast<char>(c - 32) : c; });
        const bool good = frame.size() == 3 && (frame[0] == '7' || frame[0] == '8') &&
                          (frame[1] == 'N' || frame[1] == 'O' || frame[1] == 'E') && frame[2] == '1';
        return good ? std::optional(frame) : refuse("data bits, parity and stop bits: 8N1, 8E1, 8O1, 7N1, 7E1 or 7O1");
    }
    if (key == "handshake")
        return text == "dtr-dsr" || text == "xon-xoff" ? std::optional(std::string(text))
                                                       : refuse("dtr-dsr or xon-xoff");
    if (SwitchNumber(key)) {
        const bool good =
            text.size() == 8 && std::all_of(text.begin(), text.end(), [](char c) { return c == '0' || c == '1'; });
        return good ? std::optional(std::string(text)) : refuse("eight characters 0 or 1, bit 8 first");
    }
    if (error)
        *error = "\"" + std::string(key) + "\" is not a setting";
    return std::nullopt;
}

Values ToValues(const Raw &raw)
{
    Values values;
    const auto customized = [&](int a) -> std::optional<int> {
        const auto found = raw.customized.find(a);
        return found == raw.customized.end() ? std::nullopt : std::optional(found->second);
    };
    if (const auto width = customized(kPaperWidthValue); width == kWidth58 || width == kWidth80)
        values["paper-width"] = *width == kWidth58 ? "58" : "80";
    if (const auto density = customized(kDensityValue)) {
        // 65530 to 65535 are the lighter steps, -6 to -1.
        const int signedDensity = *density >= 65530 ? *density - 65536 : *density;
        // 65534 has become -2 and is kept; 7 to 65529 are no density step and are dropped.
        if (signedDensity >= kLowestDensity && signedDensity <= kHighestDensity)
            values["density"] = std::to_string(signedDensity);
    }
    if (const auto speed = customized(kSpeedValue); speed && *speed >= kLowestSpeed && *speed <= kHighestSpeed)
        values["speed"] = std::to_string(*speed);
    if (const auto page = customized(kCodePageValue); page && *page >= 0 && *page <= 255)
        values["code-page"] = std::to_string(*page);
    // The indexing below needs eight characters, which MemorySwitchAnswer guarantees. Switch 2
    // shows up three times: "00000100" is kept as msw2, its sixth character, bit 3, gives auto-cut
    // on, and its fourth, bit 5, gives buzzer off.
    for (const auto &[number, bits] : raw.memorySwitches) {
        values["msw" + std::to_string(number)] = bits;
        if (number == kSwitchesSwitch) {
            values["auto-cut"] = bits[SwitchIndex(kAutoCutBit)] == '1' ? "on" : "off";
            values["buzzer"] = bits[SwitchIndex(kBuzzerBit)] == '1' ? "on" : "off";
        }
    }
    const auto serial = [&](int a) {
        const auto found = raw.serial.find(a);
        return found == raw.serial.end() ? std::string() : found->second;
    };
    if (const std::string baud = serial(kBaudCondition); CanonicalValue("baud", baud))
        values["baud"] = baud;
    const std::string parity = serial(kParityCondition);
    const std::string bits = serial(kDataBitsCondition);
    // The frame needs both conditions: data bits 7 and parity 2 give "7E1". With one of them
    // missing or unknown there is no frame.
    if ((parity == "0" || parity == "1" || parity == "2") && (bits == "7" || bits == "8"))
        values["frame"] = bits + (parity == "0" ? "N" : parity == "1" ? "O" : "E") + "1";
    if (const std::string handshake = serial(kHandshakeCondition); handshake == "0" || handshake == "1")
        values["handshake"] = handshake == "0" ? "dtr-dsr" : "xon-xoff";
    return values;
}

// Groups the changes into at most one command for the memory switches and one for the customized
// values, followed by one for each serial condition.
std::vector<Bytes> ChangeCommands(const Values &now, const Values &wanted)
{
    // A key absent from `now` compares as empty and so counts as changed. ChangeSettings passes
    // only keys the printer reported.
    const auto changed = [&](const std::string &key) {
        const auto found = wanted.find(key);
        return found != wanted.end() && found->second != Get(now, key);
    };
    std::vector<Bytes> commands;

    // Memory switches: '2' leaves a bit as it is, so a named switch touches only its own bit.
    Bytes switches;
    for (int number = 1; number <= kMemorySwitches; ++number) {
        const std::string key = "msw" + std::to_string(number);
        // The bits start as the raw value asked for, or as all '2'. A changed named switch is laid
        // over them afterwards and wins for its own bit: auto-cut on alone gives "22222122".
        std::string bits = changed(key) ? wanted.at(key) : std::string(8, '2');
        if (number == kSwitchesSwitch) {
            if (changed("auto-cut"))
                bits[SwitchIndex(kAutoCutBit)] = wanted.at("auto-cut") == "on" ? '1' : '0';
            if (changed("buzzer"))
                bits[SwitchIndex(kBuzzerBit)] = wanted.at("buzzer") == "on" ? '1' : '0';
        }
        if (bits == std::string(8, '2'))
            continue;
        switches.push_back(static_cast<std::uint8_t>(number));
        switches.insert(switches.end(), bits.begin(), bits.end());
    }
    if (!switches.empty())
        commands.push_back(Command(3, switches));

    Bytes customized;
    const auto customize = [&](int a, int value) {
        // Negative values wrap to 16 bits: -2 becomes 0xFFFE and goes out as FE FF, which ToValues
        // turns back from 65534.
        const unsigned word = static_cast<unsigned>(value) & 0xFFFF;
        customized.insert(customized.end(), {static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(word & 0xFF),
                                             static_cast<std::uint8_t>(word >> 8)});
    };
    if (changed("paper-width"))
        customize(kPaperWidthValue, wanted.at("paper-width") == "58" ? kWidth58 : kWidth80);
    if (changed("density"))
        customize(kDensityValue, *Number(wanted.at("density")));
    if (changed("speed"))
        customize(kSpeedValue, *Number(wanted.at("speed")));
    if (changed("code-page"))
        customize(kCodePageValue, *Number(wanted.at("code-page")));
    if (!customized.empty())
        commands.push_back(Command(5, customized));

    // One serial condition a command.
    const auto serial = [&](int a, const std::string &setting) {
        // The setting goes out as its characters: baud 9600 gives the parameters 01 39 36 30 30.
        Bytes parameters{static_cast<std::uint8_t>(a)};
        parameters.insert(parameters.end(), setting.begin(), setting.end());
        commands.push_back(Command(11, parameters));
    };
    if (changed("baud"))
        serial(kBaudCondition, wanted.at("baud"));
    if (changed("frame")) {
        const std::string &frame = wanted.at("frame");
        // Only the part that differs is sent: from 8N1 to 8E1 that is the parity alone. With no
        // old frame both parts go out.
        const std::string old = Get(now, "frame");
        if (old.empty() || old[0] != frame[0])
            serial(kDataBitsCondition, std::string(1, frame[0]));
        if (old.size() < 2 || old[1] != frame[1])
            serial(kParityCondition, frame[1] == 'N' ? "0" : frame[1] == 'O' ? "1" : "2");
    }
    if (changed("handshake"))
        serial(kHandshakeCondition, wanted.at("handshake") == "dtr-dsr" ? "0" : "1");
    return commands;
}

Bytes EnterMode()
{
    return Command(1, {'I', 'N'});
}

Bytes EndMode()
{
    return Command(2, {'O', 'U', 'T'});
}

Bytes AskMemorySwitch(int number)
{
    return Command(4, {static_cast<std::uint8_t>(number)});
}

Bytes AskCustomized(int a)
{
    return Command(6, {static_cast<std::uint8_t>(a)});
}

Bytes AskSerial(int a)
{
    return Command(12, {static_cast<std::uint8_t>(a)});
}

bool IsModeEntered(std::string_view answer)
{
    return answer.size() == 3 && answer[0] == kHeader && answer[1] == kModeAnswer && answer[2] == '\0';
}

std::optional<std::string> MemorySwitchAnswer(std::string_view answer)
{
    // Eleven is the two header bytes, eight bits and the NUL. The answer does not say which switch
    // it is for, so the caller must pair it with the question it just sent.
    if (answer.size() != 11 || answer[0] != kHeader || answer[1] != kSwitchAnswer || answer.back() != '\0')
        return std::nullopt;
    const std::string_view bits = answer.substr(2, 8);
    if (!std::all_of(bits.begin(), bits.end(), [](char c) { return c == '0' || c == '1'; }))
        return std::nullopt;
    return std::string(bits);
}

std::optional<int> CustomizedAnswer(std::string_view answer, int a)
{
    const std::optional<std::string> digits = ItemAnswer(answer, kCustomizedAnswer, a);
    if (!digits)
        return std::nullopt;
    const std::optional<int> value = Number(*digits);
    // Six digits can exceed 16 bits; 65536 and above are refused, as ToValues undoes a 16-bit wrap
    // for the density.
    return value && *value <= 0xFFFF ? value : std::nullopt;
}

std::optional<std::string> SerialAnswer(std::string_view answer, int a)
{
    // The value stays text, because ToValues compares parity, data bits and handshake as
    // characters.
    return ItemAnswer(answer, kSerialAnswer, a);
}

std::optional<SerialLine> SerialLineOf(const Values &values)
{
    const std::string baud = Get(values, "baud");
    const std::string frame = Get(values, "frame");
    if (baud.empty() || frame.size() != 3)
        return std::nullopt;
    // The frame "7E1" gives 7 and 'E'; its last character is left out, since CanonicalValue
    // accepts only one stop bit. The baud text must be a number here, or the dereference has no
    // value to read.
    return SerialLine{*Number(baud), frame[0] - '0', frame[1]};
}

} // namespace printer::usersetup
