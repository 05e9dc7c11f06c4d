/*
 * Both statistics walk the bitmap row by row: a reader chosen by pixel format turns each row, with
 * the palette's help, into a buffer of colours or grey levels that is then summed or counted. A
 * format without a reader leaves the default result.
 */
#include "ieimagestats.h"

#include <vector>

#include "iepixelrows.h"

void ImageMeanColor(TIEBitmap& Bitmap, std::int32_t& R, std::int32_t& G, std::int32_t& B) {
  // Set first so that every early return, including an unreadable row halfway down, answers grey
  // 128.
  R = G = B = 128;
  const std::int32_t Width = Bitmap.GetWidth(), Height = Bitmap.GetHeight();
  const TIERowReader<TIEColorBGR> Read = IEColorRowReader(Bitmap.GetPixelFormat());
  if (Width < 1 || Height < 1 || Read == nullptr) return;
  const std::array<TIEColorBGR, 256> Palette = IEPaletteOf(Bitmap);
  std::vector<TIEColorBGR> Colors(static_cast<std::size_t>(Width));
  std::int64_t Totals[3] = {0, 0, 0};
  TIERowAccessScope Access(Bitmap, ieraRead);
  for (std::int32_t Row = 0; Row < Height; ++Row) {
    const std::uint8_t* P = Bitmap.GetRow(Row);
    if (P == nullptr) return;
    Read(P, Width, Palette.data(), Colors.data());
    std::int64_t Sums[3] = {0, 0, 0};
    for (const TIEColorBGR& C : Colors) {
      Sums[0] += C.r;
      Sums[1] += C.g;
      Sums[2] += C.b;
    }
    // Truncates once per row and again over the height, so the result can lie below the exact
    // mean: rows of 0 and 1 average to 0.
    for (int I = 0; I < 3; ++I) Totals[I] += Sums[I] / Width;
  }
  R = static_cast<std::int32_t>(Totals[0] / Height);
  G = static_cast<std::int32_t>(Totals[1] / Height);
  B = static_cast<std::int32_t>(Totals[2] / Height);
}

std::array<std::int64_t, 256> GreyHistogram(TIEBitmap& Bitmap) {
  std::array<std::int64_t, 256> Counts{};
  const TIEBitmapPixelFormat Format = Bitmap.GetPixelFormat();
  const std::int32_t Width = Bitmap.GetWidth(), Height = Bitmap.GetHeight();
  const TIERowReader<std::uint8_t> Read = IEGrey8RowReader(Format);
  if (Width < 1 || Read == nullptr) return Counts;
  const std::array<TIEColorBGR, 256> Palette = IEPaletteOf(Bitmap);
  std::vector<std::uint8_t> Greys(static_cast<std::size_t>(Width));
  TIERowAccessScope Access(Bitmap, ieraRead);
  for (std::int32_t Row = 0; Row < Height; ++Row) {
    const std::uint8_t* P = Bitmap.GetRow(Row);
    // Unlike the mean, the histogram skips an unreadable row, so its counts may add up to fewer
    // than the pixels.
    if (P == nullptr) continue;
    Read(P, Width, Palette.data(), Greys.data());
    for (const std::uint8_t Grey : Greys) ++Counts[Grey];
  }
  // Set bits were counted as grey 255, so that bin moves to 1 and is cleared.
  if (Format == ie1g) {
    // A 1-bit image counts its two levels in bins 0 and 1.
    Counts[1] = Counts[255];
    Counts[255] = 0;
  }
  return Counts;
}
