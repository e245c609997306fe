// What the GUI tests need to see on the X server, beyond xdotool and xprop:
//
//   gui_probe grab WINDOW|root OUT.png         the window's pixels as the server has them
//   gui_probe compare REF.png ACTUAL.png DIFF.png [TOLERANCE]
//                                              fails when a pixel differs from the reference by
//                                              more than TOLERANCE (0..255, default 24) in any
//                                              channel; writes DIFF.png (differences in red)
//   gui_probe region IMAGE.png X Y W H         "grey" or "colour" for that part of the picture,
//                                              and how many of its pixels are far from its
//                                              most common colour ("ink")
//   gui_probe clipboard TEXT                   owns the clipboard with TEXT, prints "ready" and
//                                              serves it until another program takes it over or
//                                              the probe is ended
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: gui_probe grab WINDOW|root OUT.png\n"
                         "       gui_probe compare REF.png ACTUAL.png DIFF.png [TOLERANCE]\n"
                         "       gui_probe region IMAGE.png X Y W H\n"
                         "       gui_probe clipboard TEXT\n");
    return 2;
}

int Grab(int argc, char **argv)
{
    if (argc != 4)
        return Usage();
    QGuiApplication app(argc, argv);
    const std::string which = argv[2];
    const WId window = which == "root" ? 0 : static_cast<WId>(std::strtoull(argv[2], nullptr, 0));
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 1;
    const QPixmap pixels = screen->grabWindow(window);
    if (pixels.isNull() || !pixels.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "gui_probe: cannot grab window %s\n", argv[2]);
        return 1;
    }
    return 0;
}

int ChannelDistance(QRgb a, QRgb b)
{
    const int dr = std::abs(qRed(a) - qRed(b));
    const int dg = std::abs(qGreen(a) - qGreen(b));
    const int db = std::abs(qBlue(a) - qBlue(b));
    return std::max({dr, dg, db});
}

int Compare(int argc, char **argv)
{
    if (argc != 5 && argc != 6)
        return Usage();
    const QImage reference = QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_RGB32);
    const QImage actual = QImage(QString::fromLocal8Bit(argv[3])).convertToFormat(QImage::Format_RGB32);
    const int tolerance = argc == 6 ? std::atoi(argv[5]) : 24;
    if (reference.isNull() || actual.isNull()) {
        std::fprintf(stderr, "gui_probe: cannot read %s or %s\n", argv[2], argv[3]);
        return 1;
    }
    if (reference.size() != actual.size()) {
        std::fprintf(stderr, "gui_probe: size %dx%d, reference %dx%d\n", actual.width(), actual.height(),
                     reference.width(), reference.height());
        actual.save(QString::fromLocal8Bit(argv[4]));
        return 1;
    }
    QImage diff(actual.size(), QImage::Format_RGB32);
    long differing = 0;
    int worst = 0;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y);
            const int distance = ChannelDistance(a, reference.pixel(x, y));
            worst = std::max(worst, distance);
            if (distance > tolerance) {
                ++differing;
                diff.setPixel(x, y, qRgb(255, 0, 0));
            } else {
                const int grey = 128 + qGray(a) / 2; // the picture, faded, for orientation
                diff.setPixel(x, y, qRgb(grey, grey, grey));
            }
        }
    }
    if (differing == 0)
        return 0;
    diff.save(QString::fromLocal8Bit(argv[4]));
    std::fprintf(stderr, "gui_probe: %ld pixels differ by more than %d (worst %d)\n", differing, tolerance, worst);
    return 1;
}

int Region(int argc, char **argv)
{
    if (argc != 7)
        return Usage();
    const QImage image = QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_RGB32);
    const QRect area =
        QRect(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6])).intersected(image.rect());
    if (image.isNull() || area.isEmpty())
        return 1;
    bool grey = true;
    std::map<QRgb, long> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qGreen(p)) > 3 || std::abs(qGreen(p) - qBlue(p)) > 3)
                grey = false;
            ++counts[p];
        }
    }
    QRgb common = 0;
    long most = -1;
    for (const auto &[colour, count] : counts) {
        if (count > most) {
            most = count;
            common = colour;
        }
    }
    long ink = 0;
    for (const auto &[colour, count] : counts) {
        if (ChannelDistance(colour, common) > 64)
            ink += count;
    }
    std::printf("%s %ld #%06x\n", grey ? "grey" : "colour", ink, common & 0xFFFFFF);
    return 0;
}

// A path pasted is one edit. Typed key by key into a file dialog, its completion list opens and
// closes at each key, and under load the dialog then rewrites the name field from its selection.
int Clipboard(int argc, char **argv)
{
    if (argc != 3)
        return Usage();
    QGuiApplication app(argc, argv);
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(QString::fromLocal8Bit(argv[2]));
    if (!clipboard->ownsClipboard()) {
        std::fprintf(stderr, "gui_probe: cannot own the clipboard\n");
        return 1;
    }
    QObject::connect(clipboard, &QClipboard::dataChanged, &app, [clipboard] {
        if (!clipboard->ownsClipboard())
            QGuiApplication::quit();
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return QGuiApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return Usage();
    const std::string command = argv[1];
    if (command == "grab")
        return Grab(argc, argv);
    if (command == "compare")
        return Compare(argc, argv);
    if (command == "region")
        return Region(argc, argv);
    if (command == "clipboard")
        return Clipboard(argc, argv);
    return Usage();
}
