#pragma once
// Whether a picture is line art (text, a typical logo: two tones and the soft edges between
// them) or has grey tones worth dithering. Dithering line art only speckles its edges.

#include "Dithering.h"

#include <optional>

namespace logo {

// For a picture of two tones, the level halfway between them (a plain threshold there keeps both
// apart, whatever the two colours were); nothing for a picture with grey tones. A picture of one
// tone counts as two, with the middle grey.
std::optional<int> TwoToneThreshold(const GreyImage &grey);

} // namespace logo
