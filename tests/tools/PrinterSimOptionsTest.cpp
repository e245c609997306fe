/*
 * Checks how two command-line parsers, one for the network printer and one for the ESC/POS
 * printer, turn arguments into options. Each parser returns a result that holds either options or
 * an error text, and the tests read the options only after asserting that they are there. For the
 * network printer, a valid base command line is extended, altered or shortened, so that a refusal
 * can be put down to that one change. Refusals are checked by looking for the argument's name or a
 * fixed phrase within the error, not by comparing the whole text.
 */
#include "EscPosOptions.h"
#include "SimOptions.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace printersim {
namespace {

// A complete, valid command line. Names stand at even places with their values right after them,
// and the tests that swap or drop a setting step through it by two, so an option without a value
// must not be added here. The views point at string literals and stay valid when copied.
std::vector<std::string_view> Base()
{
    return {"--ip",     "10.0.0.5", "--subnet",          "255.255.255.0", "--gateway",
            "10.0.0.1", "--mac",    "00:1a:2B:3C:4D:5E", "--port",        "9100"};
}

TEST(PrinterSimOptions, ReadsSettingsAndOptions)
{
    auto args = Base();
    for (std::string_view extra :
         {"--dhcp", "--count", "250", "--delay-ms", "40", "--oversize-first", "--listen-port", "0", "--reply-port",
          "4000", "--ignore-commit", "--silent-set", "--restart-ms", "1500", "--reply-repeat", "10"})
        args.push_back(extra);
    const ParsedCommandLine parsed = ParseCommandLine(args);
    ASSERT_TRUE(parsed.options) << parsed.error;
    const SimOptions &o = *parsed.options;
    EXPECT_EQ(o.first.ip, (lomex::Ipv4Bytes{10, 0, 0, 5}));
    EXPECT_EQ(o.first.subnet, (lomex::Ipv4Bytes{255, 255, 255, 0}));
    EXPECT_EQ(o.first.gateway, (lomex::Ipv4Bytes{10, 0, 0, 1}));
    // Base() writes the address in mixed case, 00:1a:2B:3C:4D:5E, so this also checks that both
    // cases of hex digits are read.
    EXPECT_EQ(o.first.mac, (lomex::MacBytes{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}));
    EXPECT_EQ(o.first.port, 9100);
    EXPECT_TRUE(o.first.dhcp);
    EXPECT_EQ(o.count, 250u);
    EXPECT_EQ(o.delay.count(), 40);
    EXPECT_TRUE(o.oversizeFirst);
    EXPECT_EQ(o.listenPort, 0);
    EXPECT_EQ(o.replyPort, 4000);
    EXPECT_TRUE(o.ignoreCommit);
    EXPECT_TRUE(o.silentSet);
    EXPECT_EQ(o.restart.count(), 1500);
    EXPECT_EQ(o.replyRepeat, 10u);
}

TEST(PrinterSimOptions, DefaultsToTheDiscoveryPortBothWays)
{
    const ParsedCommandLine parsed = ParseCommandLine(Base());
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->listenPort, 2918);
    EXPECT_EQ(parsed.options->replyPort, 2918);
    EXPECT_EQ(parsed.options->count, 1u);
    EXPECT_FALSE(parsed.options->first.dhcp);
    // A well-behaved printer unless told otherwise.
    EXPECT_FALSE(parsed.options->ignoreCommit);
    EXPECT_FALSE(parsed.options->silentSet);
    EXPECT_EQ(parsed.options->restart.count(), 0);
    // One reply for each request, without copies.
    EXPECT_EQ(parsed.options->replyRepeat, 1u);
}

struct BadCase {
    const char *name;
    // Exactly two entries may replace a value of Base(); one entry or four are appended as they
    // are.
    std::vector<std::string_view> replace; // option and value put in place of Base()'s, or appended
    std::string named;                     // what the error must name
};

// GoogleTest finds this by its name and signature and uses it to show a failing case by name
// instead of as raw bytes.
void PrintTo(const BadCase &c, std::ostream *os)
{
    *os << c.name;
}

class PrinterSimBadArguments : public testing::TestWithParam<BadCase> {};

TEST_P(PrinterSimBadArguments, AreRefusedNamingTheArgument)
{
    auto args = Base();
    const BadCase &bad = GetParam();
    bool replaced = false;
    // Swapping the value in place keeps the option from appearing twice. {"--port", "65536"}
    // matches at place 8 and overwrites place 9, while {"--count", "0"} matches nothing in Base()
    // and is appended below.
    for (std::size_t i = 0; i + 1 < args.size() && bad.replace.size() == 2; i += 2) {
        if (args[i] == bad.replace[0]) {
            args[i + 1] = bad.replace[1];
            replaced = true;
        }
    }
    if (!replaced)
        args.insert(args.end(), bad.replace.begin(), bad.replace.end());
    const ParsedCommandLine parsed = ParseCommandLine(args);
    EXPECT_FALSE(parsed.options);
    EXPECT_NE(parsed.error.find(bad.named), std::string::npos) << parsed.error;
}

