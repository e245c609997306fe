/*
 * Builds a firmware file from command-line arguments. RunMakeFirmware reads the arguments, checks
 * them together once all are read, has Payload generate the contents and writes the finished image
 * in one go. Nothing is written before the arguments pass. It returns 0 for success or help, 1
 * when the file cannot be written and 2 for bad arguments.
 */
#include "MakeFirmware.h"

#include "FirmwareImage.h"
#include "SimOptions.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>

namespace printersim {
namespace {

namespace fw = printer::firmware;

constexpr std::size_t kDefaultPayload = 64 * 1024;

// Bytes that look like nothing in particular and hold every byte value, so that a link that
// alters one (a terminal's line discipline, a lost NUL) is found out by the final check.
std::vector<std::uint8_t> Payload(std::size_t size, const std::string &version)
{
    std::vector<std::uint8_t> payload(size);
    // Seeding from the version makes the result repeatable: the same version and size give the
    // same bytes, while another version normally differs from byte 256 on.
    std::uint32_t state = fw::Crc32({reinterpret_cast<const std::uint8_t *>(version.data()), version.size()});
    for (std::size_t i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        // The first 256 bytes count 0 to 255, which is what guarantees every value in a payload of
        // at least that size; later ones take the top byte of the state. The state advances during
        // the count as well.
        payload[i] = static_cast<std::uint8_t>(i < 256 ? i : state >> 24);
    }
    return payload;
}

} // namespace

std::string MakeFirmwareUsageText()
{
    return "usage: printer-sim make-firmware --model MODEL --version N.NN [--size BYTES] OUT\n"
           "\n"
           "Writes a firmware file the simulated printer takes (printer-sim escpos --model MODEL):\n"
           "a header naming MODEL and the version, then BYTES of payload (65536 if not given).\n";
}

int RunMakeFirmware(const std::vector<std::string_view> &args)
{
    std::string model;
    std::string version;
    std::string out;
    std::size_t size = kDefaultPayload;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--help" || arg == "-h") {
            std::fputs(MakeFirmwareUsageText().c_str(), stdout);
            return 0;
        }
        // This test makes each ++i below stay within args. The next word is taken as the value
        // whatever it looks like, so "--model --size" names the model "--size".
        if ((arg == "--model" || arg == "--version" || arg == "--size") && !hasValue) {
            std::fprintf(stderr, "printer-sim: %s needs a value\n%s", std::string(arg).c_str(),
                         MakeFirmwareUsageText().c_str());
            return 2;
        }
        if (arg == "--model") {
            model = std::string(args[++i]);
        } else if (arg == "--version") {
            version = std::string(args[++i]);
        } else if (arg == "--size") {
            const std::string text(args[++i]);
            // The upper limit is passed in, so a size above it is refused here before any payload
            // is allocated.
            const std::optional<unsigned long> bytes = ParseStrictNumber(text, fw::kLargestPayload);
            if (!bytes) {
                std::fprintf(stderr, "printer-sim: --size: \"%s\" is not 0 to %zu\n", text.c_str(),
                             fw::kLargestPayload);
                return 2;
            }
            size = static_cast<std::size_t>(*bytes);
        } else if (!arg.starts_with("-") && out.empty()) {
            // Only the first bare word becomes the file name; a second one falls through to the
            // unknown argument error.
            out = std::string(arg);
        } else {
            std::fprintf(stderr, "printer-sim: unknown argument \"%s\"\n%s", std::string(arg).c_str(),
                         MakeFirmwareUsageText().c_str());
            return 2;
        }
    }
    // The length must be strictly below the field's size, so a name never fills the whole field.
    const bool modelFits = !model.empty() && model.size() < fw::kModelField &&
                           model.find_first_not_of(" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]"
                                                   "^_`abcdefghijklmnopqrstuvwxyz{|}~") == std::string::npos;
    // Missing options show up here too, since their strings are still empty. The size needs no
    // test, having a default and its own check.
    if (!modelFits || !fw::IsVersion(version) || version.size() >= fw::kVersionField || out.empty()) {
        std::fprintf(stderr,
                     "printer-sim: make-firmware needs --model (1 to 31 printable characters), --version "
                     "(digits.digits, as 1.11) and a file to write\n%s",
                     MakeFirmwareUsageText().c_str());
        return 2;
    }
    const std::vector<std::uint8_t> file = fw::MakeImage(model, version, Payload(size, version));
    std::ofstream stream(out, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char *>(file.data()), static_cast<std::streamsize>(file.size()));
    // A failed open or write leaves the stream in a failed state, so this one test covers opening,
    // writing and flushing.
    if (!stream.flush()) {
        std::fprintf(stderr, "printer-sim: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("wrote %s model=%s version=%s payload=%zu\n", out.c_str(), model.c_str(), version.c_str(), size);
    return 0;
}

} // namespace printersim
