// What the rotation engines share: tests on rotation angles (degrees) and on
// the bitmaps they turn, and the pixel they blend.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class TIEBitmap;

// One pixel of Channels 8-bit channels.
template <std::size_t Channels>
using TPixelBytes = std::array<std::uint8_t, Channels>;

// True when Angle is a whole number that is a multiple of 90 (negative
// multiples included): a turn that moves whole pixels exactly.
bool IsRightAngleMultiple(double Angle);

// Raises Exception for an angle that is not a finite number: no rotation has
// a size or a direction for it.
void RequireFiniteAngle(double Angle);

// True when Bitmap has no row or no column to turn.
bool HasNoPixels(const TIEBitmap& Bitmap);
