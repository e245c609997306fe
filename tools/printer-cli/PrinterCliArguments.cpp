/*
 * Turns the words of the command line into one request value, or into a UsageError whose message
 * says what to correct. ParseArguments answers help and version first, hands logo, ports and
 * firmware to parsers of their own, and reads the remaining commands in one shared loop. Each
 * parser walks the words once, skipping the values its options take, and returns at the first
 * wrong one. Rules about combinations are tested after the loop, so the order of the options does
 * not matter to them. Nothing here opens a file or a port.
 */
#include "PrinterCliArguments.h"

#include "ComAssignments.h"
#include "EscPosPrint.h"

#include <charconv>
#include <optional>

namespace printer::cli {

// One literal in static storage, so the view stays valid for the whole run. Nothing ties the text
// to the parsers below: an option, range or default changed there or in a command has to be
// changed here by hand, such as the 80 mm that RunLogo falls back to.
std::string_view UsageText()
{
    return "usage: printer-cli ports [--json]\n"
           "       printer-cli ports --assign COMn DEVICE [--machine]\n"
           "       printer-cli ports --unassign COMn [--machine]\n"
           "       printer-cli status [--port WHERE] [--ini FILE] [--json]\n"
           "       printer-cli id [--port WHERE] [--ini FILE] [--json]\n"
           "       printer-cli sample [--port WHERE] [--ini FILE] [--paper 80|58] [--code-page 0|2|16] [--json]\n"
           "       printer-cli logos [--port WHERE] [--ini FILE] [--json]\n"
           "       printer-cli logo PICTURE [--port WHERE] [--ini FILE] [--paper 80|58] [--fit] [--key KC | --fs-q]\n"
           "                        [--preview OUT.png]\n"
           "                        [--dither threshold|floyd-steinberg|atkinson|ordered] [--threshold 1-255]\n"
           "                        [--brightness -100-100] [--contrast -100-100]\n"
           "       printer-cli logo --delete KC [--port WHERE] [--ini FILE]\n"
           "       printer-cli settings [--port WHERE] [--ini FILE] [--json] [--set KEY=VALUE ...]\n"
           "       printer-cli firmware FILE [--port WHERE] [--ini FILE] [--yes]\n"
           "       printer-cli --help | --version\n"
           "WHERE: COMn[:BAUD[,FRAME[,HANDSHAKE]]] (as COM3:19200,8N1,rtscts), usb, usb:MODEL or tcp:HOST[:PORT]\n"
           "BAUD: any rate from 1200 to 4000000 (9600 if not given)\n"
           "FILE: the settings file the tasks share (at least one of --port and --ini); with --port the port\n"
           "is saved there once the printer answered, without it the port is read from there; so is --paper\n"
           "(80 mm when neither names one).\n"
           "sample prints the sample receipt on a printer that is ready, then shows its status as status does.\n"
           "logo stores a picture (PNG, JPEG, BMP, GIF) in the printer under the key KC (two characters, L1 if\n"
           "not given), in black and white at its own size, one dot a pixel: shrunk when it is wider than the\n"
           "paper or taller than the printer keeps, scaled to the paper's width with --fit. Line art (two\n"
           "tones) is made black and white by a threshold between them, other pictures by Floyd-Steinberg,\n"
           "unless --dither says otherwise. With --preview it only writes that picture. --fs-q stores it in\n"
           "the older form for printers without stored graphics: it replaces every logo stored that way.\n"
           "logo --delete KC deletes the logo stored under KC. A logo is stored or deleted once the printer\n"
           "confirms it. logos lists the keys of the logos stored and the room left, in bytes.\n"
           "settings shows the settings the printer keeps, or with --set changes them and reads them back\n"
           "(printer-cli settings --help lists the keys).\n"
           "firmware downloads a firmware file to the printer once it is for the printer's model and whole,\n"
           "after showing the change of version and asking (--yes: without asking); done once the printer\n"
           "restarted and reports the new version.\n"
           "ports lists each serial device with its COM name (- for none), device, driver, /dev/serial/by-id\n"
           "link, where the name comes from (link, user, machine, classic or none) and present or absent,\n"
           "then the USB printers. --assign gives a serial device a COM name in the user's file\n"
           "(~/.config/printer-setup/ports) or with --machine in the machine's (/etc/printer-setup/ports),\n"
           "stored as its /dev/serial/by-id link where it has one; the user's line for a name wins.\n"
           "--unassign removes the name from that file.\n"
           "Output is tab-separated, or JSON with --json; notices go to standard error.\n"
           "Exit status: 0 done, 1 the printer could not be reached or did not answer, or an assignment was\n"
           "not changed, 2 wrong usage.\n";
}

namespace {

// A whole number from `low` to `high`, or nothing.
std::optional<int> NumberIn(std::string_view text, int low, int high)
{
    int value = 0;
    const char *end = text.data() + text.size();
    // from_chars takes a minus sign but no plus sign, so a leading plus is stepped over: "+20"
    // gives 20.
    const auto [last, error] = std::from_chars(text.data() + (text.starts_with('+') ? 1 : 0), end, value);
    // `value` stays 0 when nothing could be read, and 0 is within -100 to 100, so the range alone
    // would let "abc" pass as a brightness. `last != end` refuses trailing text: "12x" reads 12
    // but stops before the x. A number too large for int sets `error`.
    if (text.empty() || error != std::errc() || last != end || value < low || value > high)
        return std::nullopt;
    return value;
}

// The loop starts at 1 because the command's own name is at 0. `value` is looked up ahead for each
// word, and a branch that uses it must also advance `i`, or the value would be read again as an
// argument.
Command ParseLogo(std::span<const std::string_view> arguments)
{
    LogoRequest request;
    bool keyGiven = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        const std::string_view value = hasValue ? arguments[i + 1] : std::string_view();
        // Reads the value of a numeric option and steps past it. `into` is written only on
        // success, so a refused value leaves the request's default; stepping past a missing value
        // does no harm, as the callers return at once on false.
        const auto number = [&](int low, int high, int &into) {
            const std::optional<int> parsed = hasValue ? NumberIn(value, low, high) : std::nullopt;
            if (parsed)
                into = *parsed;
            ++i;
            return parsed.has_value();
        };
        if (argument == "--port") {
            auto parsed = ParsePortSpec(value);
            ++i;
            if (const auto *error = std::get_if<PortSpecError>(&parsed))
                return UsageError{"--port: " + error->message};
            request.port = std::get<PortSpec>(std::move(parsed));
        } else if (argument == "--ini" || argument == "--preview") {
            // Empty covers both a missing value and one given as an empty string.
            if (value.empty())
                return UsageError{std::string(argument) + " needs a file name"};
            (argument == "--ini" ? request.iniPath : request.previewPath) = std::string(value);
            ++i;
        } else if (argument == "--key" || argument == "--delete") {
            if (!escpos::IsStoredGraphicsKey(value))
                return UsageError{std::string(argument) + " is two printable characters, as L1"};
            if (argument == "--key") {
                request.key = std::string(value);
                // Kept apart because the key's text cannot tell: `--key L1` names the same key as
                // leaving the option out, yet it must still clash with --fs-q and --delete below.
                keyGiven = true;
            } else {
                request.deleteKey = std::string(value);
            }
            ++i;
        } else if (argument == "--fs-q") {
            request.bitImage = true;
        } else if (argument == "--fit") {
            request.fit = true;
        } else if (argument == "--paper") {
            int millimetres = 0;
            // The range lets 70 through, so the two widths are tested as well; `millimetres` is
            // looked at only once number() has set it.
            if (!number(58, 80, millimetres) || (millimetres != 58 && millimetres != 80))
                return UsageError{"--paper is 80 or 58 (millimetres)"};
            request.paperMm = millimetres;
        } else if (argument == "--dither") {
            // RunLogo passes this word to ParseDither without checking a result, so an unknown one
            // has to be stopped here. A new method needs its name in this list, in the message and
            // in the usage text.
            if (value != "threshold" && value != "floyd-steinberg" && value != "atkinson" && value != "ordered")
                return UsageError{"--dither is threshold, floyd-steinberg, atkinson or ordered"};
            request.dither = std::string(value);
            ++i;
        } else if (argument == "--threshold") {
            if (!number(1, 255, request.threshold))
                return UsageError{"--threshold is 1 to 255"};
        } else if (argument == "--brightness" || argument == "--contrast") {
            // The conditional yields the field itself, which number() fills through its reference.
            // In `--brightness -20` the value is consumed here, so its minus sign never reaches
            // the test for unknown options.
            if (!number(-100, 100, argument == "--brightness" ? request.brightness : request.contrast))
                return UsageError{std::string(argument) + " is -100 to 100"};
        } else if (!argument.starts_with("-") && request.picturePath.empty()) {
            // The first bare word is the picture; a second one finds the path filled and ends as
            // an unknown argument. An empty word leaves the path empty and is reported after the
            // loop as a missing picture.
            request.picturePath = std::string(argument);
        } else {
            return UsageError{"unknown argument \"" + std::string(argument) + "\""};
        }
    }
    // Deleting is settled before the picture is asked for, since it has none. --paper stays
    // allowed: DeleteLogo saves a given width in the settings file once the logo is gone.
    if (request.deleteKey) {
        if (!request.picturePath.empty() || keyGiven || request.bitImage || request.previewPath)
            return UsageError{"logo --delete KC takes no picture, --key, --fs-q or --preview"};
        if (!request.port && !request.iniPath)
            return UsageError{"logo --delete needs --port WHERE or --ini FILE"};
        return request;
    }
    if (request.picturePath.empty())
        return UsageError{"logo needs a picture file"};
    if (keyGiven && request.bitImage)
        return UsageError{"--fs-q stores a logo without a key: give one of --key and --fs-q"};
    // A preview alone is enough, because RunLogo returns after writing it and never gets as far as
    // choosing a port.
    if (!request.previewPath && !request.port && !request.iniPath)
        return UsageError{"logo needs --port WHERE, --ini FILE or --preview OUT.png"};
    return request;
}

Command ParseFirmware(std::span<const std::string_view> arguments)
{
    FirmwareRequest request;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == "--port") {
            if (!hasValue)
                return UsageError{"--port needs a port description"};
            // The index moves inside the call, after `hasValue` has shown that the word exists.
            // The error alternative must be ruled out before std::get below, which would throw on
            // it.
            auto parsed = ParsePortSpec(arguments[++i]);
            if (const auto *error = std::get_if<PortSpecError>(&parsed))
                return UsageError{"--port: " + error->message};
            request.port = std::get<PortSpec>(std::move(parsed));
        } else if (argument == "--ini") {
            // `hasValue` comes first so that the word after the last one is never read.
            if (!hasValue || arguments[i + 1].empty())
                return UsageError{"--ini needs a file name"};
            request.iniPath = std::string(arguments[++i]);
        } else if (argument == "--yes") {
            request.yes = true;
        } else if (!argument.starts_with("-") && request.filePath.empty()) {
            request.filePath = std::string(argument);
        } else {
            return UsageError{"unknown argument \"" + std::string(argument) + "\""};
        }
    }
    if (request.filePath.empty())
        return UsageError{"firmware needs a firmware file"};
    // Either is enough: without --port, the port is read from the settings file.
    if (!request.port && !request.iniPath)
        return UsageError{"firmware needs --port WHERE or --ini FILE"};
    return request;
}

