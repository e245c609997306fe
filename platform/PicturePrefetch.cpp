/*
 * Prepares a decoder and an image for each listed picture on the constructing thread, then has one
 * worker fill the images in list order through raw pointers. Take finds the published prefetch
 * through g_active and waits on m_decoded until the wanted picture leaves Pending. The list is
 * complete before the worker starts, so DecodeAll walks it without a lock; g_active and the states
 * are what g_lock guards.
 */
#include "PicturePrefetch.h"

#include "PngDecoder.h"

#include <QByteArray>

#include <system_error>
#include <utility>

namespace platform {

namespace {
// Guards the prefetch in force and the state of its pictures.
std::mutex g_lock;
PicturePrefetch *g_active = nullptr;
} // namespace

struct PicturePrefetch::Picture {
    enum class State { Pending, Decoded, Damaged, Taken };

    Picture(int pictureId, QByteArray pictureBytes)
        : id(pictureId), bytes(std::move(pictureBytes)), decoder(QByteArrayView(bytes))
    {
    }

    int id;
    // Declared before the decoder, which keeps pointing into these bytes: members are built in
    // this order and destroyed in reverse.
    QByteArray bytes; // read by the decoder
    PngDecoder decoder;
    QImage image; // taken on the constructing thread; its rows are written by the prefetch's
    uchar *bits = nullptr;
    qsizetype bytesPerLine = 0;
    State state = State::Pending;
};

PicturePrefetch::PicturePrefetch(const char *module, std::initializer_list<int> pngIds) : m_module(module ? module : "")
{
    {
        const std::lock_guard lock(g_lock);
        if (g_active)
            return;
    }
    for (int id : pngIds) {
        auto picture = std::make_unique<Picture>(id, ModuleResourceBytes(module, ResourceKind::Png, id));
        if (picture->decoder.Size().isEmpty())
            continue; // painting decodes it, as it would without a prefetch
        picture->image = QImage(picture->decoder.Size(), QImage::Format_ARGB32_Premultiplied);
        if (picture->image.isNull())
            continue;
        picture->bits = picture->image.bits();
        picture->bytesPerLine = picture->image.bytesPerLine();
        m_pictures.push_back(std::move(picture));
    }
    if (m_pictures.empty())
        return;
    try {
        m_thread = std::thread([this] { DecodeAll(); });
    } catch (const std::system_error &) {
        m_pictures.clear();
        return;
    }
    const std::lock_guard lock(g_lock);
    if (!g_active)
        g_active = this;
}

PicturePrefetch::~PicturePrefetch()
{
    {
        // Unpublished first, so that later calls of Take no longer find it. The lock is released
        // before the join because DecodeAll needs it to record each result.
        const std::lock_guard lock(g_lock);
        if (g_active == this)
            g_active = nullptr;
    }
    if (m_thread.joinable())
        m_thread.join();
}

void PicturePrefetch::DecodeAll()
{
    for (const std::unique_ptr<Picture> &picture : m_pictures) {
        // Runs without the lock, so a finished picture can be taken while the next one is still
        // decoding.
        const bool decoded = picture->decoder.DecodeRows(picture->bits, picture->bytesPerLine);
        {
            const std::lock_guard lock(g_lock);
            picture->state = decoded ? Picture::State::Decoded : Picture::State::Damaged;
        }
        m_decoded.notify_all();
    }
}

std::optional<QImage> PicturePrefetch::Take(const char *module, ResourceKind kind, int id)
{
    std::unique_lock lock(g_lock);
    if (!g_active || kind != ResourceKind::Png || !module || g_active->m_module != module)
        return std::nullopt;
    return g_active->TakeLocked(id, lock);
}

std::optional<QImage> PicturePrefetch::TakeLocked(int id, std::unique_lock<std::mutex> &lock)
{
    for (const std::unique_ptr<Picture> &picture : m_pictures) {
        // An id listed twice has two entries: with {139, 139}, if both decode, the first two calls
        // each get one and a third gets nothing.
        if (picture->id != id || picture->state == Picture::State::Taken)
            continue;
        // Waiting gives up g_lock, which the worker needs to move the state on from Pending.
        m_decoded.wait(lock, [&] { return picture->state != Picture::State::Pending; });
        if (picture->state != Picture::State::Decoded)
            return std::nullopt;
        picture->state = Picture::State::Taken;
        return std::move(picture->image);
    }
    return std::nullopt;
}

} // namespace platform
