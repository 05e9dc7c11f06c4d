// Comparing the GIF loader's composed frames with the colours of the frames
// drawn into them.
#pragma once

#include <cstdint>

#include "iepixelhelpers.h"

// Whether each channel of Composed is Drawn's or one below it: a frame with a
// transparent colour is blended in by its alpha, and at alpha 255 the blend
// d + (c - d) x 255 div 256 falls one short of a colour c brighter than d.
inline bool BlendedFrom(TIEColorBGR Composed, TIEColorBGR Drawn) {
  const auto Near = [](std::uint8_t C, std::uint8_t D) { return C == D || C + 1 == D; };
  return Near(Composed.b, Drawn.b) && Near(Composed.g, Drawn.g) && Near(Composed.r, Drawn.r);
}
