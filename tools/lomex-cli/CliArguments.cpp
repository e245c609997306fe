/*
 * Turns the command line into one Command value: a search request, a set request, a text to print,
 * or a usage error. ParseArguments chooses by the first word and hands the rest to ParseSearch or
 * ParseSet. These look for a help flag first, then register a setter for each option with an
 * OptionReader and let it walk the arguments. The setters write through references into the
 * request and a few locals, which must therefore outlive the reading. The first error ends the
 * reading and comes back as a sentence that names the command.
 */
#include "CliArguments.h"

#include "ChangeFields.h"
#include "SettingsText.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

#ifndef LOMEX_CLI_VERSION
// Must be a string literal when the build defines it, because ParseArguments joins it to its
// neighbours by literal concatenation.
#define LOMEX_CLI_VERSION "unknown"
#endif

namespace lomex::cli {
namespace {

constexpr std::string_view kUsage =
    "usage:\n"
    "  lomex-cli search [--json] [--mac XX:XX:XX:XX:XX:XX] [NETWORK OPTIONS]\n"
    "  lomex-cli set --mac XX:XX:XX:XX:XX:XX [--ip A.B.C.D] [--subnet A.B.C.D] [--gateway A.B.C.D]\n"
    "                [--port N] [--dhcp | --no-dhcp] [--yes] [--force] [--wait S] [--json] [NETWORK OPTIONS]\n"
    "  lomex-cli --help | --version\n"
    "NETWORK OPTIONS: [--interface NAME] [--timeout S] [--retries N]\n";

// The defaults are only named here. The parser writes a field when its option is given and applies
// no default itself, so this text has to be kept in step by hand.
constexpr std::string_view kNetworkHelp =
    "  --interface NAME  search and change on that interface's networks only\n"
    "  --timeout S       a search ends at the latest S seconds after it started (default 10)\n"
    "  --retries N       search requests per search (default 5) and set requests per change\n"
    "                    (default 3), 1 to 10\n";

constexpr std::string_view kSearchHelp =
    "usage: lomex-cli search [--json] [--mac XX:XX:XX:XX:XX:XX] [NETWORK OPTIONS]\n"
    "Finds the printers of the family, over USB when one is attached, else on the network\n"
    "(UDP broadcast, port 2918). Prints one line per printer, tab-separated:\n"
    "IP, port, subnet mask, gateway, MAC address, DHCP (on/off), the address it answered from.\n"
    "Each printer is listed once (by its MAC, with its latest answer); datagrams that are not a\n"
    "printer's reply are skipped. The search ends 1 s after the last reply.\n"
    "  --json   an object: {\"schema\": 1, \"truncated\": false, \"skipped\": N, \"printers\": [...]}\n"
    "           with the keys ip, dhcp, port, subnet, gateway, mac, sender for each printer\n"
    "  --mac M  list only the printer with that MAC address\n";

constexpr std::string_view kSearchExit =
    "Exit status: 0 when the search ran (an empty list included), 1 when it could not\n"
    "(port 2918 taken, no network interface, USB printer unusable), 2 on wrong usage.\n";

constexpr std::string_view kSetHelp =
    "usage: lomex-cli set --mac XX:XX:XX:XX:XX:XX [--ip A.B.C.D] [--subnet A.B.C.D] [--gateway A.B.C.D]\n"
    "                     [--port N] [--dhcp | --no-dhcp] [--yes] [--force] [--wait S] [--json]\n"
    "                     [NETWORK OPTIONS]\n"
    "Changes the network settings of the printer with that MAC address, over USB when one is\n"
    "attached, else as a broadcast set request followed by a commit. Give only what changes: the\n"
    "other fields come from the printer's current answer. A new --ip means a fixed address unless\n"
    "--dhcp is given. Over the network the change counts as done only when the printer answers\n"
    "with the new settings (it restarts first).\n"
    "  --port N   1024 to 65534\n"
    "  --dhcp     the printer takes its address from DHCP (--no-dhcp: a fixed address)\n"
    "  --yes      answer the confirmation question with Yes (needed without a terminal)\n"
    "  --force    send settings that look unreachable, and change even when another printer has\n"
    "             the MAC or the new address (these warnings are not covered by --yes)\n"
    "  --wait S   how long to wait for the printer to confirm (default 15)\n"
    "  --json     print the outcome as an object with \"schema\": 1\n";

constexpr std::string_view kSetExit =
    "Exit status: 0 when the printer confirmed the change (over USB: when it was written), 1 when it\n"
    "did not or the change could not be made (the sentence says what is known), 2 on wrong usage\n"
    "or settings that would leave the printer unreachable.\n";

// The help text and the error sentence for --retries spell this number out; change all three
// together.
constexpr int kMaxRetries = 10;

bool IsHelp(std::string_view argument)
{
    return argument == "--help" || argument == "-h";
}

UsageError Wrong(std::string message)
{
    return UsageError{std::move(message)};
}

// A positive number of seconds, with decimals if wanted ("1.5"), at most a day.
std::optional<std::chrono::milliseconds> ParseSeconds(std::string_view text)
{
    double value = 0;
    const char *end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    // The pointer check refuses trailing text such as "5s". The isfinite check is needed because
    // from_chars accepts "inf" and "nan", and a NaN would pass both range comparisons.
    if (text.empty() || error != std::errc{} || ptr != end || !std::isfinite(value) || value <= 0 || value > 86400) {
        return std::nullopt;
    }
    // Rounded, not cut off: a decimal such as 1.001 has no exact binary form, and its product may
    // land just under the whole millisecond.
    return std::chrono::milliseconds(static_cast<long long>(std::llround(value * 1000)));
}

// Takes the whole text or nothing: "12x", "+5" and a number too large for int give nothing. "-5"
// is a valid result, so callers check the range themselves.
std::optional<int> ParseWhole(std::string_view text)
{
    int value = 0;
    const char *end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || ptr != end) {
        return std::nullopt;
    }
    return value;
}

// Reads "--name value" and "--name=value" pairs and plain flags; each option once.
class OptionReader {
public:
    using ValueSetter = std::function<std::optional<std::string>(std::string_view value)>; // an error or nothing
    using FlagSetter = std::function<void()>;

