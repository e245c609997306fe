/*
 * Paints the launcher's pictures with QPainter and hands them out paired with their resource
 * numbers. launcherArtwork gathers them: task tiles that start from a shared grey face and get a
 * symbol painted on top, text and window glyphs on transparent ground, a woven background and a
 * grey bar. Nothing is kept between calls, so a call paints its pictures afresh. Symbol
 * coordinates are fixed numbers in the pixels of the tile, so a change of tile size means moving
 * them too. The two icon functions reuse the gear tile: launcherIcon shrinks the finished picture,
 * while desktopIcon repeats the painting at the wanted scale.
 */
#include "Artwork.h"

#include "Painting.h"

#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace artwork {
namespace {

constexpr int tileWidth = 181;
constexpr int tileHeight = 180;

// The light grey rounded tile every task picture sits on; the corners stay transparent.
void paintTileFace(QPainter &p, int width, int height)
{
    // The margins leave room for the shadow. On a 181 by 180 tile the face ends at x 175 and y
    // 173, and its shadow, moved by 3 and 4, ends at 178 and 177, inside the picture.
    const QRectF face(5, 4, width - 11, height - 11);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawRoundedRect(face.translated(3, 4), 22, 22);
    const QLinearGradient shade =
        verticalGradient(face.top(), face.bottom(), QColor(250, 250, 250), QColor(212, 214, 218));
    p.setBrush(shade);
    p.setPen(QPen(QColor(160, 162, 168), 1.2));
    p.drawRoundedRect(face, 22, 22);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(face.adjusted(2, 2, -2, -2), 20, 20);
}

QImage blankTile(int width, int height)
{
    QImage image = blankImage(width, height);
    QPainter p(&image);
    prepare(p);
    paintTileFace(p, width, height);
    return image;
}

// The light comes from the upper left. The gradient's centre is moved 0.4 of the radius both ways,
// so the farthest point of the gear lies about 1.57 radii from it, and at 1.6 radii the dark
// colour is reached just beyond the lower right teeth.
void fillGear(QPainter &p, QPointF centre, double radius, int teeth, const QColor &light, const QColor &dark)
{
    const QPainterPath gear = gearPath(centre, radius, radius * 0.8, radius * 0.3, teeth);
    QRadialGradient metal(centre - QPointF(radius * 0.4, radius * 0.4), radius * 1.6);
    metal.setColorAt(0, light);
    metal.setColorAt(1, dark);
    p.setBrush(metal);
    p.setPen(QPen(dark.darker(150), 1.5));
    p.drawPath(gear);
}

// A small blue gear meshing with a large silver one, in the tile's coordinates.
void paintGears(QPainter &p)
{
    // The order matters: the centres are about 59.5 apart while the outer radii add up to 74, so
    // the gears overlap. The large one is painted second and covers the small one's teeth there.
    fillGear(p, QPointF(122, 60), 28, 10, QColor(120, 180, 255), QColor(20, 70, 170));
    fillGear(p, QPointF(78, 100), 46, 14, QColor(250, 250, 252), QColor(130, 136, 146));
    QRadialGradient hub(QPointF(74, 96), 18);
    hub.setColorAt(0, QColor(110, 170, 250));
    hub.setColorAt(1, QColor(20, 70, 170));
    p.setBrush(hub);
    p.setPen(QPen(QColor(15, 50, 120), 1.5));
    // The blue ring lies over the rim of the large gear's own hole, whose radius is 46 * 0.3 =
    // 13.8. Cutting out radius 12 leaves the tile visible through the middle; a plain disc would
    // close it.
    QPainterPath ring;
    ring.addEllipse(QPointF(78, 100), 21, 21);
    QPainterPath hole;
    hole.addEllipse(QPointF(78, 100), 12, 12);
    p.drawPath(ring.subtracted(hole));
}

QImage portSetupTile()
{
    QImage image = blankTile(tileWidth, tileHeight);
    QPainter p(&image);
    prepare(p);
    paintGears(p);
    return image;
}

QImage logoSetupTile()
{
    QImage image = blankTile(tileWidth, tileHeight);
    QPainter p(&image);
    prepare(p);
    // From here on coordinates count from a point near the tile's middle, and everything painted
    // later, the badge included, tilts 6 degrees anticlockwise with the frame.
    p.translate(90, 84);
    p.rotate(-6);
    const QRectF frame(-62, -46, 124, 92);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRect(frame.translated(3, 4));
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(170, 170, 170), 1));
    p.drawRect(frame);
    const QRectF photo = frame.adjusted(6, 6, -6, -6);
    // The clip is set after the rotation, so it follows the tilted photo. It keeps sky, sea and
    // beach off the white border and has to be lifted before the badge is drawn.
    p.setClipRect(photo);
    const QLinearGradient sky =
        verticalGradient(photo.top(), photo.top() + 45, QColor(70, 150, 235), QColor(180, 220, 250));
    p.fillRect(photo, sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 215, 60));
    p.drawEllipse(QPointF(30, -22), 11, 11);
    const QLinearGradient sea = verticalGradient(2, 22, QColor(20, 110, 180), QColor(40, 160, 200));
    p.fillRect(QRectF(photo.left(), 2, photo.width(), 22), sea);
    p.setPen(QPen(QColor(220, 240, 255), 1.5));
    // Four short waves, 12 long and 28 apart, starting at x -50, -22, 6 and 34; odd ones sit 6
    // lower, at y 15 instead of 9.
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(-50 + i * 28, 9 + (i % 2) * 6), QPointF(-38 + i * 28, 9 + (i % 2) * 6));
    // The sand is painted after the sea. Its wavy upper edge stays above y 24, where the sea's
    // rectangle ends, so that straight edge is hidden.
    QPainterPath beach;
    beach.moveTo(photo.left(), 18);
    beach.cubicTo(-20, 12, 20, 26, photo.right(), 16);
    beach.lineTo(photo.bottomRight());
    beach.lineTo(photo.bottomLeft());
    beach.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(235, 210, 150));
    p.drawPath(beach);
    // The badge reaches x 70 and y 50 while the frame ends at 62 and 46, so with the clip still
    // on, its overhanging corner would be cut away.
    p.setClipping(false);
    // The file kind, as a badge on the picture's corner.
    const QRectF badge(14, 24, 56, 26);
    p.setBrush(QColor(200, 30, 40));
    p.setPen(QPen(Qt::white, 2));
    p.drawRoundedRect(badge, 5, 5);
    drawFittedText(p, badge.adjusted(4, 3, -4, -3), QStringLiteral("BMP"), Qt::white, true);
    return image;
}

