#include <algorithm>
#include <array>

#include "ieraw_develop.h"

namespace {

// A neighbour of a pixel: where it lies (in pixels from the pixel), the
// colour it carries and its weight (2 beside the pixel, 1 on a diagonal).
struct TNeighbour {
  std::ptrdiff_t Offset;
  std::int32_t Color;
  std::int32_t Weight;
};

// What bilinear interpolation needs at one place of the filter pattern: the
// eight neighbours and the weight sum of each colour among them.
struct TNeighbourhood {
  std::array<TNeighbour, 8> Neighbours;
  std::int32_t WeightSum[4] = {};
};

// The neighbourhood of each of the pattern's 16 places (row mod 8, column mod 2).
std::array<TNeighbourhood, 16> Neighbourhoods(const TCameraRawContext& Context) {
  std::array<TNeighbourhood, 16> Places{};
  for (std::int32_t Row = 0; Row < 8; ++Row) {
    for (std::int32_t Column = 0; Column < 2; ++Column) {
      TNeighbourhood& Place = Places[static_cast<std::size_t>(Row * 2 + Column)];
      std::size_t Count = 0;
      for (std::int32_t Dy = -1; Dy <= 1; ++Dy) {
        for (std::int32_t Dx = -1; Dx <= 1; ++Dx) {
          if (Dy == 0 && Dx == 0) continue;
          // One whole pattern on keeps the place positive; the colour repeats.
          const std::int32_t Color = Context.PatternColor(Row + 8 + Dy, Column + 2 + Dx);
          const std::int32_t Weight = Dy == 0 || Dx == 0 ? 2 : 1;
          Place.Neighbours[Count++] = {static_cast<std::ptrdiff_t>(Dy) * Context.ImageWidth + Dx, Color, Weight};
          Place.WeightSum[Color] += Weight;
        }
      }
    }
  }
  return Places;
}

}  // namespace

// Only the bilinear pass: the reader always asks for bilinear interpolation.
void vng_interpolate(TCameraRawContext& Context) {
  const std::array<TNeighbourhood, 16> Places = Neighbourhoods(Context);
  const std::int32_t Colors = std::clamp(Context.Colors, 1, 4);
  for (std::int32_t Row = 1; Row < Context.ImageHeight - 1; ++Row) {
    for (std::int32_t Column = 1; Column < Context.ImageWidth - 1; ++Column) {
      const TNeighbourhood& Place = Places[static_cast<std::size_t>((Row & 7) * 2 + (Column & 1))];
      TCameraRawPixel* const Pixel = &CameraRawPixel(Context, Row, Column);
      std::int32_t Sums[4] = {};
      for (const TNeighbour& Neighbour : Place.Neighbours) {
        Sums[Neighbour.Color] += Neighbour.Weight * Pixel[Neighbour.Offset][static_cast<std::size_t>(Neighbour.Color)];
      }
      // A neighbour's own colour is never written here, so the pixels above,
      // interpolated already, still give their sensor samples.
      const std::int32_t Own = Context.PatternColor(Row, Column);
      for (std::int32_t Color = 0; Color < Colors; ++Color) {
        // A colour that no neighbour carries keeps its sample.
        if (Color == Own || Place.WeightSum[Color] == 0) continue;
        (*Pixel)[static_cast<std::size_t>(Color)] = static_cast<std::uint16_t>(Sums[Color] / Place.WeightSum[Color]);
      }
    }
  }
}
