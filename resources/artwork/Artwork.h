#pragma once
// Every picture of the launcher and of the Ethernet settings dialog, by resource number.

#include <QImage>

#include <vector>

namespace artwork {

struct Artwork {
    int id;
    QImage image;
};

std::vector<Artwork> launcherArtwork();

// The program's icon 128.
QImage launcherIcon();

// Every picture of the Ethernet settings dialog, by resource number.
std::vector<Artwork> lomexArtwork();

} // namespace artwork
