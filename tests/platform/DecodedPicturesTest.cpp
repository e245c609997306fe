/*
 * Checks that pictures packed into one block are handed out straight from that block, and that the
 * module's PNG resources are decoded when no block is registered. A block is packed, placed in
 * aligned memory or a file mapping, and registered by a DecodedPictures object for as long as that
 * object lives; LoadModulePng then consults it. Loaded images point into the block, so the memory
 * has to outlive both the registration and the images. Damaged blocks must be refused as a whole.
 */
#include "DecodedPictures.h"
#include "ModuleResources.h"

#include <QImage>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {
using platform::DecodedPicture;
using platform::DecodedPictures;
using platform::ResourceKind;

// ":/dialogtest/png/1.png" is a 3 x 2 palette picture; the blocks below put other pixels under
// its number, so where they come from shows.
constexpr const char *kModule = "dialogtest";

// The format holds colour and alpha unmultiplied, so the fill value is the pixel itself. The
// packed form differs: (200, 100, 50) at alpha 128 is held as (100, 50, 25).
QImage Solid(int width, int height, QRgb argb)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(argb);
    return image;
}

// The expected picture for the fallback, decoded here from the resource's bytes to compare with
// what LoadModulePng returns.
QImage FromPng(ResourceKind kind, int id)
{
    return platform::DecodePicture(platform::ModuleResourceBytes(kModule, kind, id));
}

// Half-transparent, so the block must hold it premultiplied; odd sizes, so rows are not padded.
const std::vector<DecodedPicture> kPictures{
    {ResourceKind::Png, 1, Solid(5, 3, qRgba(200, 100, 50, 128))},
    {ResourceKind::Png, 7, Solid(1, 1, qRgba(0, 0, 255, 255))},
    {ResourceKind::Icon, 128, Solid(3, 7, qRgba(10, 20, 30, 0))},
};

// An aligned copy of a block, as the program's read-only data holds it.
struct AlignedBlock {
    // The 64 spare bytes leave room to move the start up to the next boundary, which takes 63 at
    // most; the shift then moves it off that boundary on purpose.
    explicit AlignedBlock(const QByteArray &bytes, std::size_t shift = 0)
        : storage(static_cast<std::size_t>(bytes.size()) + 64 + shift)
    {
        auto address = reinterpret_cast<std::uintptr_t>(storage.data());
        // For an address 16 past a boundary this gives (64 - 16) % 64 = 48. The outer remainder
        // turns 64 into 0 when the address is already aligned.
        const std::size_t start = (64 - address % 64) % 64 + shift;
        std::memcpy(storage.data() + start, bytes.constData(), static_cast<std::size_t>(bytes.size()));
        // The view points into this object's own storage, so a copy of the object would still view
        // the original's bytes.
        view = QByteArrayView(storage.data() + start, bytes.size());
    }
    std::vector<char> storage;
    QByteArrayView view;
};

TEST(DecodedPictures, LoadHandsOutTheBlocksPixelsWithoutACopyWhileRegistered)
{
    const QByteArray packed = platform::PackDecodedPictures(kPictures);
    ASSERT_FALSE(packed.isEmpty());
    const AlignedBlock block(packed);
    {
        // The inner block ends the registration before the last two checks, which look at what a
        // load gives without it.
        const DecodedPictures decoded(kModule, block.view);
        ASSERT_TRUE(decoded.Registered());
        for (const DecodedPicture &picture : kPictures) {
            const QImage loaded = platform::LoadModulePng(kModule, picture.kind, picture.id);
            EXPECT_EQ(loaded.format(), QImage::Format_ARGB32_Premultiplied);
            EXPECT_EQ(loaded, picture.image.convertToFormat(QImage::Format_ARGB32_Premultiplied)) << picture.id;
            // constBits does not detach the image. A call that did would return the address of a
            // fresh copy, and the range check below would fail.
            const auto *bits = reinterpret_cast<const char *>(loaded.constBits());
            EXPECT_TRUE(bits >= block.view.data() && bits < block.view.data() + block.view.size()) << picture.id;
        }
        // A caller that paints on the picture gets its own copy; the next one sees the block's.
        QImage written = platform::LoadModulePng(kModule, ResourceKind::Png, 7);
        // Writing makes the image take a copy first, as its pixels belong to the block.
        written.setPixel(0, 0, qRgb(255, 0, 0));
        EXPECT_EQ(platform::LoadModulePng(kModule, ResourceKind::Png, 7).pixel(0, 0), qRgb(0, 0, 255));
        // Only the module's own numbers, of their own kind.
        EXPECT_TRUE(platform::LoadModulePng(kModule, ResourceKind::Png, 2) == FromPng(ResourceKind::Png, 2));
        // Number 7 is registered as a Png, so asking for it as an Icon finds nothing, neither in
        // the block nor among the module's resources.
        EXPECT_TRUE(platform::LoadModulePng(kModule, ResourceKind::Icon, 7).isNull());
        EXPECT_FALSE(DecodedPictures::Find("othermodule", ResourceKind::Png, 1).has_value());
        EXPECT_FALSE(DecodedPictures::Find(nullptr, ResourceKind::Png, 1).has_value());
        // One registration per module at a time.
        const DecodedPictures second(kModule, block.view);
        // The refused object is destroyed first when the scope ends, before the one that holds the
        // registration.
        EXPECT_FALSE(second.Registered());
    }
    // Number 1 has a PNG to fall back on and shows that picture again. Number 7 existed in the
    // block alone, so it is null now.
    EXPECT_EQ(platform::LoadModulePng(kModule, ResourceKind::Png, 1), FromPng(ResourceKind::Png, 1));
    EXPECT_TRUE(platform::LoadModulePng(kModule, ResourceKind::Png, 7).isNull());
}

