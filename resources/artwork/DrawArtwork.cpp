// Draws every picture of the launcher and of the Ethernet settings library into
// <out>/trevane/png, <out>/trevane/icon and <out>/lomex/png, and the desktop icon into
// <out>/desktop/icons. Run by hand after changing a picture;
// the build uses the committed PNGs.

#include "Artwork.h"
#include "PngWriter.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

namespace {

bool save(const QImage &image, const QString &folder, int id)
{
    const QString path = QStringLiteral("%1/%2.png").arg(folder).arg(id);
    if (!QDir().mkpath(folder) || !WriteFastPng(image, path)) {
        std::fprintf(stderr, "draw_artwork: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_artwork <resources folder>\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    bool ok = save(artwork::launcherIcon(), root + QStringLiteral("/trevane/icon"), 128);
    for (const auto &[id, image] : artwork::launcherArtwork())
        ok = save(image, root + QStringLiteral("/trevane/png"), id) && ok;
    for (const auto &[id, image] : artwork::lomexArtwork())
        ok = save(image, root + QStringLiteral("/lomex/png"), id) && ok;
    for (const int size : artwork::desktopIconSizes)
        ok = save(artwork::desktopIcon(size), root + QStringLiteral("/desktop/icons"), size) && ok;
    return ok ? 0 : 1;
}
