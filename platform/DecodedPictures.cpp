#include "DecodedPictures.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>

namespace platform {

namespace {
constexpr char kMagic[8] = {'D', 'E', 'C', 'P', 'I', 'C', '\0', '\1'};
constexpr std::uint32_t kByteOrder = 0x01020304; // reads otherwise on a machine of the other order
// Each picture's rows start on a page of their own, so that their pages can be given back whole.
constexpr std::uint64_t kRowsAlignment = 4096;

struct Header {
    char magic[8];
    std::uint32_t byteOrder;
    std::uint32_t count;
};

struct Entry {
    std::uint32_t kind;
    std::int32_t id;
    std::uint32_t width;
    std::uint32_t height;
    std::uint64_t offset;
};

using Key = std::pair<ResourceKind, int>;

struct Picture {
    const uchar *rows;
    int width;
    int height;
};

struct Registration {
    std::map<Key, Picture> pictures;
    bool givesPagesBack = false;
};

// The registrations in force, by module.
std::mutex g_lock;
std::map<std::string, Registration, std::less<>> g_modules;

// True when the bytes lie in one read-only private mapping of a file (the program's own read-only
// data): a page dropped there is read from the file again when it is next touched.
bool InReadOnlyFileMapping(const void *begin, const void *end)
{
    const auto first = reinterpret_cast<std::uintptr_t>(begin);
    const auto last = reinterpret_cast<std::uintptr_t>(end);
    // C stdio rather than a stream: the first stream a program opens sets up its locale, which
    // takes longer than the whole check.
    const std::unique_ptr<std::FILE, int (*)(std::FILE *)> maps(std::fopen("/proc/self/maps", "re"), std::fclose);
    if (!maps)
        return false;
    char line[4096];
    while (std::fgets(line, sizeof line, maps.get())) {
        unsigned long long start = 0, stop = 0, offset = 0, inode = 0;
        char permissions[5] = {};
        unsigned major = 0, minor = 0;
        if (std::sscanf(line, "%llx-%llx %4s %llx %x:%x %llu", &start, &stop, permissions, &offset, &major, &minor,
                        &inode) != 7)
            continue;
        if (start <= first && last <= stop)
            return inode != 0 && permissions[1] == '-' && permissions[3] == 'p';
    }
    return false;
}

struct Pages {
    void *start;
    std::size_t length;
};

// When the last image over a picture is let go, its pages leave the program's resident memory:
// painted once into a kept rendering, the picture is rarely needed again.
void GivePagesBack(void *info)
{
    const auto *pages = static_cast<Pages *>(info);
    madvise(pages->start, pages->length, MADV_DONTNEED);
    delete pages;
}

QImage ImageOver(const Picture &picture, bool givesPagesBack)
{
    const qsizetype bytesPerLine = static_cast<qsizetype>(picture.width) * 4;
    const auto pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(picture.rows);
    const std::uintptr_t start = (begin + pageSize - 1) / pageSize * pageSize;
    const std::uintptr_t end =
        (begin + static_cast<std::uintptr_t>(bytesPerLine) * picture.height) / pageSize * pageSize;
    Pages *pages = givesPagesBack && start < end
                       ? new (std::nothrow)
                             Pages{reinterpret_cast<void *>(start), static_cast<std::size_t>(end - start)}
                       : nullptr;
    // Over the block's bytes: read-only, so a caller that writes to it gets its own copy.
    QImage image(picture.rows, picture.width, picture.height, bytesPerLine, QImage::Format_ARGB32_Premultiplied,
                 pages ? GivePagesBack : nullptr, pages);
    if (image.isNull())
        delete pages;
    return image;
}

template <class T> void Append(QByteArray &block, const T &value)
{
    block.append(reinterpret_cast<const char *>(&value), sizeof value);
}

template <class T> T Read(QByteArrayView block, std::uint64_t at)
{
    T value;
    std::memcpy(&value, block.data() + at, sizeof value);
    return value;
}

std::optional<ResourceKind> KindOf(std::uint32_t stored)
{
    switch (stored) {
    case 0:
        return ResourceKind::Png;
    case 1:
        return ResourceKind::Icon;
    default:
        return std::nullopt;
    }
}

// The pictures in the block, or nothing when any part of it is not as PackDecodedPictures wrote it.
std::optional<std::map<Key, Picture>> Unpack(QByteArrayView block)
{
    const auto size = static_cast<std::uint64_t>(block.size());
    if (size < sizeof(Header))
        return std::nullopt;
    const auto header = Read<Header>(block, 0);
    if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.byteOrder != kByteOrder ||
        header.count > (size - sizeof(Header)) / sizeof(Entry))
        return std::nullopt;
    std::map<Key, Picture> pictures;
    for (std::uint32_t i = 0; i < header.count; ++i) {
        const auto entry = Read<Entry>(block, sizeof(Header) + std::uint64_t{i} * sizeof(Entry));
        const std::optional<ResourceKind> kind = KindOf(entry.kind);
        constexpr std::uint32_t kMaxSide = std::numeric_limits<int>::max() / 4;
        if (!kind || entry.width == 0 || entry.height == 0 || entry.width > kMaxSide || entry.height > kMaxSide)
            return std::nullopt;
        const std::uint64_t bytesPerLine = std::uint64_t{entry.width} * 4;
        if (entry.offset > size || bytesPerLine * entry.height > size - entry.offset)
            return std::nullopt;
        const auto *rows = reinterpret_cast<const uchar *>(block.data()) + entry.offset;
        if (reinterpret_cast<std::uintptr_t>(rows) % alignof(std::uint32_t) != 0)
            return std::nullopt;
        if (!pictures
                 .emplace(Key{*kind, entry.id},
                          Picture{rows, static_cast<int>(entry.width), static_cast<int>(entry.height)})
                 .second)
            return std::nullopt;
    }
    return pictures;
}
} // namespace

