// Written for clarity, not speed: one pixel at a time, by byte offsets.
#include "nearesttranscript.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "iebitmap.h"

namespace transcript {

namespace {

// Nearest resampling in three steps: work out which source column and row each target pixel takes,
// copy the pixels one by one, then report progress after each row. An index is the target position
// times source size over target size, cut to a whole number: from 227 to 100 columns, column 99
// takes 224 (224.73). The ratio is rounded to double but multiplied as long double, so where that
// type is wider a product just below a whole number stays below it.
std::vector<std::int32_t> SourceIndexes(std::int32_t SourceCount, std::int32_t TargetCount) {
  const double Ratio = static_cast<double>(SourceCount) / TargetCount;
  std::vector<std::int32_t> Indexes(static_cast<std::size_t>(TargetCount));
  for (std::int32_t I = 0; I < TargetCount; ++I) {
    Indexes[static_cast<std::size_t>(I)] = static_cast<std::int32_t>(I * static_cast<long double>(Ratio));
  }
  return Indexes;
}

std::int32_t BytesPerPixel(TIEBitmapPixelFormat Format) {
  switch (Format) {
    case ie8p:
    case ie8g: return 1;
    case ieGray16: return 2;
    case ie24RGB:
    case ieCIELab: return 3;
    case ie32f:
    case ieCMYK:
    case ieRGB32: return 4;
    case ieRGB48: return 6;
    // Zero marks formats without whole-byte pixels here; ie1g is handled bit by bit by the caller.
    default: return 0;
  }
}

}  // namespace

TIEBitmap& ResampleNearest(TIEBitmap& Source, TIEBitmap& Target, TObject* Sender, const TIEProgressEvent& OnProgress) {
  const TIERowAccessScope SourceAccess(Source, ieraRead);
  const TIERowAccessScope TargetAccess(Target, ieraWrite);
  const TIEBitmapPixelFormat Format = Source.GetPixelFormat();
  const std::int32_t TW = Target.GetWidth();
  const std::int32_t TH = Target.GetHeight();
  const std::vector<std::int32_t> Columns = SourceIndexes(Source.GetWidth(), TW);
  const std::vector<std::int32_t> Rows = SourceIndexes(Source.GetHeight(), TH);
  const std::int32_t PixelBytes = BytesPerPixel(Format);
  std::int32_t LastReported = -1;
  for (std::int32_t J = 0; J < TH; ++J) {
    const std::uint8_t* In = Source.GetRow(Rows[static_cast<std::size_t>(J)]);
    std::uint8_t* Out = Target.GetRow(J);
    for (std::int32_t I = 0; I < TW; ++I) {
      const std::int32_t X = Columns[static_cast<std::size_t>(I)];
      if (Format == ie1g) {
        // The leftmost pixel is the highest bit: pixel 10 is mask 0x20 in byte 1.
        const auto Mask = static_cast<std::uint8_t>(0x80 >> (I % 8));
        if ((In[X / 8] & (0x80 >> (X % 8))) != 0) {
          Out[I / 8] = static_cast<std::uint8_t>(Out[I / 8] | Mask);
        } else {
          // Clearing is explicit, since the target's old bit may be set.
          Out[I / 8] = static_cast<std::uint8_t>(Out[I / 8] & ~Mask);
        }
      } else if (PixelBytes > 0) {
        std::memcpy(Out + static_cast<std::ptrdiff_t>(I) * PixelBytes, In + static_cast<std::ptrdiff_t>(X) * PixelBytes,
                    static_cast<std::size_t>(PixelBytes));
      }
    }
    if (OnProgress) {
      // The half added to the height keeps the result below 100, even for the last row.
      const auto Percent = static_cast<std::int32_t>(J * (100 / (TH + 0.5L)));
      if (Percent != LastReported) OnProgress(Sender, Percent);
      LastReported = Percent;
    }
  }
  // Pixels were copied as indexes, so the target needs the source's palette to show the same
  // colours.
  if (Format == ie8p) Source.ClonePaletteInto(Target);
  return Target;
}

}  // namespace transcript
