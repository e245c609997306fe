/*
 * Checks two text functions for printer device IDs. One tells whether the model field of an ID
 * equals a given name, and runs over a table in which each row is a test of its own. The other
 * takes the ID text out of a raw buffer that starts with two length bytes.
 */
#include "DeviceId.h"

#include <gtest/gtest.h>

namespace nabrel {
namespace {

struct ModelCase {
    const char *deviceId;
    const char *model;
    bool names;
    // GoogleTest finds this friend by argument-dependent lookup and prints a failing row as text
    // instead of raw bytes.
    friend void PrintTo(const ModelCase &c, std::ostream *os) { *os << c.model << " in " << c.deviceId; }
};

class ModelMatch : public ::testing::TestWithParam<ModelCase> {};

TEST_P(ModelMatch, ComparesTheModelFieldExactly)
{
    EXPECT_EQ(DeviceIdNamesModel(GetParam().deviceId, GetParam().model), GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(DeviceId, ModelMatch,
                         ::testing::Values(ModelCase{"MFG:Maker;CMD:ESC/POS;MDL:ZENTA30H;CLS:PRINTER;", "ZENTA30H",
                                                     true},
                                           ModelCase{"MANUFACTURER:Maker;MODEL:ORVIK-100;", "ORVIK-100", true},
                                           ModelCase{"MFG:Maker;MDL:ORVIK-100_OEM;", "ORVIK-100", false},
                                           ModelCase{"MFG:Maker;MDL:ORVIK-100;", "ORVIK-100_OEM", false},
                                           ModelCase{"MDL:zenta30h;", "ZENTA30H", false},
                                           ModelCase{"MDL:ZENTA30V", "ZENTA30V", true}, // last field without ';'
                                           ModelCase{"DES:MDL:ZENTA30V;", "ZENTA30V", false},
                                           ModelCase{"MFG:Maker;", "", false}, ModelCase{"", "ORVIK-100", false}));

TEST(DeviceId, LengthBytesCountThemselvesAndCutTheText)
{
    using namespace std::string_literals;
    // The length is big-endian and includes its own two bytes: 9 - 2 leaves the 7 characters of
    // "MDL:AB;" and drops the x's. The s suffix keeps the leading zero byte in the string.
    EXPECT_EQ(DeviceIdFromRaw("\x00\x09MDL:AB;xxxxxxxx"s), "MDL:AB;");
    // A length past the buffer keeps what is there.
    EXPECT_EQ(DeviceIdFromRaw("\x01\x00MDL:AB;"s), "MDL:AB;");
    // A length of 1 is less than the two length bytes themselves, so there is no text to give.
    EXPECT_EQ(DeviceIdFromRaw("\x00\x01MDL:AB;"s), std::nullopt);
    EXPECT_EQ(DeviceIdFromRaw("\x00"s), std::nullopt);
}

} // namespace
} // namespace nabrel