    void Value(std::string_view name, ValueSetter setter) { m_values.emplace(name, std::move(setter)); }
    void Flag(std::string_view name, FlagSetter setter) { m_flags.emplace(name, std::move(setter)); }

    // Returns the first error, or nothing when all arguments were taken. Setters run as their
    // option is met, so after an error the earlier ones have already written their values; the
    // callers then drop the request.
    std::optional<std::string> Read(std::string_view command, std::span<const std::string_view> arguments)
    {
        const std::string prefix = std::string(command) + ": ";
        std::map<std::string, bool> seen;
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            std::string_view argument = arguments[i];
            std::optional<std::string_view> inlineValue;
            // Splits at the first '=', so a value may contain further ones. A word without the
            // leading "--" is left whole.
            if (const std::size_t equals = argument.find('='); argument.starts_with("--") && equals != argument.npos) {
                inlineValue = argument.substr(equals + 1);
                argument = argument.substr(0, equals);
            }
            const std::string name(argument);
            // The lookup adds the name as not yet seen. Since the value is already split off,
            // "--port 9100 --port=9200" counts as the same option twice.
            if (seen[name]) {
                return prefix + name + " given twice";
            }
            seen[name] = true;
            // A flag with a value, such as "--json=1", is not taken here. It falls through to the
            // value options, is not found there either, and is reported as unknown.
            if (const auto flag = m_flags.find(name); flag != m_flags.end() && !inlineValue) {
                flag->second();
                continue;
            }
            const auto value = m_values.find(name);
            if (value == m_values.end()) {
                return prefix + "unknown argument '" + std::string(arguments[i]) + "'";
            }
            std::string_view text;
            if (inlineValue) {
                text = *inlineValue;
            } else if (i + 1 < arguments.size()) {
                // The next argument is taken whatever it looks like, and the loop then skips it.
                // In "--port --json" the setter for --port gets "--json" and refuses it.
                text = arguments[++i];
            } else {
                return prefix + name + " needs a value";
            }
            if (std::optional<std::string> error = value->second(text)) {
                // The setter supplies only the end of the sentence, as in: set: --port '80' is out
                // of range: the port must be 1024 to 65534.
                return prefix + name + " '" + std::string(text) + "' " + *error;
            }
        }
        return std::nullopt;
    }

private:
    std::map<std::string, ValueSetter, std::less<>> m_values;
    std::map<std::string, FlagSetter, std::less<>> m_flags;
};

