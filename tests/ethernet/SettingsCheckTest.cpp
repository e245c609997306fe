/*
 * Runs FindUnreachableSetting over a table of address triples and checks which are refused and in
 * what words. Each row's texts pass through ParseStrictAddress into a PrinterNetSettings, and the
 * sentence that comes back must be absent or contain the row's fragment. The same settings are
 * then tried once more with DHCP on, where no row may be refused.
 */
#include "SettingsCheck.h"
#include "SettingsText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

namespace lomex {
namespace {

struct CheckCase {
    const char *ip;
    const char *subnet;
    const char *gateway;
    const char *refusal; // a part of the sentence, or nullptr when the settings can work
    friend void PrintTo(const CheckCase &c, std::ostream *os) { *os << c.ip << ' ' << c.subnet << ' ' << c.gateway; }
};

class Reachability : public ::testing::TestWithParam<CheckCase> {};

TEST_P(Reachability, RefusesWhatLeavesThePrinterUnreachable)
{
    PrinterNetSettings settings;
    // The results are dereferenced unchecked, so each row needs well-formed dotted text: an
    // address may be wrong in meaning here, not in form.
    settings.ip = *ParseStrictAddress(GetParam().ip);
    settings.subnet = *ParseStrictAddress(GetParam().subnet);
    settings.gateway = *ParseStrictAddress(GetParam().gateway);
    const std::optional<std::string> problem = FindUnreachableSetting(settings);
    if (GetParam().refusal == nullptr) {
        // The message is evaluated only when the expectation fails, which is when problem holds a
        // text to dereference.
        EXPECT_FALSE(problem) << *problem;
    } else {
        // Must be an ASSERT: it leaves the test before the next line would dereference an empty
        // optional.
        ASSERT_TRUE(problem);
        EXPECT_THAT(*problem, ::testing::HasSubstr(GetParam().refusal));
    }
    settings.dhcp = true; // the server's business then
    EXPECT_FALSE(FindUnreachableSetting(settings));
}

INSTANTIATE_TEST_SUITE_P(
    SettingsCheck, Reachability,
    ::testing::Values(CheckCase{"192.168.0.20", "255.255.255.0", "192.168.0.1", nullptr},
                      CheckCase{"192.168.0.20", "255.255.255.0", "0.0.0.0", nullptr}, // no gateway
                      CheckCase{"10.200.9.9", "255.255.0.0", "10.200.0.254", nullptr},
                      CheckCase{"172.16.5.1", "255.255.255.252", "172.16.5.2", nullptr},
                      CheckCase{"0.0.0.0", "255.255.255.0", "0.0.0.0", "The IP address 0.0.0.0"},
                      CheckCase{"255.255.255.255", "255.255.255.0", "0.0.0.0", "The IP address 255.255.255.255"},
                      CheckCase{"127.0.0.5", "255.0.0.0", "0.0.0.0", "loopback"},
                      CheckCase{"224.1.1.1", "255.255.255.0", "0.0.0.0", "multicast or reserved"},
                      CheckCase{"240.0.0.9", "255.255.255.0", "0.0.0.0", "multicast or reserved"},
                      CheckCase{"192.168.0.0", "255.255.255.0", "0.0.0.0", "network address"},
                      CheckCase{"192.168.0.255", "255.255.255.0", "0.0.0.0", "broadcast address of its subnet"},
                      CheckCase{"192.168.0.20", "255.0.255.0", "0.0.0.0", "The subnet mask 255.0.255.0"},
                      CheckCase{"192.168.0.20", "0.0.0.0", "0.0.0.0", "The subnet mask 0.0.0.0"},
                      CheckCase{"192.168.0.20", "255.255.255.255", "0.0.0.0", "The subnet mask 255.255.255.255"},
                      CheckCase{"192.168.0.20", "255.255.255.0", "192.168.1.1", "The gateway 192.168.1.1 lies outside"},
                      CheckCase{"192.168.0.20", "255.255.255.0", "192.168.0.20", "printer's own IP address"},
                      CheckCase{"192.168.0.20", "255.255.255.0", "192.168.0.255", "The gateway 192.168.0.255"}));

} // namespace
} // namespace lomex
