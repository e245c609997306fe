#pragma once
// Pictures a module carries already decoded, made at build time from its own PNG resources, so
// that starting the program decodes none of them: LoadModulePng hands out an image over the
// module's read-only bytes, without a copy, where it would otherwise inflate and convert the PNG.
//
// The bytes are one block (PackDecodedPictures): a header, a table of pictures, then each
// picture's rows on pages of their own, ARGB32 premultiplied as DecodePicture gives them, in the
// byte order of the machine that built them. A block of another byte order or a damaged one is
// refused as a whole, and the module's pictures are then decoded from their PNGs as before.
//
//   const platform::DecodedPictures decoded("trevane", LauncherDecodedPictures());
//
// The bytes must outlive every image handed out: a program's own read-only data does. There,
// in a read-only mapping of the program's file, a picture's pages also leave the resident memory
// when the last image over it is let go (they are read from the file again if it is drawn again).

#include "ResourceKind.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>

#include <optional>
#include <string>
#include <vector>

namespace platform {

struct DecodedPicture {
    ResourceKind kind = ResourceKind::Png;
    int id = 0;
    QImage image; // converted to ARGB32 premultiplied when packed
};

// The block for these pictures; empty when one of them is null.
QByteArray PackDecodedPictures(const std::vector<DecodedPicture> &pictures);

// Makes the module's pictures in `block` those LoadModulePng hands out while this object lives;
// a second registration for the same module, or a block that is not whole, registers nothing.
class DecodedPictures {
public:
    DecodedPictures(const char *module, QByteArrayView block);
    ~DecodedPictures();
    DecodedPictures(const DecodedPictures &) = delete;
    DecodedPictures &operator=(const DecodedPictures &) = delete;

    [[nodiscard]] bool Registered() const { return m_registered; }

    // The picture from the registration in force for the module; nothing when there is none.
    static std::optional<QImage> Find(const char *module, ResourceKind kind, int id);

private:
    std::string m_module;
    bool m_registered = false;
};

} // namespace platform
