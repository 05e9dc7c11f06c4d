// Turning a bitmap by an angle through exact quarter turns and three shears.
// Angles are in degrees, taken in thousandths of a degree modulo 360; a
// positive angle turns the picture counter-clockwise as seen on screen.
#pragma once

#include <cstdint>

#include "codecprogress.h"
#include "iebitmap.h"

// Turns an ie24RGB bitmap by Angle: quarter turns first, then the rest (at
// most 45 degrees either way) by three shears, the uncovered area taking
// Background; AntiAlias blends the two pixels that straddle each shifted
// position. OnProgress, when set, receives Sender and the percentage done.
// An ie1g bitmap is turned by Rotate1Bit instead (ierotatebitbyte.h), its
// background white when Background's three channels are all non-zero, else
// black. Other pixel formats get the exact quarter turns only: an angle that
// is not a whole number of quarter turns leaves them unchanged. The alpha
// channel is left as it is (a caller
// that turns the image turns its alpha channel separately, with
// RotateShear8). Raises EOutOfMemory when the work buffers cannot be had, and
// Exception for an angle that is not a finite number.
void RotateShear(TIEBitmap& Bitmap, bool AntiAlias, TIEColorBGR Background, double Angle, TObject* Sender = nullptr,
                 const TIEProgressEvent& OnProgress = {});
// The same for ie8g and ie8p bitmaps, one byte per pixel; Background is a
// byte (a grey level or a palette index; the palette is not touched). Other
// formats are left unchanged.
void RotateShear8(TIEBitmap& Bitmap, bool AntiAlias, std::uint8_t Background, double Angle, TObject* Sender = nullptr,
                  const TIEProgressEvent& OnProgress = {});
