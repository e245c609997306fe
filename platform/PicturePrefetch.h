#pragma once
// Pictures of one module decoded on a thread of their own while the program starts, so that the
// first paint finds them ready. LoadModulePng hands each one out once, waiting for its rows when
// they are not done yet; every other picture, and one asked for again, it decodes itself.
//
//   const platform::PicturePrefetch ahead("trevane", {139, 149});
//   ...  // QApplication, the dialog; painting it calls LoadModulePng("trevane", Png, 139)
//
// The pictures' memory is taken on the constructing thread, so it goes back to that thread's
// heap when they are let go and serves what that thread allocates next. Only kinds PngDecoder
// takes are decoded ahead. One prefetch at a time in a process (a second one decodes nothing);
// the destructor waits for the thread and drops what was not taken.

#include "ModuleResources.h"

#include <QImage>

#include <condition_variable>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform {

class PicturePrefetch {
public:
    PicturePrefetch(const char *module, std::initializer_list<int> pngIds);
    ~PicturePrefetch();
    PicturePrefetch(const PicturePrefetch &) = delete;
    PicturePrefetch &operator=(const PicturePrefetch &) = delete;

    // The picture when the prefetch in force decoded it and it was not taken before; nothing
    // otherwise (a picture whose data turned out damaged included).
    static std::optional<QImage> Take(const char *module, ResourceKind kind, int id);

private:
    struct Picture;

    void DecodeAll();
    std::optional<QImage> TakeLocked(int id, std::unique_lock<std::mutex> &lock);

    std::string m_module;
    std::vector<std::unique_ptr<Picture>> m_pictures;
    std::condition_variable m_decoded;
    std::thread m_thread;
};

} // namespace platform
