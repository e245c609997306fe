#pragma once
// How large a logo is printed: at the picture's own size, one dot a pixel, unless it is wider than
// the paper (shrunk to it) or taller than the printer keeps (shrunk to that); scaled to the paper's
// width only when asked. A logo is never enlarged unasked: every dot more costs printer memory
// and line time, and scaling softens the edges.

#include <string>

namespace logo {

struct SizeRequest {
    int pictureWidth = 0;
    int pictureHeight = 0;
    int paperDots = 576;
    bool fitToPaper = false; // scale to the paper's width, up or down
    int maxHeight = 0;       // the printer's tallest logo in dots; 0: no limit
};

struct LogoSize {
    int width = 0;
    int height = 0;
    bool shrunkToPaper = false;  // wider than the paper, not asked to fit
    bool shrunkToHeight = false; // taller than the printer keeps
};

LogoSize PlanLogoSize(const SizeRequest &request);

// A sentence for what was done to the picture's size, or empty when it keeps its own (or was
// scaled to the paper as asked).
std::string DescribeLogoSize(const SizeRequest &request, const LogoSize &size);

} // namespace logo
