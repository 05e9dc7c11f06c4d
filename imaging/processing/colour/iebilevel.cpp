#include "iebilevel.h"

#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "iebitcopy.h"
#include "iedithermatrix.h"
#include "ieimagestats.h"
#include "iepixelrows.h"

namespace {

// Below this a maximum-entropy score counts as 0: a split with a single grey
// level on each side scores exactly 0, which rounding turns into values of
// about 1e-18, while any real split of even a huge image scores far above it.
constexpr long double EntropyNoise = 1e-15L;

// The grey level that maximises the summed entropies of the darker and the
// lighter pixels; IEThresholdMaxEntropy when no level scores above 0.
std::int32_t MaxEntropyThreshold(const std::array<std::int64_t, 256>& Counts, std::int64_t Pixels) {
  std::array<long double, 256> P;
  long double Total = 0;
  for (std::size_t I = 0; I < 256; ++I) {
    P[I] = static_cast<long double>(Counts[I]) / Pixels;
    if (P[I] != 0) Total -= P[I] * std::log(P[I]);
  }
  std::int32_t Threshold = IEThresholdMaxEntropy;
  long double Best = 0, Below = 0, BelowEntropy = 0;
  for (std::int32_t T = 1; T <= 255; ++T) {
    const long double Pi = P[static_cast<std::size_t>(T - 1)];
    Below += Pi;
    if (Pi > 0) BelowEntropy -= Pi * std::log(Pi);
    if (Below <= 0 || Below >= 1) continue;
    const long double Score =
        std::log(Below - Below * Below) + BelowEntropy / Below + (Total - BelowEntropy) / (1 - Below);
    if (Score > Best && Score > EntropyNoise) {
      Best = Score;
      Threshold = T;
    }
  }
  return Threshold;
}

// Replaces Bitmap's image by Result, keeping Bitmap's alpha channel.
void ReplaceImage(TIEBitmap& Bitmap, TIEBitmap& Result) {
  if (!Result.IsVoid()) Bitmap.CopyImageKeepAlpha(Result);
}

// An ie1g bitmap of Bitmap's size whose storage is decided by the same threshold.
void AllocateBitmap1Like(TIEBitmap& Result, TIEBitmap& Bitmap) {
  Result.FileThreshold = Bitmap.FileThreshold;
  Result.AllocatePixels(Bitmap.GetWidth(), Bitmap.GetHeight(), ie1g);
}

// The weighted grey of a colour rounded to a byte, by which the two colours
// of a two-colour image are ordered.
std::uint8_t TwoColorOrderLevel(TIEColorBGR Color) {
  const long double Sum = Color.r * IEGrayWeights.Red + Color.g * IEGrayWeights.Green + Color.b * IEGrayWeights.Blue;
  return static_cast<std::uint8_t>(static_cast<std::int64_t>(std::nearbyint(Sum / 100)) & 0xFF);
}

// Adds the colours of a row to the Found colours met so far (0, 1 or 2 in
// Color0 and Color1, in the order met); false at a third colour.
bool CollectTwoColors(const std::vector<TIEColorBGR>& Row, std::int32_t& Found, TIEColorBGR& Color0,
                      TIEColorBGR& Color1) {
  for (const TIEColorBGR& Color : Row) {
    if (Found > 0 && SameColorBGR(Color, Color0)) continue;
    if (Found > 1 && SameColorBGR(Color, Color1)) continue;
    if (Found == 2) return false;
    (Found == 0 ? Color0 : Color1) = Color;
    ++Found;
  }
  return true;
}

}  // namespace

void TIEProgressRecord::RowDone(std::int32_t RowsDone, std::int32_t Height) const {
  if (OnProgress) OnProgress(Sender, static_cast<std::int32_t>(RowsDone * 100 / (Height + 0.5L)));
}

void DitherToBlackWhite(TIEBitmap& Bitmap, const TIEProgressRecord& Progress) {
  if (Bitmap.GetPixelFormat() != ie24RGB) return;
  TIEBitmap Result;
  AllocateBitmap1Like(Result, Bitmap);
  if (Result.IsVoid()) return;
  const std::int32_t Width = Bitmap.GetWidth(), Height = Bitmap.GetHeight();
  {
    TIERowAccessScope SourceAccess(Bitmap, ieraRead);
    TIERowAccessScope ResultAccess(Result, ieraWrite);
    for (std::int32_t Row = 0; Row < Height; ++Row) {
      const std::uint8_t* From = Bitmap.GetRow(Row);
      std::uint8_t* To = Result.GetRow(Row);
      if (From != nullptr && To != nullptr) {
        IEPackRowBits(To, Width, [From, Row](std::int32_t X) {
          const std::uint8_t* P = From + 3 * static_cast<std::ptrdiff_t>(X);
          // Near-white pixels get a level above every matrix value, so they stay white.
          const std::int32_t Level =
              P[0] >= 251 && P[1] >= 251 && P[2] >= 251 ? 64 : ClampByte(ColorBGRToGray({P[0], P[1], P[2]})) >> 2;
          return Level > IEDitherThreshold(X, Row);
        });
      }
      Progress.RowDone(Row + 1, Height);
    }
  }
  ReplaceImage(Bitmap, Result);
}

