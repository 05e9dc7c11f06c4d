// The blurred shape of the soft shadow drawn around an image rectangle.
#pragma once

#include <cstdint>
#include <memory>

#include "iebitmap.h"

// The plane's margin: an image pixel (x, y) of the rectangle lies at
// (x + IESoftShadowMargin, y + IESoftShadowMargin) of its plane.
constexpr std::int32_t IESoftShadowMargin = 5;

// An ie8g plane of (Width + 10) × (Height + 10) pixels: 255 over the
// rectangle grown by 2 pixels to the right and below, 0 around it, blurred
// with a Gaussian of radius 2.5 (the processing layer's kernel). Width and
// Height are positive; raises EOutOfMemory when no plane can be had.
std::unique_ptr<TIEBitmap> SoftShadowPlane(std::int64_t Width, std::int64_t Height);
