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

// The launcher's icon for the desktop's menus, drawn for one square size.
QImage desktopIcon(int size);

// The sizes of the desktop icon theme's folders that the package fills.
inline constexpr int desktopIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// Every picture of the Ethernet settings dialog, by resource number.
std::vector<Artwork> lomexArtwork();

} // namespace artwork
