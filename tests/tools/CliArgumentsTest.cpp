/*
 * Checks how command lines become requests and how results become text, without a network or a
 * printer. Arguments go through ParseArguments, which returns a variant: a usage error, a help
 * request, a search or a set, so each test first asserts which alternative it got and then reads
 * its fields. Bad input is covered by a table that looks for a fragment of the message. The output
 * tests fill in a found printer and a change outcome by hand and compare the whole formatted
 * string, so a change in spacing or field order fails them.
 */
#include "CliArguments.h"
#include "CliOutput.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace lomex::cli {
namespace {

using ::testing::HasSubstr;

// Lets a test write the arguments as a braced list. The views point at string literals, so they
// stay valid after the call.
Command Parse(std::vector<std::string_view> arguments)
{
    return ParseArguments(arguments);
}

// A complete, valid set command with one value replaced, so that an error can only come from that
// value. An option that is not in the list changes nothing.
std::vector<std::string_view> SetWith(std::string_view option, std::string_view value)
{
    std::vector<std::string_view> arguments = {"set",      "--mac",         "00:1A:2B:3C:4D:5E", "--ip",     "10.0.0.5",
                                               "--subnet", "255.255.255.0", "--gateway",         "10.0.0.1", "--port",
                                               "9100"};
    // Index 0 is the word "set", so options sit at odd places and their values right after them:
    // "--ip" at 3, its address at 4.
    for (std::size_t i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == option) {
            arguments[i + 1] = value;
        }
    }
    return arguments;
}

struct WrongCase {
    std::vector<std::string_view> arguments;
    std::string named; // what the message must name
    // Makes GoogleTest print the expected fragment as the parameter instead of its bytes.
    friend void PrintTo(const WrongCase &c, std::ostream *os) { *os << c.named; }
};

class WrongUsage : public ::testing::TestWithParam<WrongCase> {};

TEST_P(WrongUsage, NamesTheBadArgument)
{
    const Command command = ParseArguments(GetParam().arguments);
    // get_if gives null when the arguments were accepted, so a case that wrongly parses stops at
    // the next line.
    const auto *error = std::get_if<UsageError>(&command);
    ASSERT_NE(error, nullptr);
    // A fragment is enough: the rest of the wording may change as long as the argument or the
    // reason is still named.
    EXPECT_THAT(error->message, HasSubstr(GetParam().named));
}

// The values sit close to valid ones. "001A2B3C4D5E0000A" has the 17 characters of a proper MAC
// but no colons, so a check of length alone would pass it. Addresses fail on a part above 255, a
// missing part, a trailing dot, a sign, a leading space or leading zeros. Port 65535 is one above
// the highest allowed, and 80 is below the lowest, 1024.
INSTANTIATE_TEST_SUITE_P(
    Cli, WrongUsage,
    ::testing::Values(
        WrongCase{{}, "search or set"}, WrongCase{{"find"}, "'find'"}, WrongCase{{"search", "--xml"}, "'--xml'"},
        WrongCase{SetWith("--mac", "00:1A:2B:3C:4D"), "--mac '00:1A:2B:3C:4D'"},
        WrongCase{SetWith("--mac", "00:1A:2B:3C:4D:5G"), "--mac"},
        WrongCase{SetWith("--mac", "001A2B3C4D5E0000A"), "--mac"},
        WrongCase{SetWith("--ip", "10.0.0.256"), "--ip '10.0.0.256'"}, WrongCase{SetWith("--ip", "10.0.0"), "--ip"},
        WrongCase{SetWith("--ip", "10.0.0.5."), "--ip"}, WrongCase{SetWith("--subnet", "255.255.255.-0"), "--subnet"},
        WrongCase{SetWith("--gateway", "0010.0.0.1"), "--gateway"},
        WrongCase{SetWith("--gateway", " 10.0.0.1"), "--gateway"},
        WrongCase{{"set", "--mac", "00:1A:2B:3C:4D:5E"}, "nothing to change"},
        WrongCase{{"set", "--port", "9100"}, "--mac is missing"}, WrongCase{{"set", "--port"}, "--port needs a value"},
        WrongCase{{"set", "--port", "9100", "--port", "9101"}, "--port given twice"},
        WrongCase{SetWith("--port", "abc"), "--port 'abc' is not a whole number"},
        WrongCase{SetWith("--port", "80"), "the port must be 1024 to 65534"},
        WrongCase{SetWith("--port", "65535"), "--port '65535'"},
        WrongCase{SetWith("--ip", "010.200.9.9"), "no leading zeros"},
        WrongCase{{"set", "--mac", "00:1A:2B:3C:4D:5E", "--dhcp", "--no-dhcp"}, "contradict"},
        WrongCase{{"search", "--timeout", "0"}, "--timeout '0'"},
        WrongCase{{"search", "--timeout", "soon"}, "--timeout 'soon'"},
        WrongCase{{"search", "--retries", "11"}, "--retries '11'"},
        WrongCase{{"search", "--interface", "a/b"}, "--interface 'a/b'"},
        WrongCase{{"set", "--colour", "red"}, "'--colour'"}));

