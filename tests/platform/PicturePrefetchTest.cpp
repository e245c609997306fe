// The prefetch's thread against the thread that takes its pictures (label "threaded": CI runs
// these under ThreadSanitizer).
#include "PicturePrefetch.h"
#include "ModuleResources.h"
#include "PngDecoder.h"

#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

namespace {
// ":/prefetchtest/png/": 139 the launcher's 800 x 600 texture, 149 its title bar, 140 a tile;
// 4 a tile cut short inside its image data.
constexpr const char *kModule = "prefetchtest";
constexpr int kTexture = 139;
constexpr int kTitleBar = 149;
constexpr int kTile = 140;
constexpr int kCutShort = 4;

// Decodes on the calling thread, without the prefetch, to give the pixels that a prefetched
// picture is compared with.
QImage DecodedHere(int id)
{
    QImage image;
    EXPECT_TRUE(platform::DecodePng(platform::ModuleResourceBytes(kModule, platform::ResourceKind::Png, id), image));
    return image;
}

TEST(PicturePrefetch, HandsOutEachPictureOnceWithTheSamePixels)
{
    // Both references are decoded before the prefetch starts. Decoding them afterwards would give
    // its thread time to finish, and the first Take would no longer meet a picture in progress.
    const QImage texture = DecodedHere(kTexture);
    const QImage titleBar = DecodedHere(kTitleBar);
    // Take is static and finds the prefetch that is alive, so this object has to stay in scope
    // although nothing below names it.
    const platform::PicturePrefetch ahead(kModule, {kTexture, kTitleBar});
    // Asked for at once: the texture's rows are still being written.
    const std::optional<QImage> first = platform::PicturePrefetch::Take(kModule, platform::ResourceKind::Png, kTexture);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, texture);
    // A picture is handed over, not copied out, so the second request comes back empty.
    EXPECT_FALSE(platform::PicturePrefetch::Take(kModule, platform::ResourceKind::Png, kTexture).has_value());
    EXPECT_EQ(platform::LoadModulePng(kModule, platform::ResourceKind::Png, kTitleBar), titleBar);
    // Asked for again, the pictures are decoded where they are asked for.
    EXPECT_EQ(platform::LoadModulePng(kModule, platform::ResourceKind::Png, kTexture), texture);
    EXPECT_EQ(platform::LoadModulePng(kModule, platform::ResourceKind::Png, kTitleBar), titleBar);
}

TEST(PicturePrefetch, OnlyItsOwnModulesPicturesAndThoseItWasGiven)
{
    const platform::PicturePrefetch ahead(kModule, {kTexture});
    // None of these misses may use up the texture, which the last line of the test still takes.
    EXPECT_FALSE(platform::PicturePrefetch::Take("othermodule", platform::ResourceKind::Png, kTexture).has_value());
    EXPECT_FALSE(platform::PicturePrefetch::Take(nullptr, platform::ResourceKind::Png, kTexture).has_value());
    EXPECT_FALSE(platform::PicturePrefetch::Take(kModule, platform::ResourceKind::Icon, kTexture).has_value());
    EXPECT_FALSE(platform::PicturePrefetch::Take(kModule, platform::ResourceKind::Png, kTile).has_value());
    // A picture outside the prefetch's list is still loaded, with the same pixels as a direct
    // decode.
    EXPECT_EQ(platform::LoadModulePng(kModule, platform::ResourceKind::Png, kTile), DecodedHere(kTile));
    EXPECT_TRUE(platform::PicturePrefetch::Take(kModule, platform::ResourceKind::Png, kTexture).has_value());
}

TEST(PicturePrefetch, OneAtATimeAndNoneOnceItIsGone)
{
    {
        const platform::PicturePrefetch first(kModule, {kTexture});
        // While the first one lives, a second prefetch serves none of its pictures and does not
        // disturb the first one's.
        const platform::PicturePrefetch second(kModule, {kTitleBar, kTile});
        EXPECT_FALSE(platform::PicturePrefetch::Take(kModule, platform::ResourceKind::Png, kTitleBar).has_value());
        EXPECT_TRUE(platform::PicturePrefetch::Take(kModule, platform::ResourceKind::Png, kTexture).has_value());
    }
    {
        // Goes out of scope right after it is made, perhaps with its thread still decoding, so the
        // destructor has to cope with unfinished pictures that nobody took.
        const platform::PicturePrefetch dropped(kModule, {kTexture, kTitleBar}); // nothing taken
    }
    EXPECT_FALSE(platform::PicturePrefetch::Take(kModule, platform::ResourceKind::Png, kTitleBar).has_value());
    // With the earlier ones gone the place is free again, and a new prefetch serves its pictures.
    const platform::PicturePrefetch after(kModule, {kTitleBar});
    EXPECT_TRUE(platform::PicturePrefetch::Take(kModule, platform::ResourceKind::Png, kTitleBar).has_value());
}

TEST(PicturePrefetch, DamagedPictureIsLeftToTheOrdinaryLoad)
{
    QImageReader reader(platform::ModuleResourcePath(kModule, platform::ResourceKind::Png, kCutShort), "png");
    // Whatever Qt makes of the cut file is the expected result of the ordinary load. The
    // conversion brings it to the format in which that load returns pictures.
    const QImage qtReads = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const platform::PicturePrefetch ahead(kModule, {kCutShort, kTile});
    // The damaged picture gives an empty result instead of a half-filled image, and it must not
    // stop the thread from going on to the tile behind it.
    EXPECT_FALSE(platform::PicturePrefetch::Take(kModule, platform::ResourceKind::Png, kCutShort).has_value());
    EXPECT_EQ(platform::LoadModulePng(kModule, platform::ResourceKind::Png, kCutShort), qtReads);
    EXPECT_EQ(*platform::PicturePrefetch::Take(kModule, platform::ResourceKind::Png, kTile), DecodedHere(kTile));
}

} // namespace
