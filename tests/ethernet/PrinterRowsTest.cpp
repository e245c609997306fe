#include "PrinterRows.h"

#include <gtest/gtest.h>

namespace lomex {
namespace {

PrinterNetSettings Answer(std::uint8_t macEnd, std::uint16_t port)
{
    PrinterNetSettings settings;
    settings.mac = {0x02, 0x00, 0x00, 0x00, 0x00, macEnd};
    settings.port = port;
    return settings;
}

// One row per MAC with the latest answer; another address with that MAC is remembered, since a
// change by MAC would reach both printers.
TEST(PrinterRows, OneRowPerMacHoldingTheLatestAnswer)
{
    PrinterRows rows(2);
    const Ipv4Bytes first{10, 0, 0, 5};
    const Ipv4Bytes second{10, 0, 0, 6};
    EXPECT_TRUE(rows.Take(Answer(1, 9100), first)->added);
    EXPECT_EQ(rows.Take(Answer(2, 9100), second)->index, 1u);
    const auto repeat = rows.Take(Answer(1, 9101), first); // the same printer again
    ASSERT_TRUE(repeat);
    EXPECT_FALSE(repeat->added);
    EXPECT_EQ(repeat->index, 0u);
    EXPECT_EQ(rows.Rows()[0].settings.port, 9101);
    EXPECT_TRUE(rows.Rows()[0].otherAddresses.empty());

    rows.Take(Answer(1, 9102), second); // a second printer with the first one's MAC
    EXPECT_EQ(rows.Rows()[0].sender, second);
    EXPECT_EQ(rows.Rows()[0].otherAddresses, std::vector<Ipv4Bytes>{first});
    rows.Take(Answer(1, 9103), first);
    EXPECT_EQ(rows.Rows()[0].otherAddresses, std::vector<Ipv4Bytes>{second});

    EXPECT_FALSE(rows.Truncated());
    EXPECT_FALSE(rows.Take(Answer(3, 9100), first)) << "past the cap";
    EXPECT_TRUE(rows.Truncated());
    EXPECT_TRUE(rows.Take(Answer(2, 9105), second)) << "a listed printer is still updated";
    EXPECT_EQ(rows.Rows().size(), 2u);
}

} // namespace
} // namespace lomex