// The header is 16 bytes (magic, byte order, count); each table entry 24 (kind, number, width,
// height, then the rows' offset as 64 bits).
void Put32(QByteArray &block, qsizetype at, std::uint32_t value)
{
    // Copies bytes in the machine's own order, without asking that the position be aligned for a
    // 32-bit value.
    std::memcpy(block.data() + at, &value, sizeof value);
}

TEST(DecodedPictures, ABlockThatIsNotWholeRegistersNothingAndThePngsAreDecoded)
{
    const QByteArray packed = platform::PackDecodedPictures(kPictures);
    constexpr qsizetype kFirstEntry = 16;
    constexpr qsizetype kSecondEntry = 16 + 24;
    // Each case breaks one thing in a good block. A count of 1000 would need 16 + 1000 * 24 =
    // 24016 bytes. A width of 0x40000000 makes a row of 4 GiB, which wraps to 0 in 32 bits. Offset
    // 20 of an entry is the upper half of the rows' offset on a little-endian machine, so writing
    // 1 there adds 4 GiB. The last case leaves the bytes whole and places them one byte off.
    const struct {
        const char *name;
        std::function<void(QByteArray &)> damage;
        std::size_t shift = 0;
    } cases[] = {
        {"empty", [](QByteArray &block) { block.clear(); }},
        {"header cut short", [](QByteArray &block) { block.truncate(15); }},
        {"other magic", [](QByteArray &block) { block[0] = 'X'; }},
        {"other byte order", [](QByteArray &block) { Put32(block, 8, 0x04030201); }},
        {"more entries than the block holds", [](QByteArray &block) { Put32(block, 12, 1000); }},
        {"unknown kind", [](QByteArray &block) { Put32(block, kSecondEntry, 2); }},
        {"zero width", [](QByteArray &block) { Put32(block, kFirstEntry + 8, 0); }},
        {"width beyond an image's", [](QByteArray &block) { Put32(block, kFirstEntry + 8, 0x40000000); }},
        {"rows past the end", [](QByteArray &block) { block.chop(1); }},
        {"offset past the end", [](QByteArray &block) { Put32(block, kFirstEntry + 20, 1); }},
        {"one number twice", [](QByteArray &block) { Put32(block, kSecondEntry + 4, 1); }},
        {"rows not on a pixel boundary", [](QByteArray &) {}, 1},
    };
    for (const auto &c : cases) {
        // The array shares its bytes with the packed block until the damage writes to it, so the
        // next case starts from a whole block again.
        QByteArray damaged = packed;
        c.damage(damaged);
        const AlignedBlock block(damaged, c.shift);
        const DecodedPictures decoded(kModule, block.view);
        EXPECT_FALSE(decoded.Registered()) << c.name;
        // The fallback must give the PNG's pixels, not the block's. Number 7 has no PNG, so a null
        // picture shows that no entry was kept from the damaged block.
        EXPECT_EQ(platform::LoadModulePng(kModule, ResourceKind::Png, 1), FromPng(ResourceKind::Png, 1)) << c.name;
        EXPECT_TRUE(platform::LoadModulePng(kModule, ResourceKind::Png, 7).isNull()) << c.name;
    }
    // The block is whole here, so the missing or empty module name alone is the reason for the
    // refusal.
    const AlignedBlock whole(packed);
    EXPECT_TRUE(DecodedPictures(nullptr, whole.view).Registered() == false);
    EXPECT_TRUE(DecodedPictures("", whole.view).Registered() == false);
}