void ThresholdToBlackWhite(TIEBitmap& Bitmap, std::int32_t Threshold, const TIEProgressRecord& Progress) {
  if (Bitmap.GetPixelFormat() != ie24RGB) return;
  TIEBitmap Result;
  AllocateBitmap1Like(Result, Bitmap);
  if (Result.IsVoid()) return;
  ConvertToBlackWhite(Bitmap, Result, Threshold, Progress);
  ReplaceImage(Bitmap, Result);
}

void ConvertToBlackWhite(TIEBitmap& Source, TIEBitmap& Target, std::int32_t Threshold,
                         const TIEProgressRecord& Progress) {
  if (&Source == &Target) return;
  const TIEBitmapPixelFormat Format = Source.GetPixelFormat();
  if (Format == ie1g) {
    Target.Assign(&Source);
    return;
  }
  const TIERowReader<std::uint8_t> Read = IEGrey8RowReader(Format);
  const std::int32_t Width = Source.GetWidth(), Height = Source.GetHeight();
  if (Read == nullptr || Width < 1 || Height < 1) return;
  if (Target.GetPixelFormat() != ie1g || Target.GetWidth() != Width || Target.GetHeight() != Height) {
    if (!Target.AllocatePixels(Width, Height, ie1g)) return;
  }
  if (Threshold == IEThresholdMaxEntropy) {
    Threshold = MaxEntropyThreshold(GreyHistogram(Source), static_cast<std::int64_t>(Width) * Height);
  } else if (Threshold == IEThresholdMeanColor) {
    std::int32_t R, G, B;
    ImageMeanColor(Source, R, G, B);
    Threshold = ColorBGRToGray(
        MakeColorBGR(static_cast<std::uint8_t>(R), static_cast<std::uint8_t>(G), static_cast<std::uint8_t>(B)));
  }
  const std::array<TIEColorBGR, 256> Palette = IEPaletteOf(Source);
  std::vector<std::uint8_t> Greys(static_cast<std::size_t>(Width));
  TIERowAccessScope SourceAccess(Source, ieraRead);
  TIERowAccessScope TargetAccess(Target, ieraWrite);
  for (std::int32_t Row = 0; Row < Height; ++Row) {
    const std::uint8_t* From = Source.GetRow(Row);
    std::uint8_t* To = Target.GetRow(Row);
    if (From != nullptr && To != nullptr) {
      Read(From, Width, Palette.data(), Greys.data());
      IEPackRowBits(To, Width,
                    [&Greys, Threshold](std::int32_t X) { return Greys[static_cast<std::size_t>(X)] >= Threshold; });
    }
    Progress.RowDone(Row + 1, Height);
  }
}

std::unique_ptr<TIEBitmap> ExtractTwoColorBitmap(TIEBitmap& Bitmap, TIEColorBGR& Color0, TIEColorBGR& Color1) {
  const TIERowReader<TIEColorBGR> Read = IEColorRowReader(Bitmap.GetPixelFormat());
  const std::int32_t Width = Bitmap.GetWidth(), Height = Bitmap.GetHeight();
  if (Read == nullptr || Width < 1 || Height < 1) return nullptr;
  auto Result = std::make_unique<TIEBitmap>();
  AllocateBitmap1Like(*Result, Bitmap);
  if (Result->IsVoid()) return nullptr;
  const std::array<TIEColorBGR, 256> Palette = IEPaletteOf(Bitmap);
  std::vector<TIEColorBGR> Colors(static_cast<std::size_t>(Width));
  std::int32_t Found = 0;
  {
    TIERowAccessScope SourceAccess(Bitmap, ieraRead);
    TIERowAccessScope ResultAccess(*Result, ieraWrite);
    for (std::int32_t Row = 0; Row < Height; ++Row) {
      const std::uint8_t* From = Bitmap.GetRow(Row);
      std::uint8_t* To = Result->GetRow(Row);
      // A row that cannot be read leaves the colours of the image unknown.
      if (From == nullptr || To == nullptr) return nullptr;
      Read(From, Width, Palette.data(), Colors.data());
      if (!CollectTwoColors(Colors, Found, Color0, Color1)) return nullptr;
      IEPackRowBits(To, Width, [&Colors, Color0](std::int32_t X) {
        return !SameColorBGR(Colors[static_cast<std::size_t>(X)], Color0);
      });
    }
  }
  if (Found != 2) return nullptr;
  // Bit 0 stands for the darker colour.
  if (TwoColorOrderLevel(Color1) < TwoColorOrderLevel(Color0)) {
    InvertBitmapData(*Result);
    std::swap(Color0, Color1);
  }
  return Result;
}
