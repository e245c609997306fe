#pragma once
// The settings a printer keeps across power cycles (GS ( E user set-up): what they are, how people
// write them ("paper-width=58"), and the bytes of the commands that read and change them.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace printer::usersetup {

using Bytes = std::vector<std::uint8_t>;

// Every value by the key people use for it; a printer that does not report one (no serial
// interface, no such customized value) leaves it out.
using Values = std::map<std::string, std::string, std::less<>>;

// The keys in the order they are shown: the named values, then the raw memory switches
// "msw1" to "msw8" (eight 0/1 characters, bit 8 first, as the printer reports them).
const std::vector<std::string> &Keys();
inline constexpr int kMemorySwitches = 8;

// `text` for `key` in its canonical form ("58", "-2", "on", "8N1"), or nothing and `error` says
// which values the key allows.
std::optional<std::string> CanonicalValue(std::string_view key, std::string_view text, std::string *error = nullptr);

// What the printer holds, as read back: memory switches by number, customized values by their
// number, serial conditions by their number, each as the printer sent it.
struct Raw {
    std::map<int, std::string> memorySwitches; // "01000000", bit 8 first
    std::map<int, int> customized;             // a -> nL + nH * 256
    std::map<int, std::string> serial;         // a -> the setting's characters
};

// The values people see, from what the printer holds; a value it holds but no printer of the
// family uses is left out.
Values ToValues(const Raw &raw);

// The commands that make the printer hold `wanted` where `now` (read just before) differs; keys
// that are equal or missing send nothing. Auto-cut and buzzer change only their bit of their memory
// switch, and are folded into that switch's raw value when both are asked for.
std::vector<Bytes> ChangeCommands(const Values &now, const Values &wanted);

// The questions, and what they are answered with.
Bytes EnterMode();                 // function 1; answered with 37 20 00
Bytes EndMode();                   // function 2: the printer restarts, answering nothing
Bytes AskMemorySwitch(int number); // function 4; 37 21 then 8 characters 0/1 then NUL
Bytes AskCustomized(int a);        // function 6; 37 27 a 1F value NUL, both in decimal
Bytes AskSerial(int a);            // function 12; 37 33 a 1F value NUL

// The customized values and serial conditions asked for, and which memory switch bit holds what.
inline constexpr int kPaperWidthValue = 3;
inline constexpr int kDensityValue = 5;
inline constexpr int kSpeedValue = 6;
inline constexpr int kCodePageValue = 7;
inline constexpr std::array<int, 4> kCustomizedAsked{kPaperWidthValue, kDensityValue, kSpeedValue, kCodePageValue};
inline constexpr int kBaudCondition = 1;
inline constexpr int kParityCondition = 2;
inline constexpr int kHandshakeCondition = 3;
inline constexpr int kDataBitsCondition = 4;

// Answers, from their header on; nothing when `answer` is not one (of the right item).
bool IsModeEntered(std::string_view answer);
std::optional<std::string> MemorySwitchAnswer(std::string_view answer);
std::optional<int> CustomizedAnswer(std::string_view answer, int a);
std::optional<std::string> SerialAnswer(std::string_view answer, int a);

// The serial line the printer listens at from its values ("baud", "frame"): baud rate, data bits
// and parity ('N', 'O', 'E'); nothing when it does not report them.
struct SerialLine {
    int baud = 9600;
    int dataBits = 8;
    char parity = 'N';
};
std::optional<SerialLine> SerialLineOf(const Values &values);

} // namespace printer::usersetup