// The function at the end names each test after its case. GoogleTest needs these names to be
// unique and made of letters, digits and underscores, which is why the names have no spaces or
// dashes.
INSTANTIATE_TEST_SUITE_P(
    Table, PrinterSimBadArguments,
    testing::Values(BadCase{"IpWithThreeFields", {"--ip", "10.0.0"}, "--ip"},
                    BadCase{"IpFieldAbove255", {"--ip", "10.0.0.256"}, "--ip"},
                    BadCase{"IpWithTrailingDot", {"--ip", "10.0.0.5."}, "--ip"},
                    BadCase{"SubnetWithSign", {"--subnet", "255.255.255.-0"}, "--subnet"},
                    BadCase{"GatewayNotNumbers", {"--gateway", "a.b.c.d"}, "--gateway"},
                    BadCase{"MacWithFivePairs", {"--mac", "00:1A:2B:3C:4D"}, "--mac"},
                    BadCase{"MacWithDashes", {"--mac", "00-1A-2B-3C-4D-5E"}, "--mac"},
                    BadCase{"MacNotHex", {"--mac", "00:1A:2B:3C:4D:5G"}, "--mac"},
                    BadCase{"PortAbove65535", {"--port", "65536"}, "--port"},
                    BadCase{"CountZero", {"--count", "0"}, "--count"},
                    BadCase{"CountPastLastAddress", {"--ip", "255.255.255.250", "--count", "7"}, "--count"},
                    BadCase{"UnknownOption", {"--bogus"}, "--bogus"},
                    BadCase{"ValueMissing", {"--delay-ms"}, "--delay-ms"},
                    BadCase{"ReplyRepeatZero", {"--reply-repeat", "0"}, "--reply-repeat"},
                    BadCase{"ReplyRepeatEleven", {"--reply-repeat", "11"}, "--reply-repeat"},
                    BadCase{"ReplyRepeatMissing", {"--reply-repeat"}, "--reply-repeat"},
                    BadCase{"RestartNegative", {"--restart-ms", "-5"}, "--restart-ms"},
                    BadCase{"RestartNotANumber", {"--restart-ms", "1s"}, "--restart-ms"},
                    BadCase{"FlagWithValue", {"--silent-set=1"}, "--silent-set=1"}),
    [](const testing::TestParamInfo<BadCase> &info) { return info.param.name; });

TEST(PrinterSimOptions, EachSettingIsRequired)
{
    const auto full = Base();
    // Leaves out one pair per round: with ten entries, drop takes 0, 2, 4, 6 and 8. The other four
    // settings stay valid, so the error has to name the one that is gone.
    for (std::size_t drop = 0; drop < full.size(); drop += 2) {
        std::vector<std::string_view> args;
        for (std::size_t i = 0; i < full.size(); i += 2) {
            if (i != drop)
                args.insert(args.end(), {full[i], full[i + 1]});
        }
        const ParsedCommandLine parsed = ParseCommandLine(args);
        EXPECT_FALSE(parsed.options);
        EXPECT_NE(parsed.error.find(full[drop]), std::string::npos) << parsed.error;
    }
}

// Where the ESC/POS printer is reached: one place, and a link only for the COM port; the paper
// only for a picture.
TEST(EscPosOptions, OnePlaceToBeReachedAndALinkOnlyForAComPortAndPaperForAPicture)
{
    using Args = std::vector<std::string_view>;
    const auto usb = ParseEscPosCommandLine(Args{"--usb", "/tmp/devices", "--model", "ZENTA30H"});
    ASSERT_TRUE(usb.options) << usb.error;
    // --usb alone is enough to turn the pseudo-terminal on; --pty is not given.
    EXPECT_TRUE(usb.options->pty);
    EXPECT_EQ(usb.options->usbFolder, "/tmp/devices");
    EXPECT_EQ(usb.options->identity.model, "ZENTA30H");

    // The receipt picture: 80 mm paper unless told 58.
    const struct {
        Args args;
        int dots;
    } papers[] = {{{"--render", "r.png"}, 576},
                  {{"--render", "r.png", "--paper", "58"}, 384},
                  {{"--paper", "80", "--render", "r.png"}, 576}};
    for (const auto &c : papers) {
        Args args = c.args;
        // A command line without a place to be reached is refused, so one is added for the picture
        // options to be judged by themselves. The papers table also gives --paper before --render,
        // as their order must not matter.
        args.insert(args.end(), {"--tcp", "0"});
        const auto parsed = ParseEscPosCommandLine(args);
        ASSERT_TRUE(parsed.options) << parsed.error;
        EXPECT_EQ(parsed.options->renderPath, "r.png");
        EXPECT_EQ(parsed.options->paperDots, c.dots);
    }

    const struct {
        Args args;
        const char *error;
    } wrong[] = {
        {{}, "give one of --tcp PORT and --pty"},
        {{"--usb", "/tmp/d", "--tcp", "0"}, "give one of --tcp PORT and --pty"},
        {{"--usb", "/tmp/d", "--link", "/tmp/COM1"}, "--link goes with --pty"},
        {{"--usb"}, "--usb needs a folder"},
        {{"--tcp", "0", "--paper", "80"}, "--paper goes with --render"},
        {{"--tcp", "0", "--render", "r.png", "--paper", "57"}, "--paper: \"57\" is not 58 or 80"},
        {{"--tcp", "0", "--render"}, "--render needs a file name"},
    };
    // The --paper and --render cases carry a valid --tcp 0, so the missing place cannot be the
    // reason they are refused.
    for (const auto &c : wrong) {
        const auto parsed = ParseEscPosCommandLine(c.args);
        EXPECT_FALSE(parsed.options);
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
    }
}

} // namespace
} // namespace printersim
