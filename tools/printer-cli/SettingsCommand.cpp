/*
 * Runs the "settings" subcommand: reads its arguments, then shows the printer's settings or
 * changes the ones given with --set and reports each outcome. RunSettings drives it all.
 * ParseSettingsArguments yields a request or an error text, PortToUse settles the port, and
 * usersetup does the talking with the printer. Results go to standard output as lines or JSON,
 * messages to standard error. SavePort comes last, because the printer may listen on a different
 * serial line after a change and the settings file has to follow it.
 */
#include "SettingsCommand.h"

#include "CliPort.h"
#include "TaskSettings.h"
#include "UserSetupSession.h"

#include <unistd.h>

#include <algorithm>
#include <iostream>

namespace printer::cli {
namespace {

// Quotes and escapes a text for JSON. Bytes from 0x20 up, UTF-8 included, pass through as they
// are.
std::string JsonString(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        // Only the backslash is added here; the character itself follows at the end of the loop
        // body.
        if (c == '"' || c == '\\')
            out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[(c >> 4) & 0xF];
            out += kHex[c & 0xF];
            continue;
        }
        out += c;
    }
    return out + '"';
}

// Walks usersetup::Keys() rather than the map, so both forms list settings in that fixed order. A
// key without a value is left out, and a value whose key is not in Keys() is not shown.
void ShowValues(const std::string &port, const usersetup::Values &values, bool json)
{
    if (json) {
        std::string out = "{\"port\":" + JsonString(port) + ",\"settings\":{";
        // A flag and not an index, since the first keys may be skipped and a comma must not open
        // the object.
        bool first = true;
        for (const std::string &key : usersetup::Keys()) {
            const auto found = values.find(key);
            if (found == values.end())
                continue;
            out += (first ? "" : ",") + JsonString(key) + ":" + JsonString(found->second);
            first = false;
        }
        std::cout << out << "}}\n";
        return;
    }
    for (const std::string &key : usersetup::Keys())
        if (const auto found = values.find(key); found != values.end())
            std::cout << key << '\t' << found->second << '\n';
}

const char *KindName(usersetup::Outcome::Kind kind)
{
    // NotTaken leaves the switch for the return below. These words are output that scripts may
    // read, the same in lines and JSON.
    switch (kind) {
    case usersetup::Outcome::Kind::Took:
        return "took";
    case usersetup::Outcome::Kind::AlreadySo:
        return "already";
    case usersetup::Outcome::Kind::NotTaken:
        break;
    }
    return "not-taken";
}

void ShowOutcomes(const std::string &port, const usersetup::ChangeResult &result, bool json)
{
    if (json) {
        std::string out = "{\"port\":" + JsonString(port) + ",\"changes\":[";
        bool first = true;
        for (const auto &outcome : result.outcomes) {
            // An empty "before" or "after" stays an empty string here, while the line form writes
            // "-" for it.
            out += std::string(first ? "" : ",") + "{\"key\":" + JsonString(outcome.key) +
                   ",\"wanted\":" + JsonString(outcome.wanted) + ",\"before\":" + JsonString(outcome.before) +
                   ",\"after\":" + JsonString(outcome.after) + ",\"result\":\"" + KindName(outcome.kind) + "\"}";
            first = false;
        }
        std::cout << out << "]}\n";
        return;
    }
    // key, what the printer holds now, took|already|not-taken, what it held before ("-": nothing).
    for (const auto &outcome : result.outcomes)
        std::cout << outcome.key << '\t' << (outcome.after.empty() ? "-" : outcome.after) << '\t'
                  << KindName(outcome.kind) << '\t' << (outcome.before.empty() ? "-" : outcome.before) << '\n';
}

// The port saved in --ini: the one given, once the printer answered on it, as the other commands
// save it; and the printer's new serial line after a change, so the next task does not open the
// port at the old speed. Without --ini people are told where the printer listens now.
bool SavePort(const SettingsRequest &request, const PortSpec &used, const PortSpec &now)
{
    // `used` is the port the work began on, `now` the one it ended on; any difference between them
    // counts as a move.
    const bool moved = !(now == used);
    const std::string where = FormatPortSpec(now);
    if (!request.iniPath) {
        if (moved)
            std::cerr << "printer-cli: the printer now listens at " << where << ": run port set-up, or give --port "
                      << where << " from now on\n";
        return true;
    }
    // The port came from the file and is unchanged, so there is nothing to write. With --port
    // given it is written even when the printer did not move.
    if (!request.port && !moved)
        return true;
    // Writes `now`, not the port from the command line, which would no longer reach a printer that
    // has moved.
    if (!tasksettings::WritePort(*request.iniPath, now)) {
        std::cerr << "printer-cli: cannot save the port " << where << " in " << *request.iniPath << '\n';
        return false;
    }
    if (moved)
        std::cerr << "printer-cli: the printer now listens at " << where << "; saved in " << *request.iniPath << '\n';
    return true;
}

} // namespace

std::string_view SettingsUsageText()
{
    return "usage: printer-cli settings [--port WHERE] [--ini FILE] [--json] [--set KEY=VALUE ...]\n"
           "Shows the settings the printer keeps, or with --set changes those that differ, restarts the\n"
           "printer and reads them back: each is reported as took, already or not-taken.\n"
           "KEY: paper-width 58|80, density -6..6, speed 1..9, code-page 0..255, auto-cut on|off,\n"
           "buzzer on|off, baud 1200..115200, frame 8N1|8E1|8O1|7N1|7E1|7O1, handshake dtr-dsr|xon-xoff,\n"
           "msw1..msw8 (eight 0/1, bit 8 first). When the serial line changes, the port saved in --ini\n"
           "follows it.\n";
}

