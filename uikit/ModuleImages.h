#pragma once
// Images by resource number from one module's own resource tree, so a library loaded by another
// program still draws its own pictures. A module's PNGs live at ":/<module>/png/<number>.png".
//
// A module registers its tree with qt_add_resources(<target> "<module>_images" PREFIX "/<module>"
// FILES png/139.png ...). When the tree is built into a static library, the module calls
// Q_INIT_RESOURCE(<module>_images) once (outside any namespace) before its first dialog, e.g. in
// its application object's start-up.

#include <QImage>

// ARGB32 premultiplied; a null image when the module has no such picture or it cannot be read.
QImage LoadModuleImage(const char *module, int id);

// Whether PNG images can be decoded at all. A program checks this at start-up where the system
// it was written for started its graphics library, and reports a failed start the same way.
bool PngDecodingAvailable();
