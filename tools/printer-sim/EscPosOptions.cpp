/*
 * Turns the arguments of the escpos mode into a set of options, and holds the help text that
 * describes them. The parser goes through the arguments once, left to right, gathering values in a
 * local options object, and stops at the first bad argument or at a request for help. Rules that
 * tie two options together are tested only after the loop, so the order in which options are given
 * does not matter to them. The result receives the gathered options only when every test has
 * passed; otherwise it carries an error text or the help flag.
 */
#include "EscPosOptions.h"

#include "SimOptions.h"

namespace printersim {

std::string EscPosUsageText()
{
    // One literal joined from many, so a line of output ends only where \n is written: the
    // sentence on --render runs across two pieces with no break between them. The ranges and
    // defaults quoted are plain text, not derived from the parser or the option fields, and have
    // to be changed here by hand when those change.
    return "usage: printer-sim escpos (--tcp PORT [--bind ADDRESS] | --pty [--link DIR/COMn] | --usb DIR)\n"
           "                          [--cover-open] [--paper-end] [--paper-near-end] [--error]\n"
           "                          [--no-answer | --garbage] [--slow-ms MS] [--baud N] [--log FILE]\n"
           "                          [--nv-memory BYTES] [--nv-write-ms MS]\n"
           "                          [--render FILE.png [--paper 58|80]]\n"
           "                          [--firmware TEXT] [--maker TEXT] [--model TEXT]\n"
           "                          [--restart-ms MS] [--stall-download-after BYTES]\n"
           "                          [--state FILE] [--settings-locked]\n"
           "\n"
           "A simulated ESC/POS printer. It answers DLE EOT (real-time status), GS I (firmware,\n"
           "maker, model), GS a (automatic status back) and GS ( L (its logo memory's room and\n"
           "keys) like a printer in the state given, and keeps every byte it receives (--log). With --render it prints "
           "what it receives onto a\n"
           "picture of its paper roll. One line per event on standard output; the first says\n"
           "where it is reached.\n"
           "\n"
           "  --tcp PORT       raw TCP on PORT (0 picks a free one), on 127.0.0.1 unless --bind\n"
           "  --pty            a new pseudo-terminal: the device path is printed; --link makes a\n"
           "                   link to it that the serial library finds as COMn (BRANDEL_DEVICE_DIR)\n"
           "  --usb DIR        a pseudo-terminal that the USB link finds as a printer in DIR\n"
           "                   (NABREL_DEVICE_DIR): DIR/lp0, with its device ID in DIR/lp0.device-id\n"
           "                   naming --maker and --model (set --model to one of the family's)\n"
           "  --no-answer      answer nothing          --garbage  answer what no printer sends\n"
           "  --slow-ms MS     wait before each answer\n"
           "  --baud N         read no faster than a serial line of N baud carries (10 bits a byte)\n"
           "  --nv-memory N    room for stored logos (GS ( L), and for bit images (FS q) beside it,\n"
           "                   in bytes (262144 if not given)\n"
           "  --nv-write-ms MS after each command that writes that memory (a logo stored or\n"
           "                   deleted), stay busy for MS: nothing more is read or answered,\n"
           "                   real-time status requests included, until the write is done\n"
           "  --render FILE    write the receipt as a PNG picture, again after each burst of data:\n"
           "                   text, barcodes, QR codes, raster images and stored graphics, cuts as\n"
           "                   a torn edge\n"
           "  --paper 58|80    the paper of the picture: 58 mm (384 dots) or 80 mm (576, the default)\n"
           "  --restart-ms MS  after a firmware download it restarts for MS (2000 if not given),\n"
           "                   answering nothing, then reports the new version (GS I)\n"
           "  --stall-download-after BYTES\n"
           "                   stop answering a firmware download once BYTES of it came\n"
           "  --state FILE     keep the settings of GS ( E (memory switches, paper width, density,\n"
           "                   speed, code page, serial interface) in FILE across runs; made with the\n"
           "                   factory's when missing. Ending their set-up mode restarts the printer\n"
           "                   (--restart-ms). The picture's paper is the width kept there, its\n"
           "                   text starts in the code page kept there, a lighter density is lighter\n"
           "  --settings-locked  answer GS ( E but keep no change, as a locked printer does\n";
}

// An option given twice keeps its last value, since each branch simply assigns.
ParsedEscPosCommandLine ParseEscPosCommandLine(const std::vector<std::string_view> &args)
{
    ParsedEscPosCommandLine result;
    EscPosOptions options;
    bool paperGiven = false;
    // Hands back a copy of the result with the error set, so a caller can write `return
    // fail(...)`. The options read so far are not in it, because they are still in the local
    // object.
    auto fail = [&result](std::string message) {
        result.error = std::move(message);
        return result;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Takes the next argument as the option's value and moves the loop's own index past it, so
        // the loop does not read it again as an option. Whatever comes next is taken, even if it
        // begins with dashes: `--log --pty` logs to a file named "--pty". At the end of the list
        // it returns false and leaves `out` as it was.
        auto value = [&](std::string &out) {
            if (i + 1 >= args.size())
                return false;
            out = std::string(args[++i]);
            return true;
        };
        std::string text;
        // Takes effect when reached: a bad argument before it is still reported as an error, and
        // those after it are never looked at.
        if (arg == "--help" || arg == "-h") {
            result.help = true;
            return result;
        } else if (arg == "--tcp") {
            if (!value(text))
                return fail("--tcp needs a port");
            // The upper limit makes the cast to 16 bits lossless. Port 0 is a valid choice, so
            // whether --tcp was given is told by the optional having a value, not by the number.
            const auto port = ParseStrictNumber(text, 65535);
            if (!port)
                return fail("--tcp: \"" + text + "\" is not a port (0 to 65535)");
            options.tcpPort = static_cast<std::uint16_t>(*port);
        } else if (arg == "--bind") {
            if (!value(options.bindAddress))
                return fail("--bind needs an address");
        } else if (arg == "--pty") {
            options.pty = true;
        } else if (arg == "--usb") {
            if (!value(options.usbFolder))
                return fail("--usb needs a folder");
            // A USB printer is reached through a pseudo-terminal too, so --usb implies --pty;
            // giving both is accepted, and --usb with --tcp is refused by the test after the loop.
            options.pty = true;
        } else if (arg == "--link") {
            if (!value(options.link))
                return fail("--link needs a path ending in COMn");
        } else if (arg == "--cover-open") {
            options.state.coverOpen = true;
        } else if (arg == "--paper-end") {
            options.state.paperEnd = true;
        } else if (arg == "--paper-near-end") {
            options.state.paperNearEnd = true;
        } else if (arg == "--error") {
            options.state.error = true;
        } else if (arg == "--no-answer") {
            // Shares one field with --garbage, so the later of the two on the command line wins.
            options.answers = EscPosPrinter::Answers::None;
        } else if (arg == "--garbage") {
            options.answers = EscPosPrinter::Answers::Garbage;
        } else if (arg == "--slow-ms") {
            if (!value(text))
                return fail("--slow-ms needs a number");
            const auto ms = ParseStrictNumber(text, 60000);
            if (!ms)
                return fail("--slow-ms: \"" + text + "\" is not 0 to 60000");
            options.slow = std::chrono::milliseconds(*ms);
        } else if (arg == "--baud") {
            if (!value(text))
                return fail("--baud needs a number");
            const auto baud = ParseStrictNumber(text, 4000000);
            // The number parser is given only an upper limit, so the lower one is tested here; 0,
            // which would be no speed at all, is refused with it.
            if (!baud || *baud < 50)
                return fail("--baud: \"" + text + "\" is not 50 to 4000000");
            options.baud = static_cast<unsigned>(*baud);
        } else if (arg == "--nv-memory") {
            if (!value(text))
                return fail("--nv-memory needs a number of bytes");
            // The limit is 64 MiB, 67108864 bytes, which the message spells out separately; the
            // two must be kept alike. 0 is accepted.
            const auto bytes = ParseStrictNumber(text, 64 * 1024 * 1024);
            if (!bytes)
                return fail("--nv-memory: \"" + text + "\" is not 0 to 67108864");
            options.nvMemory = static_cast<std::size_t>(*bytes);
        } else if (arg == "--nv-write-ms") {
            if (!value(text))
                return fail("--nv-write-ms needs a number");
            const auto ms = ParseStrictNumber(text, 600000);
            if (!ms)
                return fail("--nv-write-ms: \"" + text + "\" is not 0 to 600000");
            options.nvWrite = std::chrono::milliseconds(*ms);
        } else if (arg == "--log") {
            if (!value(options.logPath))
                return fail("--log needs a file name");
        } else if (arg == "--render") {
            if (!value(options.renderPath))
                return fail("--render needs a file name");
        } else if (arg == "--paper") {
            if (!value(text))
                return fail("--paper needs 58 or 80");
            // Compared as text, so "058" or "80mm" is refused as well.
            if (text != "58" && text != "80")
                return fail("--paper: \"" + text + "\" is not 58 or 80");
            options.paperDots = text == "58" ? 384 : 576;
            // Remembered apart from the width, as 576 dots may be either a given 80 or the
            // default.
            paperGiven = true;
        } else if (arg == "--restart-ms") {
            if (!value(text))
                return fail("--restart-ms needs a number");
            const auto ms = ParseStrictNumber(text, 600000);
            if (!ms)
                return fail("--restart-ms: \"" + text + "\" is not 0 to 600000");
            options.restart = std::chrono::milliseconds(*ms);
        } else if (arg == "--stall-download-after") {
            if (!value(text))
                return fail("--stall-download-after needs a number of bytes");
            const auto bytes = ParseStrictNumber(text, 16 * 1024 * 1024);
            if (!bytes)
                return fail("--stall-download-after: \"" + text + "\" is not 0 to 16777216");
            options.stallDownloadAfter = static_cast<std::size_t>(*bytes);
        } else if (arg == "--state") {
            // An empty name counts as missing, although an argument was there to take.
            if (!value(options.statePath) || options.statePath.empty())
                return fail("--state needs a file name");
        } else if (arg == "--settings-locked") {
            options.settingsLocked = true;
        } else if (arg == "--firmware" || arg == "--maker" || arg == "--model") {
            // A reference to the chosen identity field lets one branch serve all three options,
            // and the value is written straight into it.
            std::string &field = arg == "--firmware" ? options.identity.firmware
                                 : arg == "--maker"  ? options.identity.maker
                                                     : options.identity.model;
            if (!value(field))
                return fail(std::string(arg) + " needs a text");
        } else {
            return fail("unknown argument \"" + std::string(arg) + "\"");
        }
    }
    // Equal means both or neither: with no option false == false fails, with --tcp and --pty true
    // == true fails. Exactly one way to reach the printer passes.
    if (options.tcpPort.has_value() == options.pty)
        return fail("give one of --tcp PORT and --pty");
    // --usb sets the pty flag as well, so the folder has to be tested separately to refuse --link
    // beside it.
    if (!options.link.empty() && (!options.pty || !options.usbFolder.empty()))
        return fail("--link goes with --pty");
    // A paper width without a picture would do nothing, most likely a forgotten --render.
    if (paperGiven && options.renderPath.empty())
        return fail("--paper goes with --render");
    result.options = options;
    return result;
}

} // namespace printersim
