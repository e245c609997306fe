#include "CliArguments.h"
#include "CliOutput.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace lomex::cli {
namespace {

using ::testing::HasSubstr;

Command Parse(std::vector<std::string_view> arguments)
{
    return ParseArguments(arguments);
}

std::vector<std::string_view> SetWith(std::string_view option, std::string_view value)
{
    std::vector<std::string_view> arguments = {"set",      "--mac",         "00:1A:2B:3C:4D:5E", "--ip",     "10.0.0.5",
                                               "--subnet", "255.255.255.0", "--gateway",         "10.0.0.1", "--port",
                                               "9100"};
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
    friend void PrintTo(const WrongCase &c, std::ostream *os) { *os << c.named; }
};

class WrongUsage : public ::testing::TestWithParam<WrongCase> {};

TEST_P(WrongUsage, NamesTheBadArgument)
{
    const Command command = ParseArguments(GetParam().arguments);
    const auto *error = std::get_if<UsageError>(&command);
    ASSERT_NE(error, nullptr);
    EXPECT_THAT(error->message, HasSubstr(GetParam().named));
}

INSTANTIATE_TEST_SUITE_P(Cli, WrongUsage,
                         ::testing::Values(WrongCase{{}, "search or set"}, WrongCase{{"find"}, "'find'"},
                                           WrongCase{{"search", "--xml"}, "'--xml'"},
                                           WrongCase{SetWith("--mac", "00:1A:2B:3C:4D"), "--mac '00:1A:2B:3C:4D'"},
                                           WrongCase{SetWith("--mac", "00:1A:2B:3C:4D:5G"), "--mac"},
                                           WrongCase{SetWith("--mac", "001A2B3C4D5E0000A"), "--mac"},
                                           WrongCase{SetWith("--ip", "10.0.0.256"), "--ip '10.0.0.256'"},
                                           WrongCase{SetWith("--ip", "10.0.0"), "--ip"},
                                           WrongCase{SetWith("--ip", "10.0.0.5."), "--ip"},
                                           WrongCase{SetWith("--subnet", "255.255.255.-0"), "--subnet"},
                                           WrongCase{SetWith("--gateway", "0010.0.0.1"), "--gateway"},
                                           WrongCase{SetWith("--gateway", " 10.0.0.1"), "--gateway"},
                                           WrongCase{{"set", "--mac", "00:1A:2B:3C:4D:5E"}, "--ip is missing"},
                                           WrongCase{{"set", "--port"}, "--port needs a value"},
                                           WrongCase{{"set", "--port", "1", "--port", "2"}, "--port given twice"},
                                           WrongCase{{"set", "--colour", "red"}, "'--colour'"}));

TEST(Cli, SetReadsEveryFieldAndLeavesThePortToTheChange)
{
    std::vector<std::string_view> arguments = SetWith("--mac", "00:1a:2b:3c:4d:5e");
    arguments[10] = "80"; // refused later by the port rule, not here
    arguments.push_back("--dhcp");
    arguments.push_back("--yes");
    const Command command = ParseArguments(arguments);
    const auto *set = std::get_if<SetRequest>(&command);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->fields.macText, "00:1A:2B:3C:4D:5E");
    EXPECT_EQ(set->fields.ipText, "10.0.0.5");
    EXPECT_EQ(set->fields.subnetText, "255.255.255.0");
    EXPECT_EQ(set->fields.gatewayText, "10.0.0.1");
    EXPECT_EQ(set->fields.portText, "80");
    EXPECT_TRUE(set->fields.dhcp);
    EXPECT_TRUE(set->yes);
}

TEST(Cli, OptionsTakeTheirValueAfterAnEqualsSignToo)
{
    const Command command = Parse(
        {"set", "--mac=00:1A:2B:3C:4D:5E", "--ip=1.2.3.4", "--subnet=255.0.0.0", "--gateway=1.0.0.1", "--port=6001"});
    const auto *set = std::get_if<SetRequest>(&command);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->fields.ipText, "1.2.3.4");
    EXPECT_FALSE(set->yes);
}

TEST(Cli, HelpAndSearch)
{
    EXPECT_TRUE(std::holds_alternative<HelpRequest>(Parse({"--help"})));
    EXPECT_TRUE(std::holds_alternative<HelpRequest>(Parse({"search", "--help"})));
    EXPECT_TRUE(std::holds_alternative<HelpRequest>(Parse({"set", "--mac", "bad", "--help"})));
    const Command search = Parse({"search", "--json"});
    ASSERT_TRUE(std::holds_alternative<SearchRequest>(search));
    EXPECT_TRUE(std::get<SearchRequest>(search).json);
}

TEST(CliOutput, RowsInTheListsColumnsAndAsJson)
{
    PrinterNetSettings row;
    row.ip = {192, 168, 0, 10};
    row.subnet = {255, 255, 255, 0};
    row.gateway = {192, 168, 0, 1};
    row.mac = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    row.dhcp = true;
    row.port = 9100;
    EXPECT_EQ(FormatRowLine(row), "192.168.0.10 (DHCP)\t9100\t255.255.255.0\t192.168.0.1\t00:1A:2B:3C:4D:5E");
    EXPECT_EQ(FormatRowsJson({row}),
              "[\n  {\"ip\": \"192.168.0.10\", \"dhcp\": true, \"port\": 9100, \"subnet\": "
              "\"255.255.255.0\", \"gateway\": \"192.168.0.1\", \"mac\": \"00:1A:2B:3C:4D:5E\"}\n]");
    EXPECT_EQ(FormatRowsJson({}), "[]");
}

} // namespace
} // namespace lomex::cli