// Painted from back to front, since later shapes cover earlier ones: the body hides the waiting
// paper below y 62, and the printed page starts at y 108, halfway down the slot (104 to 112), so
// it seems to come out of it.
QImage userSetupTile()
{
    QImage image = blankTile(tileWidth, tileHeight);
    QPainter p(&image);
    prepare(p);
    // Paper waiting at the back.
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(150, 150, 150), 1.2));
    p.drawRect(QRectF(58, 28, 64, 40));
    // The printer's body.
    const QLinearGradient body = verticalGradient(62, 128, QColor(120, 128, 140), QColor(55, 60, 70));
    p.setBrush(body);
    p.setPen(QPen(QColor(35, 38, 45), 1.5));
    p.drawRoundedRect(QRectF(30, 62, 120, 64), 10, 10);
    p.setBrush(QColor(30, 32, 38));
    p.drawRect(QRectF(48, 104, 84, 8));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 220, 90));
    p.drawEllipse(QPointF(134, 78), 4, 4);
    // The printed page coming out of the front.
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(150, 150, 150), 1.2));
    p.drawRect(QRectF(56, 108, 68, 42));
    p.setPen(QPen(QColor(90, 90, 90), 2));
    // Lines of print at y 118, 126, 134 and 142; the last stops at x 96 instead of 116, like the
    // end of a paragraph.
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(64, 118 + i * 8), QPointF(i == 3 ? 96 : 116, 118 + i * 8));
    return image;
}

