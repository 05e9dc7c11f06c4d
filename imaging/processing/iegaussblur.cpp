/*
 * Blurs a rectangle of an 8-bit grey bitmap with a Gaussian split into two one-dimensional passes.
 * Rows go from Plane to Across, then columns from Across back to Plane, which is finally written
 * to the bitmap. Weights are fixed-point fractions of 65536, so the passes need integer arithmetic
 * only.
 */
#include "iegaussblur.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Radius is the standard deviation in pixels and must not be 0, as it divides. For a very small
// one, such as 0.1, the centre weight is 65536 and the others round to 0, yet HalfWidth stops at
// 1.
TIEGaussKernel BuildGaussKernel(double Radius) {
  std::array<long double, 201> Curve;
  long double Sum = 0;
  for (std::int32_t D = -100; D <= 100; ++D) {
    const long double Ratio = D / static_cast<long double>(Radius);
    Curve[D + 100] = std::exp(-(Ratio * Ratio) / 2);
    Sum += Curve[D + 100];
  }
  TIEGaussKernel Kernel;
  for (std::size_t I = 0; I < Curve.size(); ++I) {
    Kernel.Weights[I] = static_cast<std::uint32_t>(std::nearbyint(Curve[I] * 65536 / Sum));
  }
  std::int32_t HalfWidth = 100;
  while (HalfWidth > 1 && Kernel.Weights[100 + HalfWidth] == 0 && Kernel.Weights[100 - HalfWidth] == 0) --HalfWidth;
  Kernel.HalfWidth = static_cast<std::uint8_t>(HalfWidth);
  return Kernel;
}

// Step is the distance between neighbouring samples: 1 along a row, the row length down a column.
// Source and Dest must be different buffers, since later pixels still read earlier samples.
void GaussBlurRow8(const TIEGaussKernel& Kernel, const std::uint8_t* Source, std::uint8_t* Dest, std::int32_t Count,
                   std::int32_t Step) {
  const std::int32_t HalfWidth = Kernel.HalfWidth;
  for (std::int32_t X = 0; X < Count; ++X) {
    // Starting at half of 65536 makes the final shift round to nearest. Rounded weights can exceed
    // 65536 in total by at most 100, adding at most 25500 for white, so the result still stays
    // within 255.
    std::uint32_t Sum = 32768;
    for (std::int32_t D = -HalfWidth; D <= HalfWidth; ++D) {
      // Beyond either end the edge sample repeats, so pixels outside the rectangle never
      // contribute.
      const std::int32_t At = std::clamp(X + D, 0, Count - 1);
      Sum += Kernel.Weights[100 + D] * Source[static_cast<std::ptrdiff_t>(At) * Step];
    }
    Dest[static_cast<std::ptrdiff_t>(X) * Step] = static_cast<std::uint8_t>(Sum >> 16);
  }
}

void GaussianBlurGray8(TIEBitmap& Bitmap, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                       double Radius) {
  if (Bitmap.GetPixelFormat() != ie8g || Radius <= 0) return;
  const std::int32_t Width = Bitmap.GetWidth();
  const std::int32_t Height = Bitmap.GetHeight();
  if (Width <= 0 || Height <= 0) return;
  X1 = std::clamp(X1, 0, Width - 1);
  X2 = std::clamp(X2, 0, Width - 1);
  Y1 = std::clamp(Y1, 0, Height - 1);
  Y2 = std::clamp(Y2, 0, Height - 1);
  if (X2 < X1 || Y2 < Y1) return;
  const TIEGaussKernel Kernel = BuildGaussKernel(Radius);
  const std::int32_t Columns = X2 - X1 + 1;
  const std::int32_t Rows = Y2 - Y1 + 1;
  // The rectangle is blurred in two buffers of its own, so that a bitmap in
  // temporary-file storage maps each of its rows once to read and once to write.
  const auto Size = static_cast<std::size_t>(Columns) * static_cast<std::size_t>(Rows);
  std::vector<std::uint8_t> Plane(Size);
  std::vector<std::uint8_t> Across(Size);
  for (std::int32_t Y = 0; Y < Rows; ++Y) {
    std::copy_n(Bitmap.GetRow(Y1 + Y) + X1, Columns, Plane.begin() + static_cast<std::ptrdiff_t>(Y) * Columns);
  }
  for (std::int32_t Y = 0; Y < Rows; ++Y) {
    const std::ptrdiff_t Offset = static_cast<std::ptrdiff_t>(Y) * Columns;
    GaussBlurRow8(Kernel, Plane.data() + Offset, Across.data() + Offset, Columns, 1);
  }
  for (std::int32_t X = 0; X < Columns; ++X) GaussBlurRow8(Kernel, Across.data() + X, Plane.data() + X, Rows, Columns);
  for (std::int32_t Y = 0; Y < Rows; ++Y) {
    std::copy_n(Plane.begin() + static_cast<std::ptrdiff_t>(Y) * Columns, Columns, Bitmap.GetRow(Y1 + Y) + X1);
  }
}