// Shared by both commands. The setters keep a reference to network, so it must still exist when
// Read runs.
void AddNetworkOptions(OptionReader &reader, NetworkOptions &network)
{
    reader.Value("--interface", [&network](std::string_view value) -> std::optional<std::string> {
        // Tests the form only; whether such an interface exists is not asked here.
        if (value.empty() || value.size() > 15 || value.find_first_of("/ \t") != value.npos) {
            return "is not an interface name";
        }
        network.interfaceName = std::string(value);
        return std::nullopt;
    });
    reader.Value("--timeout", [&network](std::string_view value) -> std::optional<std::string> {
        // A bad value leaves the field empty, and the same empty state then selects the error.
        network.timeout = ParseSeconds(value);
        return network.timeout ? std::nullopt : std::optional<std::string>("is not a number of seconds above 0");
    });
    reader.Value("--retries", [&network](std::string_view value) -> std::optional<std::string> {
        const std::optional<int> retries = ParseWhole(value);
        if (!retries || *retries < 1 || *retries > kMaxRetries) {
            return "is not a whole number from 1 to 10";
        }
        network.retries = retries;
        return std::nullopt;
    });
}

// The returned setter holds a reference to the caller's optional, which must outlive it. A refused
// value leaves that optional empty.
OptionReader::ValueSetter MacSetter(std::optional<MacBytes> &mac)
{
    return [&mac](std::string_view value) -> std::optional<std::string> {
        mac = ParseStrictMac(value);
        return mac ? std::nullopt : std::optional<std::string>("is not six pairs of hexadecimal digits joined by ':'");
    };
}

OptionReader::ValueSetter AddressSetter(std::optional<Ipv4Bytes> &address)
{
    return [&address](std::string_view value) -> std::optional<std::string> {
        address = ParseStrictAddress(value);
        return address ? std::nullopt
                       : std::optional<std::string>("is not four numbers 0..255 joined by '.' (no leading zeros)");
    };
}

Command ParseSearch(std::span<const std::string_view> arguments)
{
    // Help is looked for before any option is read, so it wins over every mistake on the line:
    // "search --bogus --help" prints the help.
    for (const std::string_view argument : arguments) {
        if (IsHelp(argument)) {
            return HelpRequest{std::string(kSearchHelp) + std::string(kNetworkHelp) + std::string(kSearchExit)};
        }
    }
    SearchRequest request;
    OptionReader reader;
    reader.Flag("--json", [&request] { request.json = true; });
    reader.Value("--mac", MacSetter(request.mac));
    AddNetworkOptions(reader, request.network);
    if (std::optional<std::string> error = reader.Read("search", arguments)) {
        return Wrong(std::move(*error));
    }
    return request;
}