QImage sampleTile()
{
    // The one tile with a size of its own, 179 by 182; the origin set below is placed to suit it.
    QImage image = blankTile(179, 182);
    QPainter p(&image);
    prepare(p);
    p.translate(90, 94);
    p.rotate(4);
    const QRectF note(-52, -52, 104, 104);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRect(note.translated(4, 5));
    const QLinearGradient paper =
        verticalGradient(note.top(), note.bottom(), QColor(255, 244, 140), QColor(250, 220, 90));
    p.setBrush(paper);
    p.setPen(QPen(QColor(200, 170, 60), 1));
    p.drawRect(note);
    drawFittedText(p, QRectF(-44, -20, 88, 30), QStringLiteral("Sample"), QColor(40, 40, 110), true);
    p.setPen(QPen(QColor(120, 110, 60), 2));
    // Writing at y 22, 32 and 42 below the word, the last line cut short at x 10.
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(-40, 22 + i * 10), QPointF(i == 2 ? 10 : 40, 22 + i * 10));
    // The pin.
    p.setPen(QPen(QColor(90, 90, 90), 2));
    // The needle goes first. The head, centred at y -52 with radius 9, then covers it down to y
    // -43, and only the tip to y -38 shows.
    p.drawLine(QPointF(0, -48), QPointF(2, -38));
    QRadialGradient head(QPointF(-3, -56), 12);
    head.setColorAt(0, QColor(255, 130, 130));
    head.setColorAt(1, QColor(180, 10, 20));
    p.setBrush(head);
    p.setPen(QPen(QColor(120, 0, 10), 1));
    p.drawEllipse(QPointF(0, -52), 9, 9);
    return image;
}

// Monitor, cable and globe are painted in that order because the globe, which begins at x 96, has
// to cover the monitor's lower right corner, which reaches x 116.
QImage networkTile()
{
    QImage image = blankTile(tileWidth, tileHeight);
    QPainter p(&image);
    prepare(p);
    // The monitor.
    p.setBrush(QColor(50, 54, 62));
    p.setPen(QPen(QColor(25, 27, 32), 1.5));
    p.drawRoundedRect(QRectF(24, 32, 92, 70), 6, 6);
    const QLinearGradient screen = verticalGradient(38, 96, QColor(110, 190, 255), QColor(30, 90, 190));
    p.setBrush(screen);
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(31, 39, 78, 56));
    p.setBrush(QColor(70, 74, 82));
    p.drawRect(QRectF(62, 102, 16, 12));
    p.drawRoundedRect(QRectF(46, 112, 48, 7), 3, 3);
    // The network line from the monitor to the globe, with its nodes.
    p.setPen(QPen(QColor(230, 120, 20), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(70, 119), QPointF(70, 140));
    // The cable stops at x 118, where the globe's outline is at about y 138.4. Being 4 wide, the
    // cable begins at y 138, so the two just touch.
    p.drawLine(QPointF(70, 140), QPointF(118, 140));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 120, 20));
    p.drawEllipse(QPointF(70, 140), 5, 5);
    // The globe.
    const QPointF centre(128, 108);
    const double r = 32;
    QRadialGradient sea(centre - QPointF(10, 10), r * 1.4);
    sea.setColorAt(0, QColor(120, 200, 255));
    sea.setColorAt(1, QColor(10, 80, 170));
    p.setBrush(sea);
    p.setPen(QPen(QColor(10, 60, 130), 1.5));
    p.drawEllipse(centre, r, r);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(230, 245, 255), 1.4));
    p.drawEllipse(centre, r * 0.45, r);
    p.drawLine(QPointF(centre.x(), centre.y() - r), QPointF(centre.x(), centre.y() + r));
    for (double dy : {-0.5, 0.0, 0.5}) {
        // Half the length of the parallel at that height, so that the line ends on the outline: at
        // half the radius it is 32 * 0.866 = 27.7, at the equator the full 32.
        const double half = r * std::sqrt(1 - dy * dy);
        p.drawLine(QPointF(centre.x() - half, centre.y() + dy * r), QPointF(centre.x() + half, centre.y() + dy * r));
    }
    return image;
}

