/*
 * Turns the command line into the simulator's options, or into a help request, a version request
 * or one error message. A table maps each option that takes a value to a setter, which checks the
 * text and writes it to a local options object. Checks that need the whole command line, such as
 * required options and the range covered by the count, run after the loop. The options reach the
 * result only at the very end, so every earlier return leaves them out.
 */
#include "SimOptions.h"

#include "SettingsText.h"

#include <charconv>
#include <cstddef>
#include <functional>
#include <map>
#include <type_traits>

namespace printersim {
namespace {

// A --count group may not run past the last address or MAC.
constexpr unsigned long kMaxCount = 1024;

std::uint64_t ToNumber(const auto &bytes)
{
    std::uint64_t value = 0;
    for (std::uint8_t b : bytes)
        value = (value << 8) | b;
    return value;
}

} // namespace

std::optional<unsigned long> ParseStrictNumber(std::string_view text, unsigned long max)
{
    unsigned long value = 0;
    const char *end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars takes no leading space or sign and reports overflow in ec. It stops quietly at
    // the first character that is not a digit, so ptr must have reached the end: "12x" is refused,
    // while "007" gives 7. Zero passes, so a caller that needs at least 1 checks that itself.
    if (text.empty() || ec != std::errc{} || ptr != end || value > max)
        return std::nullopt;
    return value;
}

std::string UsageText()
{
    return "usage: printer-sim --ip A.B.C.D --subnet A.B.C.D --gateway A.B.C.D --mac XX:XX:XX:XX:XX:XX\n"
           "                   --port N [--dhcp] [--count N] [--delay-ms MS] [--oversize-first]\n"
           "                   [--listen-port N] [--reply-port N] [--ignore-commit] [--silent-set]\n"
           "                   [--restart-ms MS] [--reply-repeat N]\n"
           "\n"
           "A simulated printer on the discovery port. It answers a search request, answers a\n"
           "set request naming its MAC, applies the settings on the matching commit and ignores\n"
           "everything else. Every answer goes only to the sender of the request, at the reply\n"
           "port. One line per event on standard output.\n"
           "\n"
           "  --count N         N printers in one process; printer i adds i to the IP and the MAC\n"
           "                    and answers from its own IP, which must be an address of this host\n"
           "  --delay-ms MS     wait before answering\n"
           "  --oversize-first  send a datagram longer than 35 bytes ahead of each search reply\n"
           "  --listen-port N   port to listen on (default 2918; 0 picks a free one)\n"
           "  --reply-port N    requester's port that answers go to (default 2918)\n"
           "  --ignore-commit   answer set requests but never apply a commit\n"
           "  --silent-set      take a set request without answering it; still apply its commit\n"
           "  --restart-ms MS   after applying a commit, the printer answers nothing for MS\n"
           "  --reply-repeat N  send each search reply N times (1..10, default 1)\n"
           "\n"
           "printer-sim escpos --help: the simulated ESC/POS printer.\n"
           "printer-sim make-firmware --help: a firmware file for that printer to take.\n"
           "printer-sim --version: the program's version.\n";
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string_view> &args)
{
    ParsedCommandLine result;
    SimOptions options;
    // Returns a copy of the result with the message set, so a caller can fail in one return
    // statement.
    auto fail = [&result](std::string message) {
        result.error = std::move(message);
        return result;
    };

    using Setter = std::function<bool(std::string_view)>;
    // Makes a setter for one address field. The setter keeps a reference to the field, not to the
    // parameter, so it stays valid after this call but must not outlive the options. Text that
    // does not parse leaves the field as it was.
    auto address = [](lomex::Ipv4Bytes &target) -> Setter {
        return [&target](std::string_view v) {
            const auto parsed = lomex::ParseStrictAddress(v);
            if (parsed)
                target = *parsed;
            return parsed.has_value();
        };
    };
    // As for addresses, but for a number of any integer type. The max must fit the target's type,
    // since the cast would otherwise cut off high bits without an error.
    auto number = [](auto &target, unsigned long max) -> Setter {
        return [&target, max](std::string_view v) {
            const auto parsed = ParseStrictNumber(v, max);
            if (parsed)
                target = static_cast<std::remove_reference_t<decltype(target)>>(*parsed);
            return parsed.has_value();
        };
    };
    // Plain numbers for the setters to write to; they become milliseconds once parsing has
    // succeeded.
    unsigned long delayMs = 0;
    unsigned long restartMs = 0;
    const std::map<std::string_view, Setter> valued{
        {"--ip", address(options.first.ip)},
        {"--subnet", address(options.first.subnet)},
        {"--gateway", address(options.first.gateway)},
        {"--mac",
         [&options](std::string_view v) {
             const auto parsed = lomex::ParseStrictMac(v);
             if (parsed)
                 options.first.mac = *parsed;
             return parsed.has_value();
         }},
        {"--port", number(options.first.port, 65535)},
        {"--count", number(options.count, kMaxCount)},
        {"--delay-ms", number(delayMs, 600000)},
        {"--listen-port", number(options.listenPort, 65535)},
        {"--reply-port", number(options.replyPort, 65535)},
        {"--restart-ms", number(restartMs, 600000)},
        {"--reply-repeat", number(options.replyRepeat, kMaxReplyRepeat)},
    };
    const char *const required[] = {"--ip", "--subnet", "--gateway", "--mac", "--port"};

    // Holds the valued options met so far. An option given twice is no error: the later value
    // replaces the earlier one.
    std::map<std::string_view, bool> seen;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Help and version end the parse at once, so nothing after them is checked and required
        // options may be absent. A bad argument before them still fails first.
        if (arg == "--help" || arg == "-h") {
            result.help = true;
            return result;
        }
        if (arg == "--version") {
            result.version = true;
            return result;
        }
        if (arg == "--dhcp") {
            options.first.dhcp = true;
        } else if (arg == "--oversize-first") {
            options.oversizeFirst = true;
        } else if (arg == "--ignore-commit") {
            options.ignoreCommit = true;
        } else if (arg == "--silent-set") {
            options.silentSet = true;
        } else if (const auto it = valued.find(arg); it != valued.end()) {
            // Without this check the read of the next argument would run past the end of args.
            if (i + 1 == args.size())
                return fail(std::string(arg) + ": value missing");
            // The step to the next argument happens here, so args[i] in the message is the value,
            // no longer the option name. The value is taken whatever it looks like: in "--ip
            // --help" the setter gets "--help" and no help is shown.
            if (!it->second(args[++i]))
                return fail(std::string(arg) + ": not a valid value: '" + std::string(args[i]) + "'");
            seen[arg] = true;
        } else {
            return fail("unknown argument: '" + std::string(arg) + "'");
        }
    }
    // Reports the first one absent, in the order of the list. Looking up a name not yet in the map
    // adds it as false.
    for (const char *name : required) {
        if (!seen[name])
            return fail(std::string(name) + ": required");
    }
    // The setters check only the upper limit, so zero is refused here. The range checks below also
    // need a count of at least 1 for their "count - 1".
    if (options.count == 0)
        return fail("--count: must be at least 1");
    if (options.replyRepeat == 0)
        return fail("--reply-repeat: must be at least 1");
    if (ToNumber(options.first.ip) + options.count - 1 > 0xFFFFFFFFull)
        return fail("--count: runs past the last IP address");
    if (ToNumber(options.first.mac) + options.count - 1 > 0xFFFFFFFFFFFFull)
        return fail("--count: runs past the last MAC address");
    options.delay = std::chrono::milliseconds(delayMs);
    options.restart = std::chrono::milliseconds(restartMs);
    result.options = options;
    return result;
}

} // namespace printersim
