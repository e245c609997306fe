/*
 * Settles the width against the paper first and the height limit second, so the limit acts on the
 * size already scaled; the describing function only reads the flags and sizes that this leaves.
 */
#include "LogoSize.h"

#include <algorithm>
#include <cmath>

namespace logo {
namespace {

int Scaled(int length, double factor)
{
    // Never 0: a 2000 x 1 picture on 576 dots would be 0.288 rows high and still keeps one.
    return std::max(1, static_cast<int>(std::lround(length * factor)));
}

} // namespace

LogoSize PlanLogoSize(const SizeRequest &request)
{
    LogoSize size;
    if (request.pictureWidth <= 0 || request.pictureHeight <= 0 || request.paperDots <= 0)
        return size;
    size.width = request.pictureWidth;
    size.height = request.pictureHeight;
    if (request.fitToPaper || size.width > request.paperDots) {
        size.shrunkToPaper = !request.fitToPaper;
        const double factor = static_cast<double>(request.paperDots) / request.pictureWidth;
        size.width = request.paperDots;
        size.height = Scaled(request.pictureHeight, factor);
    }
    if (request.maxHeight > 0 && size.height > request.maxHeight) {
        size.shrunkToHeight = true;
        // Taken from the scaled height, not the picture's: 1000 x 2000 on 576 dots becomes 576 x
        // 1152, and a limit of 800 then gives 400 x 800.
        const double factor = static_cast<double>(request.maxHeight) / size.height;
        size.width = std::min(size.width, Scaled(size.width, factor));
        size.height = request.maxHeight;
    }
    return size;
}

std::string DescribeLogoSize(const SizeRequest &request, const LogoSize &size)
{
    const std::string picture = std::to_string(request.pictureWidth) + " x " + std::to_string(request.pictureHeight);
    const std::string logo = std::to_string(size.width) + " x " + std::to_string(size.height);
    // Tested first, so a picture shrunk for both reasons is described by its height alone.
    if (size.shrunkToHeight)
        return "The picture (" + picture + ") is taller than the printer keeps (" + std::to_string(request.maxHeight) +
               " dots): shrunk to " + logo + " dots.";
    if (size.shrunkToPaper)
        return "The picture (" + picture + ") is wider than the paper (" + std::to_string(request.paperDots) +
               " dots): shrunk to " + logo + " dots.";
    return {};
}

} // namespace logo
