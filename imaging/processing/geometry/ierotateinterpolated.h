// Rotation by inverse mapping with bilinear or cubic sampling, for 24-bit and
// 8-bit bitmaps. Angles are in degrees, positive counter-clockwise as seen on
// screen.
#pragma once

#include <cstdint>

#include "codecprogress.h"
#include "color.h"
#include "iebitmap.h"

// Sampling of the interpolated rotations.
constexpr std::int32_t IERotateBilinear = 1;
constexpr std::int32_t IERotateCubic = 2;

// Turns an ie24RGB bitmap in place (other formats and empty bitmaps are left
// alone). The picture is framed by 3 pixels of Background, turned about its
// centre into the bounding size Round(|sin θ|·(H − 1) + |cos θ|·(W − 1)) ×
// Round(|cos θ|·(H − 1) + |sin θ|·(W − 1)) of the framed size, and the frame
// is cut off again, so the result is 6 pixels smaller than that bounding size
// each way. Each result pixel samples the framed source with Mode
// (IERotateBilinear or IERotateCubic; positions outside read as Background);
// another Mode leaves the result black. A result without pixels leaves the
// bitmap alone. The alpha channel is kept as it is. OnProgress, when set,
// hears Sender and Trunc(j × 100 / bounding height) after each bounding row j.
// Raises Exception for an angle that is not a finite number, EOutOfMemory when
// the result cannot be allocated (the bitmap is unchanged then).
void RotateInterpolated24(TIEBitmap& Bitmap, TColor Background, std::int32_t Mode, double Angle,
                          TObject* Sender = nullptr, const TIEProgressEvent& OnProgress = {});
// The same for ie8g and ie8p bitmaps (the palette is kept) with a Background
// byte, without progress.
void RotateInterpolated8(TIEBitmap& Bitmap, std::uint8_t Background, std::int32_t Mode, double Angle);
