/*
 * Paints the pictures of the Ethernet settings dialog and returns them with their resource
 * numbers. Buttons share one blue face and field names share one grey, while the panel and the
 * group heading have painters of their own. Text is fitted to its picture, so the picture's size
 * decides the size of the type.
 */
#include "Artwork.h"

#include "Painting.h"

namespace artwork {
namespace {

QImage panel()
{
    QImage image = blankImage(1494, 952);
    QPainter p(&image);
    prepare(p);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(239, 239, 239));
    // The picture starts out transparent, so the rounded corners let the background show.
    p.drawRoundedRect(QRectF(0, 0, image.width(), image.height()), 8, 8);
    return image;
}

QImage buttonFace(const QString &text)
{
    QImage image = blankImage(242, 64);
    QPainter p(&image);
    prepare(p);
    // The inset of 1 is half the 2 pixel outline, which therefore reaches the picture's edge
    // without being cut.
    const QRectF face(1, 1, 240, 62);
    const QLinearGradient blue = verticalGradient(face.top(), face.bottom(), QColor(90, 160, 235), QColor(20, 75, 160));
    p.setBrush(blue);
    p.setPen(QPen(QColor(140, 140, 140), 2));
    p.drawRoundedRect(face, 10, 10);
    // The label gets 208 by 30. Each is fitted separately, so a long one may be set smaller than a
    // short one.
    drawFittedText(p, face.adjusted(16, 16, -16, -16), text, Qt::white, true);
    return image;
}

QImage caption(int width, int height, const QString &text, const QColor &colour)
{
    QImage image = blankImage(width, height);
    QPainter p(&image);
    prepare(p);
    drawFittedText(p, QRectF(0, 0, width, height), text, colour, true, Qt::AlignLeft | Qt::AlignVCenter);
    return image;
}

QImage settingsGroupCaption()
{
    const QColor grey(120, 120, 120);
    QImage image = blankImage(155, 16);
    QPainter p(&image);
    prepare(p);
    p.setBrush(grey);
    p.setPen(Qt::NoPen);
    // The gear spans x 0.5 to 14.5 and y 1 to 15, clear of the text that starts at x 19.
    p.drawPath(gearPath(QPointF(7.5, 8), 7, 5.2, 2.2, 8));
    drawFittedText(p, QRectF(19, 2, 136, 13), QStringLiteral("NETWORK SETTING"), grey, true,
                   Qt::AlignLeft | Qt::AlignVCenter);
    return image;
}

} // namespace

std::vector<Artwork> lomexArtwork()
{
    const QColor fieldGrey(90, 90, 90);
    // As with the launcher's pictures, the numbers become file names and must not repeat.
    return {
        {24003, wovenTexture(800, 600)},
        {24002, panel()},
        {24005, buttonFace(QStringLiteral("Search"))},
        {24006, buttonFace(QStringLiteral("Set Value"))},
        {24004, buttonFace(QStringLiteral("Exit"))},
        {24013, buttonFace(QStringLiteral("Launch Browser"))},
        {24009, settingsGroupCaption()},
        {24008, caption(11, 10, QStringLiteral("IP"), fieldGrey)},
        {24011, caption(54, 10, QStringLiteral("SUBNET"), fieldGrey)},
        {24007, caption(65, 10, QStringLiteral("GATEWAY"), fieldGrey)},
        {24010, caption(36, 10, QStringLiteral("PORT"), fieldGrey)},
        {24012, caption(35, 10, QStringLiteral("DHCP"), fieldGrey)},
    };
}

} // namespace artwork
