#pragma once
// Images by resource number from one module's own resource tree (see ModuleResources.h for how a
// module registers its tree).

#include <QImage>

namespace uikit {

// ARGB32 premultiplied; a null image when the module has no such picture or it cannot be read.
QImage LoadModuleImage(const char *module, int id);

// Whether PNG images can be decoded at all. A program checks this at start-up where the system
// it was written for started its graphics library, and reports a failed start the same way.
bool PngDecodingAvailable();

} // namespace uikit
