/*
 * Turns GS ( E command bytes into changes to one settings record, m_held, or into answer bytes
 * read from it. Command dispatches on the function byte; functions other than 1 and 12 work only
 * after function 1 has opened the setting mode. The setters pass what they receive through the
 * range checks that UseStateFile also applies to file lines, then call Save, which does nothing
 * until a path is set. Leaving the mode raises a flag that TakeRestart hands over.
 */
#include "UserSetupMemory.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>

namespace printersim {
namespace {

constexpr char kHeader = 0x37;
constexpr char kSeparator = 0x1F;

unsigned Byte(std::string_view in, std::size_t at)
{
    // char may be signed: without this cast a byte such as 0xFE would turn into a huge unsigned
    // number instead of 254.
    return static_cast<unsigned char>(in[at]);
}

bool Digits(std::string_view text)
{
    // Empty text is refused, as std::stoi would throw on it; callers also limit the length, so the
    // number cannot overflow an int.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// What each customized value takes; anything else is not stored.
bool CustomizedInRange(int a, int value)
{
    switch (a) {
    case 3: // paper width: 58 or 80 mm
        return value == 2 || value == 6;
    case 5: // density: the lighter steps wrap round below 0
        return value <= 6 || (value >= 65530 && value <= 65535);
    case 6: // speed
        return value >= 1 && value <= 9;
    case 7: // the code page at power on
        return value <= 255;
    default:
        return false;
    }
}

bool SerialInRange(int a, std::string_view value)
{
    static constexpr std::string_view kBauds[] = {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
    switch (a) {
    case 1:
        return std::find(std::begin(kBauds), std::end(kBauds), value) != std::end(kBauds);
    case 2:
        return value == "0" || value == "1" || value == "2";
    case 3:
        return value == "0" || value == "1";
    case 4:
        return value == "7" || value == "8";
    default:
        return false;
    }
}

} // namespace

UserSetupMemory::Held UserSetupMemory::Factory(int paperMm)
{
    Held held;
    held.switches.fill("00000000");
    // Each key the range checks accept gets a value here and nothing erases one, so the at() calls
    // in the getters find theirs. Any width but 58 counts as 80 mm.
    held.customized = {{3, paperMm == 58 ? 2 : 6}, {5, 0}, {6, 5}, {7, 0}};
    held.serial = {{1, "9600"}, {2, "0"}, {3, "0"}, {4, "8"}};
    return held;
}

bool UserSetupMemory::UseStateFile(const std::string &path, std::string &error)
{
    m_path = path;
    std::ifstream in(path);
    if (!in) {
        // Save reports nothing, so opening the file again is what shows whether it was written.
        Save();
        if (!std::ifstream(path)) {
            error = "cannot write the state file " + path;
            return false;
        }
        return true;
    }
    // Lines are applied to a copy, so a bad line leaves m_held as it was. Settings the file does
    // not mention keep their present values, and a repeated key takes its last value.
    Held held = m_held;
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t equals = line.find('=');
        if (line.empty() || line[0] == '#')
            continue;
        const std::string key = line.substr(0, equals == std::string::npos ? line.size() : equals);
        const std::string value = equals == std::string::npos ? std::string() : line.substr(equals + 1);
        // Gives -1 when the rest of the key is no number or has four or more digits; -1 is outside
        // each range, so the line is refused.
        const auto number = [&](std::string_view prefix) {
            const std::string rest = key.substr(prefix.size());
            return Digits(rest) && rest.size() < 4 ? std::stoi(rest) : -1;
        };
        bool good = false;
        if (key.starts_with("msw")) {
            const int n = number("msw");
            good = n >= 1 && n <= 8 && value.size() == 8 &&
                   std::all_of(value.begin(), value.end(), [](char c) { return c == '0' || c == '1'; });
            if (good)
                held.switches[static_cast<std::size_t>(n - 1)] = value;
        } else if (key.starts_with("value")) {
            const int a = number("value");
            // The order matters: std::stoi runs only on one to five digits.
            good = Digits(value) && value.size() <= 5 && CustomizedInRange(a, std::stoi(value));
            if (good)
                held.customized[a] = std::stoi(value);
        } else if (key.starts_with("serial")) {
            const int a = number("serial");
            good = SerialInRange(a, value);
            if (good)
                held.serial[a] = value;
        }
        if (!good) {
            error = path + ": \"" + line + "\" is not a setting this printer keeps";
            return false;
        }
    }
    m_held = held;
    return true;
}

void UserSetupMemory::Save()
{
    if (m_path.empty())
        return;
    std::ostringstream text;
    text << "# printer-sim: the settings the printer keeps\n";
    for (std::size_t i = 0; i < m_held.switches.size(); ++i)
        text << "msw" << i + 1 << '=' << m_held.switches[i] << '\n';
    for (const auto &[a, value] : m_held.customized)
        text << "value" << a << '=' << value << '\n';
    for (const auto &[a, value] : m_held.serial)
        text << "serial" << a << '=' << value << '\n';
    // Renamed over the old file, so a reader never sees half of one.
    const std::string part = m_path + ".part";
    {
        // The inner block closes the stream before the rename. When the write fails, the function
        // returns early and the old file stays in place.
        std::ofstream out(part, std::ios::trunc);
        out << text.str();
        if (!out.flush())
            return;
    }
    std::rename(part.c_str(), m_path.c_str());
}

std::string UserSetupMemory::Command(std::string_view command)
{
    // GS ( E pL pH fn ...
    if (command.size() < 6)
        return {};
    // Bytes 0 to 4 are GS ( E pL pH, so fn is byte 5 and its parameters start at byte 6.
    const int function = static_cast<int>(Byte(command, 5));
    const std::string_view p = command.substr(6);
    if (function == 1) {
        if (p != "IN")
            return {};
        m_inMode = true;
        // The braces build the string from single characters, so the closing NUL is part of the
        // answer.
        return std::string{kHeader, 0x20, '\0'};
    }
    // Stands before the mode check, so the serial settings can be read at any time, while
    // functions 4 and 6 need the mode.
    if (function == 12 && p.size() == 1)
        return Answer(function, static_cast<int>(Byte(p, 0)));
    if (!m_inMode)
        return {};
    switch (function) {
    case 2:
        if (p == "OUT") {
            m_inMode = false;
            m_restart = true;
        }
        return {};
    case 3:
        SetSwitches(p);
        return {};
    case 4:
    case 6:
        return p.size() == 1 ? Answer(function, static_cast<int>(Byte(p, 0))) : std::string();
    case 5:
        SetCustomized(p);
        return {};
    case 11:
        SetSerial(p);
        return {};
    default:
        return {};
    }
}

bool UserSetupMemory::TakeRestart()
{
    // Reading the flag clears it, so one exit from the mode gives one restart.
    return std::exchange(m_restart, false);
}

void UserSetupMemory::SetSwitches(std::string_view p)
{
    // Parameters come in groups of nine bytes: the switch number, then eight characters. An
    // incomplete group voids the whole command, while a group with bad content is skipped and the
    // others still apply.
    if (m_locked || p.empty() || p.size() % 9 != 0)
        return;
    for (std::size_t at = 0; at < p.size(); at += 9) {
        const unsigned n = Byte(p, at);
        const std::string_view bits = p.substr(at + 1, 8);
        if (n < 1 || n > 8 || !std::all_of(bits.begin(), bits.end(), [](char c) { return c >= '0' && c <= '2'; }))
            continue;
        std::string &held = m_held.switches[n - 1];
        for (std::size_t i = 0; i < 8; ++i)
            if (bits[i] != '2')
                held[i] = bits[i];
    }
    Save();
}

void UserSetupMemory::SetCustomized(std::string_view p)
{
    if (m_locked || p.empty() || p.size() % 3 != 0)
        return;
    for (std::size_t at = 0; at < p.size(); at += 3) {
        const int a = static_cast<int>(Byte(p, at));
        // Low byte first: 5, 0xFE, 0xFF stores 254 + 256 * 255 = 65534 under 5, which Density
        // reads as -2.
        const int value = static_cast<int>(Byte(p, at + 1) + 256 * Byte(p, at + 2));
        if (CustomizedInRange(a, value))
            m_held.customized[a] = value;
    }
    Save();
}

void UserSetupMemory::SetSerial(std::string_view p)
{
    if (m_locked || p.size() < 2)
        return;
    // One setting per command: the first byte picks it, and all the characters after it are the
    // value.
    const int a = static_cast<int>(Byte(p, 0));
    if (SerialInRange(a, p.substr(1)))
        m_held.serial[a] = std::string(p.substr(1));
    Save();
}

std::string UserSetupMemory::Answer(int function, int a) const
{
    if (function == 4) {
        if (a < 1 || a > 8)
            return {};
        return std::string{kHeader, 0x21} + m_held.switches[static_cast<std::size_t>(a - 1)] + '\0';
    }
    if (function == 6) {
        const auto found = m_held.customized.find(a);
        if (found == m_held.customized.end())
            return {};
        // The stored number goes out unconverted, so density -2 is answered as 0x37 0x27 "5" 0x1F
        // "65534" NUL.
        return std::string{kHeader, 0x27} + std::to_string(a) + kSeparator + std::to_string(found->second) + '\0';
    }
    // Reached for function 12, the only other one Command passes on.
    const auto found = m_held.serial.find(a);
    if (found == m_held.serial.end())
        return {};
    return std::string{kHeader, 0x33} + std::to_string(a) + kSeparator + found->second + '\0';
}

int UserSetupMemory::PaperMm() const
{
    return m_held.customized.at(3) == 2 ? 58 : 80;
}

int UserSetupMemory::Density() const
{
    const int value = m_held.customized.at(5);
    // Undoes the 16-bit wrap: 65530 becomes -6 and 65535 becomes -1, while 0 to 6 pass unchanged.
    return value >= 65530 ? value - 65536 : value;
}

int UserSetupMemory::CodePage() const
{
    return m_held.customized.at(7);
}

} // namespace printersim