// The resident size of the mapping that holds `address`, in KiB; -1 when there is none.
long ResidentKbOfMappingAt(const void *address)
{
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::FILE *smaps = std::fopen("/proc/self/smaps", "r");
    if (!smaps)
        return -1;
    char line[4096];
    bool inside = false;
    long resident = -1;
    // Ends at the first Rss line inside the wanted mapping, so the values of later mappings cannot
    // replace it.
    while (resident < 0 && std::fgets(line, sizeof line, smaps)) {
        unsigned long long start = 0, stop = 0;
        long kb = 0;
        // A mapping starts with its address range in hexadecimal, and the end address is not part
        // of it. Field lines do not yield two numbers here, so they fall through to the Rss test,
        // which counts just while the last range seen held the address.
        if (std::sscanf(line, "%llx-%llx ", &start, &stop) == 2) // a mapping's first line
            inside = start <= at && at < stop;
        else if (inside && std::sscanf(line, "Rss: %ld kB", &kb) == 1)
            resident = kb;
    }
    std::fclose(smaps);
    return resident;
}

TEST(DecodedPictures, InAReadOnlyFileMappingAPicturesPagesLeaveWhenItIsLetGo)
{
    // 512 * 512 pixels of 4 bytes, large enough to tell the picture's pages from the few around
    // them.
    QImage big(512, 512, QImage::Format_ARGB32_Premultiplied); // 1 MiB of rows
    for (int y = 0; y < big.height(); ++y) {
        for (int x = 0; x < big.width(); ++x)
            big.setPixel(x, y, qRgba(x % 256, y % 256, 7, 255));
    }
    const QByteArray packed = platform::PackDecodedPictures({{ResourceKind::Png, 1, big}});
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    ASSERT_EQ(file.write(packed), packed.size());
    // The mapping reads the file, not the object's write buffer. Without the flush the pages could
    // lie past the file's end, and touching them would kill the process.
    ASSERT_TRUE(file.flush());
    const auto length = static_cast<std::size_t>(packed.size());
    void *mapped = mmap(nullptr, length, PROT_READ, MAP_PRIVATE, static_cast<int>(file.handle()), 0);
    ASSERT_NE(mapped, MAP_FAILED);
    {
        const DecodedPictures decoded(kModule, QByteArrayView(static_cast<const char *>(mapped), packed.size()));
        ASSERT_TRUE(decoded.Registered());
        QImage loaded = platform::LoadModulePng(kModule, ResourceKind::Png, 1);
        EXPECT_EQ(loaded, big); // reads every page
        EXPECT_GE(ResidentKbOfMappingAt(mapped), 1024);
        // Lets go of the last image that uses these rows, which is the moment their pages may
        // leave.
        loaded = QImage();
        // Not zero: the pages with the header and the table, or those shared at the edges of the
        // rows, may stay.
        EXPECT_LT(ResidentKbOfMappingAt(mapped), 64);
        EXPECT_EQ(platform::LoadModulePng(kModule, ResourceKind::Png, 1), big); // read from the file again
    }
    // Unmapped after the scope above has ended the registration, which refers to this memory.
    munmap(mapped, length);

    // Anywhere else the pages are the only copy, and stay.
    const AlignedBlock block(packed);
    const DecodedPictures decoded(kModule, block.view);
    ASSERT_TRUE(decoded.Registered());
    // Loaded twice because the first image is let go at the end of its statement. If that dropped
    // the pages here, the second comparison would see lost pixels.
    EXPECT_EQ(platform::LoadModulePng(kModule, ResourceKind::Png, 1), big);
    EXPECT_EQ(platform::LoadModulePng(kModule, ResourceKind::Png, 1), big);
}

// One null picture empties the whole result, although the three before it could be packed. A
// partial block would silently lack a number.
TEST(DecodedPictures, NothingIsPackedWithoutEveryPicture)
{
    std::vector<DecodedPicture> pictures = kPictures;
    pictures.push_back({ResourceKind::Png, 9, QImage()});
    EXPECT_TRUE(platform::PackDecodedPictures(pictures).isEmpty());
}
} // namespace