TEST(Cli, SetTakesEveryFieldGiven)
{
    // Lower-case hex digits, which must give the same bytes as upper case.
    std::vector<std::string_view> arguments = SetWith("--mac", "00:1a:2b:3c:4d:5e");
    arguments.push_back("--dhcp");
    arguments.push_back("--yes");
    // The form with an equals sign, and a fraction of a second: 2.5 becomes 2500 ms.
    arguments.push_back("--wait=2.5");
    const Command command = ParseArguments(arguments);
    const auto *set = std::get_if<SetRequest>(&command);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->mac, (MacBytes{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}));
    EXPECT_EQ(set->ip, (Ipv4Bytes{10, 0, 0, 5}));
    EXPECT_EQ(set->subnet, (Ipv4Bytes{255, 255, 255, 0}));
    EXPECT_EQ(set->gateway, (Ipv4Bytes{10, 0, 0, 1}));
    EXPECT_EQ(set->port, 9100);
    // dhcp is optional, so this fails both for false and for not given. The address in the same
    // command would by itself mean false; the explicit --dhcp wins.
    EXPECT_EQ(set->dhcp, true);
    EXPECT_TRUE(set->yes);
    EXPECT_FALSE(set->force);
    EXPECT_EQ(set->wait, std::chrono::milliseconds(2500));
    EXPECT_TRUE(set->Complete());
}

// Only what changes: the rest comes from the printer. A new address alone means a fixed one.
TEST(Cli, SetTakesOnlyWhatChanges)
{
    struct Case {
        std::vector<std::string_view> arguments;
        // Empty means that the command says nothing about DHCP, which differs from switching it
        // off.
        std::optional<bool> dhcp;
    };
    // A port alone leaves DHCP open, an address alone turns it off, and --dhcp turns it on with or
    // without an address.
    for (const Case &c : {Case{{"set", "--mac=00:1A:2B:3C:4D:5E", "--port=9101"}, std::nullopt},
                          Case{{"set", "--mac", "00:1A:2B:3C:4D:5E", "--dhcp"}, true},
                          Case{{"set", "--mac", "00:1A:2B:3C:4D:5E", "--ip", "10.0.0.9"}, false},
                          Case{{"set", "--mac", "00:1A:2B:3C:4D:5E", "--ip", "10.0.0.9", "--dhcp"}, true}}) {
        const Command command = ParseArguments(c.arguments);
        const auto *set = std::get_if<SetRequest>(&command);
        ASSERT_NE(set, nullptr) << c.arguments.back();
        // None of the four gives all the fields, so each request still lacks values that a
        // complete one would carry.
        EXPECT_FALSE(set->Complete());
        EXPECT_EQ(set->dhcp, c.dhcp) << c.arguments.back();
    }
}