QByteArray PackDecodedPictures(const std::vector<DecodedPicture> &pictures)
{
    QByteArray rows;
    std::vector<Entry> entries;
    const std::uint64_t start = sizeof(Header) + pictures.size() * sizeof(Entry);
    for (const DecodedPicture &picture : pictures) {
        if (picture.image.isNull())
            return {};
        const QImage image = picture.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const std::uint64_t past = (start + static_cast<std::uint64_t>(rows.size())) % kRowsAlignment;
        if (past != 0)
            rows.append(static_cast<qsizetype>(kRowsAlignment - past), '\0');
        entries.push_back({picture.kind == ResourceKind::Icon ? 1u : 0u, picture.id,
                           static_cast<std::uint32_t>(image.width()), static_cast<std::uint32_t>(image.height()),
                           start + static_cast<std::uint64_t>(rows.size())});
        const auto rowBytes = static_cast<qsizetype>(image.width()) * 4;
        for (int y = 0; y < image.height(); ++y)
            rows.append(reinterpret_cast<const char *>(image.constScanLine(y)), rowBytes);
    }
    QByteArray block;
    Header header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.byteOrder = kByteOrder;
    header.count = static_cast<std::uint32_t>(entries.size());
    Append(block, header);
    for (const Entry &entry : entries)
        Append(block, entry);
    block.append(rows);
    return block;
}

DecodedPictures::DecodedPictures(const char *module, QByteArrayView block) : m_module(module ? module : "")
{
    if (m_module.empty())
        return;
    std::optional<std::map<Key, Picture>> pictures = Unpack(block);
    if (!pictures)
        return;
    Registration registration{std::move(*pictures), InReadOnlyFileMapping(block.data(), block.data() + block.size())};
    const std::lock_guard lock(g_lock);
    m_registered = g_modules.emplace(m_module, std::move(registration)).second;
}

DecodedPictures::~DecodedPictures()
{
    if (!m_registered)
        return;
    const std::lock_guard lock(g_lock);
    g_modules.erase(m_module);
}

std::optional<QImage> DecodedPictures::Find(const char *module, ResourceKind kind, int id)
{
    if (!module)
        return std::nullopt;
    const std::lock_guard lock(g_lock);
    const auto found = g_modules.find(std::string_view(module));
    if (found == g_modules.end())
        return std::nullopt;
    const Registration &registration = found->second;
    const auto picture = registration.pictures.find(Key{kind, id});
    if (picture == registration.pictures.end())
        return std::nullopt;
    return ImageOver(picture->second, registration.givesPagesBack);
}

} // namespace platform
