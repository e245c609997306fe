/*
 * Reads port descriptions from text and writes them back. ParsePortSpec looks at the prefix alone
 * to choose the USB, TCP or serial reading, and the chosen parser returns either a spec or a
 * sentence that says what was expected. Fields the text leaves out keep the defaults of the spec
 * types. FormatPortSpec writes the full form, with the defaults filled in, in the syntax the
 * parsers read.
 */
#include "PortSpec.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace printer {
namespace {

// The whole text must be a number: "96x", "+5", " 5" and a value too large for int all give
// nothing. A minus sign is accepted, so callers check the range themselves.
std::optional<int> ParseNumber(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

bool IsComName(std::string_view name)
{
    if (name.size() < 4 || name.size() > 6 || name.substr(0, 3) != "COM")
        return false;
    const std::optional<int> number = ParseNumber(name.substr(3));
    // Refusing a leading zero leaves each port one spelling: COM1 is a name, COM01 is not.
    return number && *number >= 1 && *number <= 256 && name[3] != '0';
}

std::optional<Parity> ParityOf(char letter)
{
    switch (letter) {
    case 'N':
        return Parity::None;
    case 'O':
        return Parity::Odd;
    case 'E':
        return Parity::Even;
    case 'M':
        return Parity::Mark;
    case 'S':
        return Parity::Space;
    default:
        return std::nullopt;
    }
}

char LetterOf(Parity parity)
{
    // Indexed by the value of the enumerator, so the letters must stay in the order of Parity.
    constexpr char kLetters[] = {'N', 'O', 'E', 'M', 'S'};
    return kLetters[static_cast<int>(parity)];
}

std::variant<PortSpec, PortSpecError> ParseSerial(std::string_view text)
{
    SerialPortSpec spec;
    const std::size_t colon = text.find(':');
    // Without a colon the position is npos, and substr takes the whole text as the name.
    spec.name = std::string(text.substr(0, colon));
    if (!IsComName(spec.name))
        return PortSpecError{"\"" + spec.name + "\" is not a port: use COM1 to COM256, usb or tcp:HOST[:PORT]"};
    if (colon == std::string_view::npos)
        return spec;

    std::string_view rest = text.substr(colon + 1);
    // Cuts the next field off the front of `rest`. Afterwards `rest` is empty both when there was
    // no comma and when the comma was the last character, which is why the checks below also look
    // at the end of `text`.
    auto nextField = [&rest]() {
        const std::size_t comma = rest.find(',');
        const std::string_view field = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        return field;
    };

    const std::string_view rate = nextField();
    const std::optional<int> baud = ParseNumber(rate);
    if (!baud || *baud < kLowestBaudRate || *baud > kHighestBaudRate)
        return PortSpecError{"\"" + std::string(rate) + "\" is not a baud rate: use " +
                             std::to_string(kLowestBaudRate) + " to " + std::to_string(kHighestBaudRate)};
    spec.baudRate = *baud;
    // "COM1:9600" ends here. "COM1:9600," goes on, and its empty frame is refused below.
    if (rest.empty() && text.back() != ',')
        return spec;

    const std::string_view frame = nextField();
    // The length is checked before the letter is read, since the frame may be empty or shorter
    // than two characters.
    const std::optional<Parity> parity = frame.size() == 3 ? ParityOf(frame[1]) : std::nullopt;
    if (frame.size() != 3 || (frame[0] != '7' && frame[0] != '8') || !parity || (frame[2] != '1' && frame[2] != '2'))
        return PortSpecError{"\"" + std::string(frame) +
                             "\" is not a frame: use data bits 7 or 8, parity N/O/E/M/S and " +
                             "stop bits 1 or 2, as in 8N1"};
    spec.dataBits = frame[0] - '0';
    spec.parity = *parity;
    spec.stopBits = frame[2] - '0';
    if (rest.empty() && text.back() != ',')
        return spec;

    const std::string_view handshake = nextField();
    if (handshake == "none")
        spec.handshake = Handshake::None;
    else if (handshake == "rtscts")
        spec.handshake = Handshake::RtsCts;
    else
        return PortSpecError{"\"" + std::string(handshake) + "\" is not a handshake: use none or rtscts"};
    // An empty `rest` is not enough here: "COM1:9600,8N1,none," leaves nothing over, and only its
    // last comma shows that another field was begun.
    if (!rest.empty() || text.back() == ',')
        return PortSpecError{"too many serial settings: COMn[:BAUD[,FRAME[,HANDSHAKE]]]"};
    return spec;
}

std::variant<PortSpec, PortSpecError> ParseTcp(std::string_view text)
{
    TcpPortSpec spec;
    // A port only after the last colon, and only when the host is not a bare IPv6 address.
    const std::size_t colon = text.rfind(':');
    const bool bracketed = !text.empty() && text.front() == '[';
    std::string_view host = text;
    // In brackets, the last colon starts a port only right after the "]": "[::1]:9100" has one,
    // "[::1]" has none. Without brackets it must be the only colon, so "fe80::1" is a host as a
    // whole. A bracketed text starts with "[", so a colon found in it is never at 0 and colon - 1
    // stays in range.
    if (colon != std::string_view::npos && (bracketed ? text[colon - 1] == ']' : text.find(':') == colon)) {
        host = text.substr(0, colon);
        const std::optional<int> port = ParseNumber(text.substr(colon + 1));
        if (!port || *port < 1 || *port > 65535)
            return PortSpecError{"\"" + std::string(text.substr(colon + 1)) + "\" is not a TCP port: use 1 to 65535"};
        spec.port = static_cast<std::uint16_t>(*port);
    }
    // The brackets are not part of the host: "[::1]" is kept as "::1". An empty pair stays as it
    // is and is refused by the loop below.
    if (bracketed && host.size() > 2 && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    if (host.empty())
        return PortSpecError{"tcp: needs a host, as in tcp:192.168.0.20 or tcp:printer.local:9100"};
    for (char c : host) {
        // The cast matters where char is signed: bytes above 0x7F would be negative there and be
        // refused as if they were control characters.
        if (static_cast<unsigned char>(c) <= ' ' || c == '/' || c == '[' || c == ']')
            return PortSpecError{"\"" + std::string(host) + "\" is not a host name or address"};
    }
    spec.host = std::string(host);
    return spec;
}

} // namespace

std::variant<PortSpec, PortSpecError> ParsePortSpec(std::string_view text)
{
    if (text == "usb")
        return UsbPortSpec{};
    if (text.substr(0, 4) == "usb:") {
        // The model as the device ID writes it: printable, and no field separator.
        const std::string_view model = text.substr(4);
        const bool printable = std::all_of(model.begin(), model.end(), [](char c) {
            return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F && c != ';';
        });
        // "usb:" with nothing after it is an error; plain "usb" is the way to ask for no
        // particular model.
        if (model.empty() || !printable)
            return PortSpecError{"\"" + std::string(model) + "\" is not a USB model name"};
        return UsbPortSpec{std::string(model)};
    }
    if (text.substr(0, 4) == "tcp:")
        return ParseTcp(text.substr(4));
    // Only the prefix is looked at here, so "COMX" gets the serial parser's message about COM1 to
    // COM256.
    if (text.substr(0, 3) == "COM")
        return ParseSerial(text);
    return PortSpecError{"\"" + std::string(text) + "\" is not a port: use COMn[:BAUD[,FRAME[,HANDSHAKE]]], usb or " +
                         "tcp:HOST[:PORT]"};
}

std::string FormatPortSpec(const PortSpec &spec)
{
    if (const auto *serial = std::get_if<SerialPortSpec>(&spec)) {
        // In the order of Handshake, whose value is the index, and spelled as ParseSerial reads
        // them.
        constexpr const char *kHandshakes[] = {"none", "rtscts"};
        // COM3 at 9600 baud with 8 data bits, no parity, 1 stop bit and no handshake gives
        // "COM3:9600,8N1,none".
        return serial->name + ":" + std::to_string(serial->baudRate) + "," + std::to_string(serial->dataBits) +
               LetterOf(serial->parity) + std::to_string(serial->stopBits) + "," +
               kHandshakes[static_cast<int>(serial->handshake)];
    }
    if (const auto *tcp = std::get_if<TcpPortSpec>(&spec)) {
        // A colon in the host means an IPv6 address. It needs its brackets back, or ParseTcp would
        // take "::1:9100" as a host without a port.
        const bool ipv6 = tcp->host.find(':') != std::string::npos;
        return "tcp:" + (ipv6 ? "[" + tcp->host + "]" : tcp->host) + ":" + std::to_string(tcp->port);
    }
    const auto &usb = std::get<UsbPortSpec>(spec);
    return usb.model.empty() ? "usb" : "usb:" + usb.model;
}

} // namespace printer
