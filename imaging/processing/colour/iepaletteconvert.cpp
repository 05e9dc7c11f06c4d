#include "iepaletteconvert.h"

#include <cstdlib>
#include <vector>

#include "iebilevel.h"
#include "iequantizer.h"

void QuantizeBitmap(TIEBitmap& Bitmap, std::int32_t NumColors, std::span<TIEColorBGR> Palette, TObject* Sender,
                    const TIEProgressEvent& OnProgress) {
  if (Bitmap.GetPixelFormat() != ie24RGB) return;
  const std::int32_t Width = Bitmap.GetWidth(), Height = Bitmap.GetHeight();
  if (Width < 1 || Height < 1) return;
  std::vector<TIEColorBGR> OwnPalette;
  if (Palette.empty()) {
    // The quantizer refuses a count outside its range before this size matters.
    OwnPalette.resize(static_cast<std::size_t>(ClampInt(NumColors, 1, IEQuantizerMaxColors)));
    Palette = OwnPalette;
  }
  // Refuses a palette of fewer than NumColors entries.
  const TIEQuantizer Quantizer(Bitmap, Palette, NumColors);
  const TIEProgressRecord Progress{OnProgress, Sender};
  TIERowAccessScope Access(Bitmap, ieraRead | ieraWrite);
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    auto* Pixels = reinterpret_cast<TIEColorBGR*>(Bitmap.GetRow(Y));
    if (Pixels != nullptr) {
      for (std::int32_t X = 0; X < Width; ++X) {
        const std::int32_t Index = Quantizer.ColorIndex(Pixels[X]);
        // Every colour of the image has an entry; an answer outside the palette keeps the pixel.
        if (Index >= 0 && Index < NumColors) Pixels[X] = Palette[static_cast<std::size_t>(Index)];
      }
    }
    Progress.RowDone(Y + 1, Height);
  }
}

std::int32_t NearestPaletteIndex(std::span<const TIEColorBGR> Palette, TIEColorBGR Color) {
  std::int32_t Nearest = 0, Smallest = 0;
  for (std::size_t I = 0; I < Palette.size(); ++I) {
    const TIEColorBGR& Entry = Palette[I];
    const std::int32_t Distance =
        std::abs(Entry.r - Color.r) + std::abs(Entry.g - Color.g) + std::abs(Entry.b - Color.b);
    if (I == 0 || Distance < Smallest) {
      Nearest = static_cast<std::int32_t>(I);
      Smallest = Distance;
    }
  }
  return Nearest;
}