Command ParseSet(std::span<const std::string_view> arguments)
{
    for (const std::string_view argument : arguments) {
        if (IsHelp(argument)) {
            return HelpRequest{std::string(kSetHelp) + std::string(kNetworkHelp) + std::string(kSetExit)};
        }
    }
    SetRequest request;
    // Kept outside the request so that a --mac never given can be told apart from a given one; it
    // is copied in once the checks have passed.
    std::optional<MacBytes> mac;
    // Two flags instead of one, because three things must be told apart: both given, which is an
    // error, one given, and neither, which may leave the choice to --ip.
    bool dhcpOn = false;
    bool dhcpOff = false;
    OptionReader reader;
    reader.Value("--mac", MacSetter(mac));
    reader.Value("--ip", AddressSetter(request.ip));
    reader.Value("--subnet", AddressSetter(request.subnet));
    reader.Value("--gateway", AddressSetter(request.gateway));
    reader.Value("--port", [&request](std::string_view value) -> std::optional<std::string> {
        const std::optional<int> port = ParseWhole(value);
        if (!port) {
            return "is not a whole number";
        }
        // The range is checked before the cast to 16 bits, which would otherwise turn 70000 into
        // 4464, a port that looks valid.
        if (!IsPortInRange(*port)) {
            return "is out of range: the port must be 1024 to 65534";
        }
        request.port = static_cast<std::uint16_t>(*port);
        return std::nullopt;
    });
    reader.Value("--wait", [&request](std::string_view value) -> std::optional<std::string> {
        request.wait = ParseSeconds(value);
        return request.wait ? std::nullopt : std::optional<std::string>("is not a number of seconds above 0");
    });
    reader.Flag("--dhcp", [&dhcpOn] { dhcpOn = true; });
    reader.Flag("--no-dhcp", [&dhcpOff] { dhcpOff = true; });
    reader.Flag("--yes", [&request] { request.yes = true; });
    reader.Flag("--force", [&request] { request.force = true; });
    reader.Flag("--json", [&request] { request.json = true; });
    AddNetworkOptions(reader, request.network);
    if (std::optional<std::string> error = reader.Read("set", arguments)) {
        return Wrong(std::move(*error));
    }
    // These checks concern options in combination, so they wait until everything has been read and
    // the order on the command line does not matter.
    if (!mac) {
        return Wrong("set: --mac is missing: it names the printer to change");
    }
    if (dhcpOn && dhcpOff) {
        return Wrong("set: --dhcp and --no-dhcp contradict each other");
    }
    // --yes, --force, --wait and --json do not count as changes; a line with only these and --mac
    // is refused.
    if (!request.ip && !request.subnet && !request.gateway && !request.port && !dhcpOn && !dhcpOff) {
        return Wrong("set: nothing to change: give --ip, --subnet, --gateway, --port, --dhcp or --no-dhcp");
    }
    request.mac = *mac;
    // An explicit choice wins, so --ip with --dhcp turns DHCP on. With --port alone neither branch
    // runs and the field is not touched.
    if (dhcpOn || dhcpOff) {
        request.dhcp = dhcpOn;
    } else if (request.ip) {
        request.dhcp = false; // a new address given by hand is a fixed one
    }
    return request;
}

} // namespace

// Expects the arguments without the program's name: the first element is taken as the command.
Command ParseArguments(std::span<const std::string_view> arguments)
{
    if (arguments.empty()) {
        return Wrong("a command is missing: search or set");
    }
    const std::string_view command = arguments.front();
    const auto rest = arguments.subspan(1);
    // Help and version are answered from the first word alone; whatever follows them is not read.
    if (IsHelp(command)) {
        return HelpRequest{std::string(kUsage)};
    }
    if (command == "--version") {
        // The version travels as a HelpRequest because it too is just a text to print.
        return HelpRequest{"lomex-cli " LOMEX_CLI_VERSION "\n"};
    }
    if (command == "search") {
        return ParseSearch(rest);
    }
    if (command == "set") {
        return ParseSet(rest);
    }
    return Wrong("unknown command '" + std::string(command) + "'");
}

std::string_view UsageText()
{
    return kUsage;
}

} // namespace lomex::cli
