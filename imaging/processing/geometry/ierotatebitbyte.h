// Rotation in place of 1-bit and 8-bit bitmaps by nearest pixels, with the
// sine and cosine truncated to four decimals; exact turns for 90, -90, 270,
// 180 and -180 degrees. Angles are in degrees, positive counter-clockwise as
// seen on screen. Both keep the bitmap's alpha channel as it is.
#pragma once

#include <cstdint>

#include "codecprogress.h"
#include "iebitmap.h"

// Rotates an ie1g bitmap (other formats and empty bitmaps are left alone).
// Result pixels whose source position falls outside the picture take
// Background (true: a set bit). Only the angles named above are compared
// exactly; every other one, 0 and 360 included, maps each result pixel back
// through the truncated sine and cosine, which may repeat or drop a column or
// row. Progress.PercentPerRow becomes 100 / new height, and OnProgress, when
// set, hears Trunc(row × PercentPerRow) after each result row of that path.
// An angle whose result would have no pixels leaves the bitmap alone. Raises
// Exception for an angle that is not a finite number, EOutOfMemory when the
// result cannot be allocated (the bitmap is unchanged then).
void Rotate1Bit(TIEBitmap& Bitmap, bool Background, TCodecProgress& Progress, double Angle);

// The same for ie8g and ie8p bitmaps (the palette is kept), with a Background
// byte and no progress; other formats are left alone.
void Rotate8Bit(TIEBitmap& Bitmap, std::uint8_t Background, double Angle);
