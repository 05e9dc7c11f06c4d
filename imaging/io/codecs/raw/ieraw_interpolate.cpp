/*
 * Gives each pixel the colours its sensor position lacks, as weighted averages of the eight
 * neighbours that carry them. The constructor works out once, for each place of the repeating
 * pattern, which colours are to be written, from which neighbours and with what divisor.
 * InterpolateRow then only looks places up, and vng_interpolate runs it over the rows that have
 * one above and one below. The work is done in place, and the outermost pixels are left as they
 * are.
 */
#include <algorithm>
#include <array>

#include "ieraw_develop.h"
#include "ieraw_rowstages.h"

TCameraRawBilinearInterpolation::TCameraRawBilinearInterpolation(const TCameraRawContext& Context) {
  // Keeps the colour loop below within the four entries of WeightSum.
  const auto Colors = static_cast<std::size_t>(std::clamp(Context.Colors, 1, 4));
  for (std::int32_t Row = 0; Row < 8; ++Row) {
    for (std::int32_t Column = 0; Column < 2; ++Column) {
      TPlace& Place = FPlaces[static_cast<std::size_t>(Row * 2 + Column)];
      // One whole pattern on keeps the place positive; the colour repeats.
      const auto ColorAt = [&Context, Row, Column](std::int32_t Dy, std::int32_t Dx) {
        return static_cast<std::size_t>(Context.PatternColor(Row + 8 + Dy, Column + 2 + Dx));
      };
      Place.Above = ColorAt(-1, 0);
      Place.Below = ColorAt(1, 0);
      // Left and right lie two columns apart, one pattern width, so they share a colour and one
      // lookup serves both. The same holds for each pair of corners.
      Place.Sides = ColorAt(0, 1);
      Place.UpperCorners = ColorAt(-1, 1);
      Place.LowerCorners = ColorAt(1, 1);
      // Direct neighbours weigh 2 and corners 1. At a red place of a Bayer pattern, green sums to
      // 2 + 2 + 4 = 8 and blue, on the corners, to 2 + 2 = 4.
      std::uint32_t WeightSum[4] = {};
      WeightSum[Place.Above] += 2;
      WeightSum[Place.Below] += 2;
      WeightSum[Place.Sides] += 4;
      WeightSum[Place.UpperCorners] += 2;
      WeightSum[Place.LowerCorners] += 2;
      const auto Own = static_cast<std::size_t>(Context.PatternColor(Row, Column));
      for (std::size_t Color = 0; Color < Colors; ++Color) {
        // A colour that no neighbour carries keeps its sample.
        if (Color == Own || WeightSum[Color] == 0) continue;
        // A mask of all ones or zero lets the row loop pick neighbours with an AND instead of a
        // branch.
        const auto MaskOf = [Color](std::size_t GroupColor) { return GroupColor == Color ? ~std::uint32_t{0} : 0; };
        Place.Written[Place.WrittenCount++] = {Color,
                                               MaskOf(Place.Above),
                                               MaskOf(Place.Below),
                                               MaskOf(Place.Sides),
                                               MaskOf(Place.UpperCorners),
                                               MaskOf(Place.LowerCorners),
                                               TExactDivision(WeightSum[Color])};
      }
    }
  }
}

// Row must have a row above and one below, since both are read without a check.
void TCameraRawBilinearInterpolation::InterpolateRow(TCameraRawContext& Context, std::int32_t Row) const {
  // Without a column inside the border there is nothing to interpolate.
  if (Context.ImageWidth < 3) return;
  const std::ptrdiff_t Down = Context.ImageWidth;
  const TPlace* const RowPlaces = &FPlaces[static_cast<std::size_t>((Row & 7) * 2)];
  TCameraRawPixel* Pixel = &CameraRawPixel(Context, Row, 1);
  for (std::int32_t Column = 1; Column < Context.ImageWidth - 1; ++Column, ++Pixel) {
    const TPlace& Place = RowPlaces[Column & 1];
    // A neighbour's own colour is never written here, so the pixels above,
    // interpolated already, still give their sensor samples.
    const std::uint32_t Above = 2u * Pixel[-Down][Place.Above];
    const std::uint32_t Below = 2u * Pixel[Down][Place.Below];
    const std::uint32_t Sides = 2u * (std::uint32_t{Pixel[-1][Place.Sides]} + Pixel[1][Place.Sides]);
    const std::uint32_t UpperCorners =
        std::uint32_t{Pixel[-Down - 1][Place.UpperCorners]} + Pixel[-Down + 1][Place.UpperCorners];
    const std::uint32_t LowerCorners =
        std::uint32_t{Pixel[Down - 1][Place.LowerCorners]} + Pixel[Down + 1][Place.LowerCorners];
    for (std::size_t Index = 0; Index < Place.WrittenCount; ++Index) {
      const TWrittenColor& Written = Place.Written[Index];
      // With green 100 above, 120 below and 110 and 90 at the sides, the sum is 200 + 240 + 400 =
      // 840, and 840 / 8 gives 105. The weights total 12 at most, so 16-bit samples cannot
      // overflow the sum.
      const std::uint32_t Sum = (Above & Written.Above) + (Below & Written.Below) + (Sides & Written.Sides) +
                                (UpperCorners & Written.UpperCorners) + (LowerCorners & Written.LowerCorners);
      (*Pixel)[Written.Color] = static_cast<std::uint16_t>(Written.ByWeight.Of(Sum));
    }
  }
}

// Only the bilinear pass: the reader always asks for bilinear interpolation.
void vng_interpolate(TCameraRawContext& Context) {
  const TCameraRawBilinearInterpolation Interpolation(Context);
  for (std::int32_t Row = 1; Row < Context.ImageHeight - 1; ++Row) Interpolation.InterpolateRow(Context, Row);
}