QImage firmwareTile()
{
    QImage image = blankTile(tileWidth, tileHeight);
    QPainter p(&image);
    prepare(p);
    // The disk drive: a metal case with its platter and arm.
    const QLinearGradient metal = verticalGradient(84, 146, QColor(225, 228, 234), QColor(140, 146, 156));
    p.setBrush(metal);
    p.setPen(QPen(QColor(80, 84, 92), 1.5));
    p.drawRoundedRect(QRectF(34, 86, 112, 60), 8, 8);
    QRadialGradient platter(QPointF(80, 112), 26);
    platter.setColorAt(0, QColor(250, 250, 252));
    platter.setColorAt(1, QColor(150, 156, 170));
    p.setBrush(platter);
    p.drawEllipse(QPointF(82, 116), 24, 24);
    p.setBrush(QColor(90, 94, 100));
    p.drawEllipse(QPointF(82, 116), 4, 4);
    p.setPen(QPen(QColor(60, 64, 70), 3, Qt::SolidLine, Qt::RoundCap));
    // The arm ends about 19 from the platter's centre, within its radius of 24, so it has to be
    // drawn after the platter to lie on top of it.
    p.drawLine(QPointF(128, 96), QPointF(98, 126));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 220, 90));
    p.drawEllipse(QPointF(132, 136), 3, 3);
    // The green arrow coming down into it.
    QPolygonF arrow;
    // Clockwise from the shaft's upper left corner. The tip at (90, 86) meets the upper edge of
    // the case, which is also at y 86.
    arrow << QPointF(74, 20) << QPointF(106, 20) << QPointF(106, 52) << QPointF(124, 52) << QPointF(90, 86)
          << QPointF(56, 52) << QPointF(74, 52);
    const QLinearGradient green = verticalGradient(20, 86, QColor(120, 230, 110), QColor(20, 150, 40));
    p.setBrush(green);
    p.setPen(QPen(QColor(10, 100, 25), 1.5));
    p.drawPolygon(arrow);
    return image;
}

