// Build step: decodes a module's PNG pictures the way the program would and writes them as one
// block of ready pixels, which the program carries in its read-only data.
//
//   pack_pictures OUTPUT png:139=path/139.png icon:128=path/128.png ...
//
// A picture that cannot be decoded fails the build: the program would show an empty place.

#include "DecodedPictures.h"
#include "ModuleResources.h"

#include <QFile>
#include <QSaveFile>
#include <QString>

#include <cstdio>
#include <vector>

namespace {
bool ParsePicture(const QString &argument, platform::DecodedPicture &picture, QString &path)
{
    const qsizetype colon = argument.indexOf(u':');
    const qsizetype equals = argument.indexOf(u'=');
    if (colon < 0 || equals < colon)
        return false;
    const QString kind = argument.left(colon);
    if (kind == u"png")
        picture.kind = platform::ResourceKind::Png;
    else if (kind == u"icon")
        picture.kind = platform::ResourceKind::Icon;
    else
        return false;
    bool number = false;
    picture.id = argument.mid(colon + 1, equals - colon - 1).toInt(&number);
    path = argument.mid(equals + 1);
    return number && !path.isEmpty();
}
} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: pack_pictures OUTPUT png|icon:NUMBER=FILE...\n");
        return 2;
    }
    std::vector<platform::DecodedPicture> pictures;
    for (int i = 2; i < argc; ++i) {
        platform::DecodedPicture picture;
        QString path;
        if (!ParsePicture(QString::fromLocal8Bit(argv[i]), picture, path)) {
            std::fprintf(stderr, "pack_pictures: not KIND:NUMBER=FILE: %s\n", argv[i]);
            return 2;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "pack_pictures: cannot read %s\n", qPrintable(path));
            return 1;
        }
        picture.image = platform::DecodePicture(file.readAll());
        if (picture.image.isNull()) {
            std::fprintf(stderr, "pack_pictures: %s is not a picture that can be decoded\n", qPrintable(path));
            return 1;
        }
        pictures.push_back(std::move(picture));
    }
    const QByteArray block = platform::PackDecodedPictures(pictures);
    QSaveFile output(QString::fromLocal8Bit(argv[1]));
    if (block.isEmpty() || !output.open(QIODevice::WriteOnly) || output.write(block) != block.size() ||
        !output.commit()) {
        std::fprintf(stderr, "pack_pictures: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