// ports [--json] | ports --assign COMn DEVICE [--machine] | ports --unassign COMn [--machine]
Command ParsePorts(std::span<const std::string_view> arguments)
{
    PortsRequest request;
    bool machineGiven = false;
    // Returns the error to hand on, or nothing when the name is good; the option's name is passed
    // in so that the message fits both --assign and --unassign.
    const auto comName = [](std::string_view option, std::string_view value) -> std::optional<UsageError> {
        if (!platform::ComNumber(value))
            return UsageError{std::string(option) + ": \"" + std::string(value) +
                              "\" is not a COM name (COM1 to COM256)"};
        return std::nullopt;
    };
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // Words after this one; it cannot wrap, as `i` is below the size. For `ports --assign COM5
        // /dev/ttyUSB0` the size is 4 and `i` is 1, which leaves 2, just what --assign needs.
        const std::size_t left = arguments.size() - i - 1;
        if (argument == "--json") {
            request.json = true;
        } else if (argument == "--machine") {
            machineGiven = true;
        } else if (argument == "--assign" || argument == "--unassign") {
            const bool assign = argument == "--assign";
            // One change for each run: a second one is refused even when it repeats the same
            // option, since the request holds a single name and device.
            if (request.change != PortsRequest::Change::None)
                return UsageError{"give one of --assign and --unassign"};
            // The count is tested before the words are read, which keeps both lookups within the
            // span.
            if (left < (assign ? 2u : 1u) || arguments[i + 1].empty() || (assign && arguments[i + 2].empty()))
                return UsageError{assign ? "--assign needs a COM name and a device (--assign COM5 /dev/ttyUSB0)"
                                         : "--unassign needs a COM name"};
            if (auto error = comName(argument, arguments[i + 1]))
                return *error;
            request.change = assign ? PortsRequest::Change::Assign : PortsRequest::Change::Unassign;
            request.name = std::string(arguments[i + 1]);
            if (assign)
                request.device = std::string(arguments[i + 2]);
            // Skips the words just taken; otherwise the COM name would come round as an unknown
            // argument.
            i += assign ? 2 : 1;
        } else if (argument == "--port" || argument == "--ini") {
            return UsageError{"ports takes no --port or --ini"};
        } else {
            return UsageError{"unknown argument \"" + std::string(argument) + "\""};
        }
    }
    // Judged after the loop, so --machine may stand before or after the change it belongs to.
    if (machineGiven && request.change == PortsRequest::Change::None)
        return UsageError{"--machine goes with --assign or --unassign"};
    if (request.json && request.change != PortsRequest::Change::None)
        return UsageError{"--json goes with the listing, not with --assign or --unassign"};
    request.machine = machineGiven;
    return request;
}

} // namespace

