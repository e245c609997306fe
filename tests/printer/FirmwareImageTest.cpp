#include "FirmwareImage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace fw = printer::firmware;

namespace {

std::vector<std::uint8_t> EveryByteValue()
{
    std::vector<std::uint8_t> payload(3 * 256 + 17);
    for (std::size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    return payload;
}

std::span<const std::uint8_t> Text(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t *>(text.data()), text.size()};
}

} // namespace

TEST(FirmwareImage, Crc32IsTheZipOne)
{
    EXPECT_EQ(fw::Crc32(Text("123456789")), 0xCBF43926u);
    EXPECT_EQ(fw::Crc32({}), 0u);
    // Fed in parts, the same as whole: the printer checks block by block and at the end.
    EXPECT_EQ(fw::Crc32(Text("56789"), fw::Crc32(Text("1234"))), 0xCBF43926u);
}

TEST(FirmwareImage, AFileReadsBackAsItWasMadeWithEveryByteValue)
{
    const std::vector<std::uint8_t> payload = EveryByteValue();
    const std::vector<std::uint8_t> file = fw::MakeImage("ORVIK-100", "1.11", payload);
    ASSERT_EQ(file.size(), fw::kHeaderSize + payload.size());
    // The header's layout is what other tools write: magic, model, version, size, CRC-32 (LE).
    EXPECT_EQ(std::string(file.begin(), file.begin() + 8), "FWIMAGE1");
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(&file[8])), "ORVIK-100");
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(&file[40])), "1.11");
    EXPECT_EQ(file[56] | file[57] << 8, static_cast<int>(payload.size()));
    const std::uint32_t crc = fw::Crc32(payload);
    EXPECT_EQ(file[60] | file[61] << 8 | file[62] << 16 | static_cast<std::uint32_t>(file[63]) << 24, crc);

    const auto parsed = fw::ParseImage(file);
    ASSERT_TRUE(std::holds_alternative<fw::Image>(parsed)) << std::get<std::string>(parsed);
    const fw::Image &image = std::get<fw::Image>(parsed);
    EXPECT_EQ(image.header.model, "ORVIK-100");
    EXPECT_EQ(image.header.version, "1.11");
    EXPECT_EQ(image.payload, payload);
}

TEST(FirmwareImage, ADamagedFileIsRefusedWithWhatIsWrong)
{
    const std::vector<std::uint8_t> good = fw::MakeImage("ZENTA30H", "1.05", EveryByteValue());
    struct Case {
        const char *name;
        std::function<void(std::vector<std::uint8_t> &)> damage;
        const char *said;
    } cases[] = {
        {"cut short", [](auto &f) { f.pop_back(); }, "holds"},
        {"one more byte", [](auto &f) { f.push_back(0); }, "holds"},
        {"a payload bit flipped", [](auto &f) { f[fw::kHeaderSize + 300] ^= 0x10; }, "checksum"},
        {"the checksum changed", [](auto &f) { f[61] ^= 1; }, "checksum"},
        {"another magic", [](auto &f) { f[0] = 'X'; }, "not a firmware file"},
        {"shorter than a header", [](auto &f) { f.resize(40); }, "not a firmware file"},
        {"bytes after the model's NUL", [](auto &f) { f[39] = 'Z'; }, "not a firmware file"},
        {"a version that is not one", [](auto &f) { f[41] = 'x'; }, "not a firmware file"},
        {"a size past any firmware", [](auto &f) { f[59] = 0x7F; }, "not a firmware file"},
    };
    for (const Case &c : cases) {
        std::vector<std::uint8_t> file = good;
        c.damage(file);
        const auto parsed = fw::ParseImage(file);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.name;
        EXPECT_NE(std::get<std::string>(parsed).find(c.said), std::string::npos)
            << c.name << ": " << std::get<std::string>(parsed);
    }
}

TEST(FirmwareImage, VersionsAreReadAndComparedAsTheEthernetModuleReadsThem)
{
    const struct {
        const char *text;
        const char *version; // "" for none
    } texts[] = {{"1.04 ESC/POS", "1.04"},
                 {"_1.11", "1.11"},
                 {"Ver 12.3a", "12.3"},
                 {"1.04.2", "1.04"},
                 {"no dot", ""},
                 {".5", ""},
                 {"5.", ""}};
    for (const auto &t : texts)
        EXPECT_EQ(fw::VersionInText(t.text).value_or(""), t.version) << t.text;

    const struct {
        const char *a;
        const char *b;
        int order;
    } orders[] = {{"1.04", "1.11", -1}, {"1.11", "1.04", 1}, {"1.1", "1.04", 1}, {"1.10", "1.1", 0},
                  {"2.0", "10.0", -1},  {"01.5", "1.50", 0}, {"1.04", "1.04", 0}};
    for (const auto &o : orders)
        EXPECT_EQ(fw::CompareVersions(o.a, o.b), o.order) << o.a << " vs " << o.b;
}
