#pragma once
// Every module keeps its resources in a Qt resource tree of its own, named after the module, so a
// library loaded by another program still finds its own pictures:
//   ":/<module>/png/<number>.png"   images of resource type "PNG"
//   ":/<module>/icon/<number>.png"  icons
//
// A module registers its tree with qt_add_resources(<target> "<module>_resources" PREFIX
// "/<module>" FILES png/139.png icon/128.png ...). When the tree is built into a static library,
// the module calls Q_INIT_RESOURCE(<module>_resources) once, outside any namespace, before its
// first dialog (in its application object's start-up, for instance).

#include "ResourceKind.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIcon>
#include <QImage>
#include <QString>

namespace platform {

QString ModuleResourcePath(const char *module, ResourceKind kind, int id);

// The resource's bytes, where the program holds them unless its tree keeps them compressed; empty
// when the module has no such resource.
QByteArray ModuleResourceBytes(const char *module, ResourceKind kind, int id);

// A PNG's picture, ARGB32 premultiplied; a null image when it cannot be read.
QImage DecodePicture(QByteArrayView bytes);

// The picture, ARGB32 premultiplied (read-only where the module carries it decoded); a null
// image when the module has no such picture or it cannot be read.
QImage LoadModulePng(const char *module, ResourceKind kind, int id);

// A null icon when the module has no such icon.
QIcon LoadModuleIcon(const char *module, int id);

} // namespace platform