Command ParseArguments(std::span<const std::string_view> arguments)
{
    if (arguments.empty())
        return UsageError{"a command is needed"};
    // Help wins wherever it stands, before anything else is checked, so a command line with other
    // mistakes still gets it. That includes the place of a value: `--ini -h` asks for help.
    for (std::string_view argument : arguments) {
        if (argument == "--help" || argument == "-h")
            return HelpRequest{};
    }
    // Recognised only as the first word, and what follows it is not looked at.
    if (arguments.front() == "--version")
        return VersionRequest{};

    const std::string_view name = arguments.front();
    if (name == "logo")
        return ParseLogo(arguments);
    if (name == "ports")
        return ParsePorts(arguments);
    if (name == "firmware")
        return ParseFirmware(arguments);
    bool json = false;
    std::optional<PortSpec> port;
    std::optional<std::string> iniPath;
    std::optional<SampleOptions> sample;
    bool paperGiven = false;
    // Whole numbers only, of the values offered: a typo is wrong usage, never another paper.
    const auto oneOf = [](std::string_view text, std::initializer_list<int> allowed) -> std::optional<int> {
        // Comparing with the number's own spelling refuses "080", "+80" and "80mm" without parsing
        // them.
        for (int value : allowed) {
            if (text == std::to_string(value))
                return value;
        }
        return std::nullopt;
    };
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--json") {
            json = true;
        } else if (argument == "--port") {
            if (i + 1 >= arguments.size())
                return UsageError{"--port needs a port description"};
            auto parsed = ParsePortSpec(arguments[++i]);
            if (const auto *error = std::get_if<PortSpecError>(&parsed))
                return UsageError{"--port: " + error->message};
            port = std::get<PortSpec>(std::move(parsed));
        } else if (argument == "--ini") {
            if (i + 1 >= arguments.size() || arguments[i + 1].empty())
                return UsageError{"--ini needs a file name"};
            iniPath = std::string(arguments[++i]);
        } else if (argument == "--paper") {
            const auto width = i + 1 < arguments.size() ? oneOf(arguments[++i], {80, 58}) : std::nullopt;
            if (!width)
                return UsageError{"--paper is 80 or 58 (millimetres)"};
            // The first sample option creates the defaults and a later one keeps what is there, so
            // `--paper 58 --code-page 16` holds both in either order. That `sample` has a value
            // also records that such an option was given, which is tested below.
            sample = sample.value_or(SampleOptions{});
            sample->paperWidthMm = *width;
            // `sample` cannot show this, as --code-page fills it too; the flag tells a width the
            // user chose from the one SampleOptions starts with.
            paperGiven = true;
        } else if (argument == "--code-page") {
            std::optional<int> table;
            if (i + 1 < arguments.size()) {
                const std::string_view text = arguments[++i];
                // A match is kept while the remaining pages are compared, and text matching none
                // leaves `table` empty. The accepted numbers come from SampleCodePages(), but the
                // message below spells them out, so a new page needs both.
                for (const SampleCodePage &page : SampleCodePages())
                    table = text == std::to_string(page.table) ? page.table : table;
            }
            if (!table)
                return UsageError{"--code-page is one of 0 (PC437), 2 (PC850) and 16 (WPC1252)"};
            sample = sample.value_or(SampleOptions{});
            sample->codePage = *table;
        } else {
            return UsageError{"unknown argument \"" + std::string(argument) + "\""};
        }
    }

    // The name is tested only after the options, so an unknown command with an unknown option is
    // reported for the option.
    if (name == "status" || name == "id" || name == "sample" || name == "logos") {
        if (!port && !iniPath)
            return UsageError{std::string(name) + " needs --port WHERE or --ini FILE"};
        if (sample && name != "sample")
            return UsageError{"--paper and --code-page go with sample"};
        // The last arm is reached by elimination: the test above lets four names in and three are
        // matched here. A name added above without an arm of its own would print the sample
        // receipt.
        const Question question = name == "status"  ? Question::Status
                                  : name == "id"    ? Question::Identity
                                  : name == "logos" ? Question::Logos
                                                    : Question::Sample;
        // The values are matched to the request's fields by position, so their order must follow
        // its declaration.
        return AskRequest{question, port, iniPath, json, sample.value_or(SampleOptions{}), paperGiven};
    }
    return UsageError{"unknown command \"" + std::string(name) + "\""};
}

} // namespace printer::cli