TEST(Cli, HelpSearchAndVersion)
{
    EXPECT_TRUE(std::holds_alternative<HelpRequest>(Parse({"--help"})));
    EXPECT_TRUE(std::holds_alternative<HelpRequest>(Parse({"search", "--help"})));
    // Help wins over an error: "bad" is no MAC address, yet the result is the help request and not
    // a usage error.
    EXPECT_TRUE(std::holds_alternative<HelpRequest>(Parse({"set", "--mac", "bad", "--help"})));
    // The version has no alternative of its own; it comes back as a help request whose text holds
    // the program's name.
    const Command version = Parse({"--version"});
    ASSERT_TRUE(std::holds_alternative<HelpRequest>(version));
    EXPECT_THAT(std::get<HelpRequest>(version).text, HasSubstr("lomex-cli "));
    const Command search = Parse(
        {"search", "--json", "--mac", "00:1a:2b:3c:4d:5e", "--interface", "eth1", "--timeout", "3", "--retries", "5"});
    ASSERT_TRUE(std::holds_alternative<SearchRequest>(search));
    const SearchRequest &request = std::get<SearchRequest>(search);
    EXPECT_TRUE(request.json);
    EXPECT_EQ(request.mac, (MacBytes{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}));
    EXPECT_EQ(request.network.interfaceName, "eth1");
    EXPECT_EQ(request.network.timeout, std::chrono::seconds(3));
    EXPECT_EQ(request.network.retries, 5);
}

TEST(CliOutput, RowsInColumnsAndAsJson)
{
    // The sender is kept apart from the address in the settings, though both are the same here,
    // and each has its own column and JSON key.
    FoundPrinter row;
    row.settings.ip = {192, 168, 0, 10};
    row.settings.subnet = {255, 255, 255, 0};
    row.settings.gateway = {192, 168, 0, 1};
    row.settings.mac = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    row.settings.dhcp = true;
    row.settings.port = 9100;
    row.sender = {192, 168, 0, 10};
    // Tabs separate the columns, and DHCP is written as "on" here but as true in the JSON below.
    EXPECT_EQ(FormatRowLine(row),
              "192.168.0.10\t9100\t255.255.255.0\t192.168.0.1\t00:1A:2B:3C:4D:5E\ton\t192.168.0.10");
    EXPECT_EQ(FormatSearchJson({row}, false, 3),
              "{\"schema\": 1, \"truncated\": false, \"skipped\": 3, \"printers\": [\n  {\"ip\": \"192.168.0.10\", "
              "\"dhcp\": true, \"port\": 9100, \"subnet\": \"255.255.255.0\", \"gateway\": \"192.168.0.1\", \"mac\": "
              "\"00:1A:2B:3C:4D:5E\", \"sender\": \"192.168.0.10\"}\n]}");
    // With no printers the brackets close at once, without the line breaks that surround the rows
    // above.
    EXPECT_EQ(FormatSearchJson({}, true, 0), "{\"schema\": 1, \"truncated\": true, \"skipped\": 0, \"printers\": []}");

    // `before` and `reported` are left unset and come out as null, while settingChanged appears
    // under the key "sent".
    ChangeOutcome outcome;
    outcome.result = ChangeResult::Unconfirmed;
    outcome.settingChanged = true;
    outcome.requested = row.settings;
    EXPECT_EQ(
        FormatChangeJson(row.settings.mac, outcome, "The printer \"x\" did not answer.\n"),
        "{\"schema\": 1, \"mac\": \"00:1A:2B:3C:4D:5E\", \"result\": \"unconfirmed\", \"message\": \"The printer "
        "\\\"x\\\" did not answer.\\u000a\", \"sent\": true, \"requested\": {\"ip\": \"192.168.0.10\", \"dhcp\": true, "
        "\"port\": 9100, \"subnet\": \"255.255.255.0\", \"gateway\": \"192.168.0.1\", \"mac\": \"00:1A:2B:3C:4D:5E\"}, "
        "\"before\": null, \"reported\": null}");
}

} // namespace
} // namespace lomex::cli
