// Gaussian blur of 8-bit planes and 24-bit images with a fixed-point kernel.
#pragma once

#include <array>
#include <cstdint>

#include "codecprogress.h"
#include "iebitmap.h"

// Weights for the distances -100 .. 100 in 16.16 fixed point (Weights[100] is
// the centre), and the half-width beyond which every weight is 0 (1 .. 100).
struct TIEGaussKernel {
  std::array<std::uint32_t, 201> Weights{};
  std::uint8_t HalfWidth = 1;
};

// The kernel of a Gaussian of standard deviation Radius, its weights rounded
// from a unit sum. A Radius not above 0 (NaN included) gives the kernel that
// keeps every sample, the limit of an ever narrower curve.
TIEGaussKernel BuildGaussKernel(double Radius);

// Dest[x] = the kernel's weighted sum around Source[x] (rounded, 16.16),
// positions beyond either end reading the end sample. Both lines hold Count
// samples Step bytes apart; they must not overlap.
void GaussBlurRow8(const TIEGaussKernel& Kernel, const std::uint8_t* Source, std::uint8_t* Dest, std::int32_t Count,
                   std::int32_t Step);
// GaussBlurRow8 on each channel of Count 3-byte pixels, Step bytes apart.
void GaussBlurRow24(const TIEGaussKernel& Kernel, const std::uint8_t* Source, std::uint8_t* Dest, std::int32_t Count,
                    std::int32_t Step);

// Blurs a whole ie8g or ie24RGB bitmap: every row, then every column.
// OnProgress hears Trunc(y × 100 / (height + width)) after row y and
// Trunc((height + x) × 100 / (height + width)) after column x. Other formats,
// empty bitmaps and a Radius not above 0 (NaN included) change nothing.
// Raises EOutOfMemory when no line buffer can be had.
void GaussianBlurBitmap(TIEBitmap& Bitmap, TObject* Sender, const TIEProgressEvent& OnProgress, double Radius);

// Blurs the inclusive rectangle of an ie8g bitmap: its rows, then its
// columns, each reading its own edge pixels beyond the rectangle's borders.
// The corners are limited to the bitmap; other formats and a Radius not
// above 0 (NaN included) leave the bitmap unchanged. Raises EOutOfMemory when
// the limits gate refuses the rectangle's work planes.
void GaussianBlurGray8(TIEBitmap& Bitmap, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                       double Radius);