QImage exitTile()
{
    QImage image = blankTile(tileWidth, tileHeight);
    QPainter p(&image);
    prepare(p);
    const QPointF centre(88, 86);
    QRadialGradient glow(centre, 56);
    glow.setColorAt(0, QColor(255, 80, 80, 60));
    glow.setColorAt(1, QColor(255, 80, 80, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(centre, 56, 56);
    // The power symbol: an open ring with a bar through its gap.
    p.setPen(QPen(QColor(215, 25, 30), 12, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // The square sits 4 lower than a centred one would, which puts the ring's middle at y 90 and
    // leaves room for the bar above it.
    const QRectF ring(centre.x() - 36, centre.y() - 32, 72, 72);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. Starting
    // at 120 and sweeping 300 ends at 60, which leaves a 60 degree gap at the top. The gap is 36
    // wide between the arc's ends; the round caps and the 12 wide bar leave 6 clear on either
    // side.
    p.drawArc(ring, 120 * 16, 300 * 16);
    p.drawLine(QPointF(centre.x(), centre.y() - 44), QPointF(centre.x(), centre.y() - 4));
    return image;
}

QImage textImage(int width, int height, const QString &text, const QColor &colour, bool bold)
{
    QImage image = blankImage(width, height);
    QPainter p(&image);
    prepare(p);
    drawFittedText(p, QRectF(0, 0, width, height), text, colour, bold);
    return image;
}

QImage captionImage(int kind)
{
    QImage image = blankImage(30, 25);
    QPainter p(&image);
    prepare(p);
    // The glyphs stand as high as the title's letters beside them (the title picture sits 3
    // pixels lower in the window than these): the bar on the title's baseline, the cross and the
    // question mark around the middle of its capitals.
    p.setPen(QPen(Qt::black, 2.5, Qt::SolidLine, Qt::FlatCap));
    // Kind 0 is the bar, 1 the cross, and every other value gives the question mark.
    if (kind == 0) {
        p.drawLine(QPointF(9, 11), QPointF(21, 11));
    } else if (kind == 1) {
        p.drawLine(QPointF(10.5, 2.5), QPointF(19.5, 11.5));
        p.drawLine(QPointF(19.5, 2.5), QPointF(10.5, 11.5));
    } else {
        drawFittedText(p, QRectF(8, -1, 14, 18), QStringLiteral("?"), Qt::black, true);
    }
    return image;
}

// The captions under the tiles, all in one type size (the largest that fits every one of them)
// and from the top of their pictures, so that the captions of a row share one baseline although
// two pictures are a pixel lower than the others.
std::vector<Artwork> labelImages()
{
    struct Label {
        int id;
        int width;
        int height;
        const char *text;
    };
    // Number, width, height and text of each caption. The widths differ, so the caption with the
    // least room for its text sets the size for them all.
    constexpr Label labels[] = {{156, 78, 12, "Port Setup"}, {154, 85, 12, "Corvain"}, {157, 81, 12, "Grivel"},
                                {166, 93, 12, "Deltor"},     {153, 101, 11, "Tasmer"}, {155, 76, 12, "Wicken"},
                                {152, 28, 11, "Exit"}};
    // Only a ceiling for the search below: fittedPixelSize starts at 1.3 times the height, so a
    // caption 12 high gives 15 at most.
    int pixelSize = 100;
    for (const Label &label : labels)
        pixelSize = std::min(
            pixelSize, fittedPixelSize(QRectF(0, 0, label.width, label.height), QString::fromLatin1(label.text), true));
    const QColor labelGrey(220, 220, 220);
    std::vector<Artwork> out;
    for (const Label &label : labels) {
        QImage image = blankImage(label.width, label.height);
        QPainter p(&image);
        prepare(p);
        drawSizedText(p, QRectF(0, 0, label.width, label.height), QString::fromLatin1(label.text), labelGrey, true,
                      pixelSize, Qt::AlignHCenter | Qt::AlignTop);
        // Finish painting before the picture is copied into the list; the painter would otherwise
        // stay active on it until the end of the loop body.
        p.end();
        out.push_back({label.id, image});
    }
    return out;
}

} // namespace

std::vector<Artwork> launcherArtwork()
{
    // The order has no meaning, but the numbers must differ: draw_artwork names the files after
    // them, and a repeated number would overwrite the earlier picture.
    std::vector<Artwork> out{
        {139, wovenTexture(800, 600)},
        {140, portSetupTile()},
        {142, exitTile()},
        {143, logoSetupTile()},
        {144, userSetupTile()},
        {145, firmwareTile()},
        {146, networkTile()},
        {165, sampleTile()},
        {150, textImage(82, 11, QStringLiteral("ORVIK Tool"), Qt::black, true)},
        {147, captionImage(0)},
        {148, captionImage(1)},
        {158, captionImage(2)},
    };
    for (Artwork &label : labelImages())
        out.push_back(std::move(label));
    // The title bar: grey 230 at the top down to 191 at the bottom.
    QImage bar(1600, 106, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < bar.height(); ++y) {
        // Dividing by the height less one lets the last row reach the full drop of 39: row 0 gives
        // 230, row 52 gives 230 - 19 = 211, row 105 gives 191.
        const int grey = 230 - static_cast<int>(std::lround(39.0 * y / (bar.height() - 1)));
        // The format holds one 32-bit QRgb for each pixel. Opaque greys are the same premultiplied
        // or not, so they can be stored directly.
        auto *line = reinterpret_cast<QRgb *>(bar.scanLine(y));
        for (int x = 0; x < bar.width(); ++x)
            line[x] = qRgb(grey, grey, grey);
    }
    out.push_back({149, bar});
    // Titles of the tool's other editions; kept with the pictures, never drawn by the launcher.
    const std::pair<int, const char *> editions[] = {{159, "ORVIK-58 Tool"},  {160, "ORVIK-80 Tool"},
                                                     {162, "ORVIK-112 Tool"}, {163, "ORVIK-200 Tool"},
                                                     {164, "ORVIK-300 Tool"}, {167, "ORVIK-500 Tool"}};
    // Unlike the captions, these titles are fitted one by one to the same 104 by 11 box, so a
    // longer title may come out in smaller type.
    for (const auto &[id, title] : editions)
        out.push_back({id, textImage(104, 11, QString::fromLatin1(title), Qt::black, true)});
    return out;
}

QImage launcherIcon()
{
    // The tile is one pixel wider than high. Ignoring the ratio gives exactly 64 by 64, and the
    // stretch between 64/181 and 64/180 is too small to see.
    return portSetupTile().scaled(64, 64, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage desktopIcon(int size)
{
    QImage image = blankImage(size, size);
    QPainter p(&image);
    prepare(p);
    if (size >= 48) {
        // Both axes use the tile's width and the face is painted 181 by 181, so the square is
        // filled and the gears keep their shape.
        p.scale(size / double(tileWidth), size / double(tileWidth));
        paintTileFace(p, tileWidth, tileWidth);
        paintGears(p);
    } else {
        // The tile's border and shadow turn to mud below 48 pixels: the gears alone fill the square.
        const QRectF gears(28, 26, 126, 126);
        // The square from (28, 26) to (154, 152) holds both gears, which span 32 to 150 across and
        // 32 to 146 down, with a margin of 4 at the sides and 6 above and below. Scaling comes
        // before the shift because the shift is given in tile units.
        p.scale(size / gears.width(), size / gears.height());
        p.translate(-gears.topLeft());
        paintGears(p);
    }
    return image;
}

} // namespace artwork
