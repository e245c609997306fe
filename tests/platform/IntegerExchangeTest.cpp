/*
 * Checks the parser for numbers typed into dialog fields against a table of texts. Spaces and tabs
 * around the number and one leading sign are accepted; other stray characters, empty text and
 * values beyond int give no number.
 */
#include "DataExchange.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {
struct IntegerCase {
    std::string text;
    // Empty when the text must be refused, which keeps a refusal apart from a parsed 0.
    std::optional<int> value;
};

void PrintTo(const IntegerCase &c, std::ostream *os)
{
    *os << '"' << c.text << '"';
}

class IntegerExchangeTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerExchangeTest, AcceptsOnlyWholeNumbers)
{
    EXPECT_EQ(platform::ParseDialogInteger(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

// The int limits parse and one past the maximum is refused. The minimum is written as a
// subtraction because 2147483648 does not fit a 32-bit int.
INSTANTIATE_TEST_SUITE_P(Texts, IntegerExchangeTest,
                         ::testing::Values(IntegerCase{"6001", 6001}, IntegerCase{"  -7 ", -7}, IntegerCase{"+5", 5},
                                           IntegerCase{"\t12\t", 12}, IntegerCase{"007", 7},
                                           IntegerCase{"2147483647", 2147483647},
                                           IntegerCase{"-2147483648", -2147483647 - 1}, IntegerCase{"", std::nullopt},
                                           IntegerCase{"   ", std::nullopt}, IntegerCase{"abc", std::nullopt},
                                           IntegerCase{"12a", std::nullopt}, IntegerCase{"1 2", std::nullopt},
                                           IntegerCase{"+-3", std::nullopt}, IntegerCase{"--3", std::nullopt},
                                           IntegerCase{"- 3", std::nullopt}, IntegerCase{"3.0", std::nullopt},
                                           IntegerCase{"0x10", std::nullopt}, IntegerCase{"2147483648", std::nullopt}));
} // namespace
