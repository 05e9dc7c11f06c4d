/*
 * Paints two grey background textures into a 24-bit bitmap: horizontal stripes that repeat every
 * four rows, and a left-to-right ramp with random offsets. Both painters first let Prepare set the
 * format and size, then take their levels from BellCurveTable and write whole rows through
 * SetGrey.
 */
#include <vector>

#include "iebackgroundpaint.h"
#include "iebellcurve.h"
#include "random.h"

namespace {

// Bitmap becomes Width × Height, 24 bits; answers whether it has pixels
// (an empty bitmap has no rows to paint).
bool Prepare(TBitmap& Bitmap, std::int32_t Width, std::int32_t Height) {
  Bitmap.SetPixelFormat(pf24bit);
  Bitmap.SetSize(Width, Height);
  return Width > 0 && Height > 0;
}

void SetGrey(std::uint8_t* Row, std::int32_t X, std::uint8_t Grey) {
  Row[3 * X] = Grey;
  Row[3 * X + 1] = Grey;
  Row[3 * X + 2] = Grey;
}

}  // namespace

void PaintStripedBitmap(TBitmap& Bitmap, std::int32_t Width, std::int32_t Height) {
  if (!Prepare(Bitmap, Width, Height)) return;
  double Levels[4];
  BellCurveTable(4, 130, 255, 0.5, Levels);
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    auto* Row = static_cast<std::uint8_t*>(Bitmap.ScanLine(Y));
    const auto Grey = static_cast<std::uint8_t>(Levels[Y % 4]);
    for (std::int32_t X = 0; X < Width; ++X) SetGrey(Row, X, Grey);
  }
}

void PaintGrainBitmap(TBitmap& Bitmap, std::int32_t Width, std::int32_t Height) {
  if (!Prepare(Bitmap, Width, Height)) return;
  // Prepare has already turned away a Width of 0 or less, so the table has at least one entry.
  std::vector<double> Ramp(static_cast<std::size_t>(Width));
  BellCurveTable(Width, 160, 208, 3, Ramp.data());
  std::int32_t Grain = 0;
  std::int32_t Run = 0;
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    auto* Row = static_cast<std::uint8_t*>(Bitmap.ScanLine(Y));
    for (std::int32_t X = 0; X < Width; ++X) {
      SetGrey(Row, X, static_cast<std::uint8_t>((Grain + static_cast<std::int32_t>(Ramp[X])) % 256));
      ++Run;
      // The limit is drawn anew at each pixel, so an offset holds for more than 100 pixels before
      // it can change. Run is not reset at a row's end, so an offset carries on into the next row.
      if (Run > Random(Width) + 100) {
        Grain = Random(11);
        Run = 0;
      }
    }
  }
}