std::variant<SettingsRequest, std::string> ParseSettingsArguments(std::span<const std::string_view> arguments)
{
    SettingsRequest request;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // Past the last argument the value is an empty view, so each option taking one meets
        // "missing" and "empty" as the same case. An option that uses its value steps `i` once
        // more, or the value would be read as the next argument.
        const bool hasValue = i + 1 < arguments.size();
        const std::string_view value = hasValue ? arguments[i + 1] : std::string_view();
        if (argument == "--port") {
            auto parsed = ParsePortSpec(value);
            ++i;
            if (const auto *error = std::get_if<PortSpecError>(&parsed))
                return "--port: " + error->message;
            request.port = std::get<PortSpec>(std::move(parsed));
        } else if (argument == "--ini") {
            if (value.empty())
                return std::string("--ini needs a file name");
            request.iniPath = std::string(value);
            ++i;
        } else if (argument == "--json") {
            request.json = true;
        } else if (argument == "--set") {
            // Splits at the first '=': "speed=5" gives key "speed" and text "5", and a later '='
            // belongs to the value.
            const std::size_t equals = value.find('=');
            if (equals == std::string_view::npos)
                return std::string("--set needs KEY=VALUE");
            const std::string_view key = value.substr(0, equals);
            std::string error;
            // Checked and brought to canonical form before any port is opened, so one bad value
            // stops the whole command with nothing changed.
            const auto canonical = usersetup::CanonicalValue(key, value.substr(equals + 1), &error);
            if (!canonical)
                return "--set: " + error;
            // emplace would keep the first value and drop the second without a word, so a repeated
            // key is refused instead.
            if (request.changes.contains(key))
                return "--set: " + std::string(key) + " is given twice";
            request.changes.emplace(std::string(key), *canonical);
            ++i;
        } else {
            return "unknown argument \"" + std::string(argument) + "\"";
        }
    }
    // auto-cut and buzzer are bits of memory switch 2: with the whole switch as well, one would
    // silently undo the other.
    if (request.changes.contains("msw2") &&
        (request.changes.contains("auto-cut") || request.changes.contains("buzzer")))
        return std::string("--set: give msw2 or auto-cut and buzzer, not both");
    // Checked after the loop, as either option may stand anywhere among the arguments.
    if (!request.port && !request.iniPath)
        return std::string("settings needs --port WHERE or --ini FILE");
    return request;
}

int RunSettings(std::span<const std::string_view> arguments, const Cancellation &cancel)
{
    // Looked for before parsing, so --help wins wherever it stands, even beside arguments that
    // would be refused.
    if (std::find(arguments.begin(), arguments.end(), "--help") != arguments.end()) {
        std::cout << SettingsUsageText();
        return kExitDone;
    }
    auto parsed = ParseSettingsArguments(arguments);
    if (const auto *error = std::get_if<std::string>(&parsed)) {
        std::cerr << "printer-cli: " << *error << '\n' << SettingsUsageText();
        return kExitUsage;
    }
    const SettingsRequest &request = std::get<SettingsRequest>(parsed);
    const std::optional<PortSpec> spec = PortToUse(request.port, request.iniPath);
    if (!spec)
        return kExitUsage;
    const bool tty = ::isatty(STDERR_FILENO) == 1;
    // Progress lines appear only when standard error is a terminal; logs and pipes get just the
    // results and errors.
    const usersetup::StepReport step = [tty](const std::string &line) {
        if (tty)
            std::cerr << "printer-cli: " << line << '\n';
    };
    try {
        // Without --set this is a read. The values are printed before the port is saved, so a
        // failed save changes the exit status but loses no output.
        if (request.changes.empty()) {
            const usersetup::ReadResult read = usersetup::ReadSettings(*spec, &cancel, step);
            ShowValues(FormatPortSpec(read.port), read.values, request.json);
            return SavePort(request, *spec, read.port) ? kExitDone : kExitNotDone;
        }
        const usersetup::ChangeResult result = usersetup::ChangeSettings(*spec, request.changes, &cancel, step);
        ShowOutcomes(FormatPortSpec(result.port), result, request.json);
        // Values not taken are explained on standard error as well, so that the columns or JSON on
        // standard output stay readable by a program.
        for (const auto &outcome : result.outcomes)
            if (outcome.kind == usersetup::Outcome::Kind::NotTaken)
                std::cerr << "printer-cli: " << usersetup::DescribeOutcome(outcome) << '\n';
        // Saved even when some values were not taken: the serial line may have changed all the
        // same. A failed save makes the command fail though every value took.
        if (!SavePort(request, *spec, result.port))
            return kExitNotDone;
        return result.AllTook() ? kExitDone : kExitNotDone;
    } catch (const ConnectionError &error) {
        // An exception skips SavePort, so the settings file keeps the port it had. Exceptions of
        // other types pass on to the caller.
        std::cerr << "printer-cli: " << error.what() << '\n';
        return kExitNotDone;
    }
}

} // namespace printer::cli
