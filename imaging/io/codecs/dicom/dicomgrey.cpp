// Grey DICOM samples made viewable: modality rescale, the VOI window, and a
// stretch of what results to the full range of the bitmap.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "dicomimage.h"
#include "iebitmap.h"

namespace {

// Sample access over the rows of an ie8g or ieGray16 bitmap.
class TGreySamples {
 public:
  explicit TGreySamples(TIEBitmap& Bitmap)
      : FBitmap(Bitmap), FWide(Bitmap.GetPixelFormat() == ieGray16), FWidth(Bitmap.GetWidth()) {}

  bool Wide() const { return FWide; }
  std::int32_t Maximum() const { return FWide ? 65535 : 255; }

  // Calls Visit(Sample&) for every sample, row by row, writing each row back.
  template <typename TVisit>
  void ForEach(TVisit Visit) {
    for (std::int32_t Y = 0; Y < FBitmap.GetHeight(); ++Y) {
      std::uint8_t* Row = FBitmap.GetRow(Y);
      for (std::int32_t X = 0; X < FWidth; ++X) {
        std::int32_t Sample;
        if (FWide) {
          std::uint16_t Word;
          std::memcpy(&Word, Row + 2 * X, 2);
          Sample = Word;
        } else {
          Sample = Row[X];
        }
        Visit(Sample);
        if (FWide) {
          const auto Word = static_cast<std::uint16_t>(Sample);
          std::memcpy(Row + 2 * X, &Word, 2);
        } else {
          Row[X] = static_cast<std::uint8_t>(Sample);
        }
      }
    }
  }

 private:
  TIEBitmap& FBitmap;
  bool FWide;
  std::int32_t FWidth;
};

// The stored sample as the file means it: the bits stored, signed when the
// pixel representation says so.
std::int32_t Meant(std::int32_t Sample, std::int32_t Bits, bool Signed) {
  const std::int32_t Mask = (1 << Bits) - 1;
  std::int32_t Value = Sample & Mask;
  if (Signed && (Value & (1 << (Bits - 1))) != 0) Value -= 1 << Bits;
  return Value;
}

}  // namespace

void InvertDicomMonochrome1(TIEBitmap& Bitmap, const TDicomImage& Image) {
  if (Image.Photometric != "MONOCHROME1") return;
  TGreySamples Samples(Bitmap);
  const std::int32_t M = Samples.Maximum();
  Samples.ForEach([M](std::int32_t& S) { S = M - S; });
}

void PostProcessDicomGrey(TIEBitmap& Bitmap, const TDicomImage& Image) {
  TGreySamples Samples(Bitmap);
  const std::int32_t M = Samples.Maximum();
  const std::int32_t Bits = std::clamp(Image.BitsStored, 1, Samples.Wide() ? 16 : 8);
  const bool Signed = Image.PixelRepresentation == 1;
  const bool Windowed = Image.WindowCentre != -1 && Image.WindowWidth != -1;
  const long double C = Image.WindowCentre;
  const long double W = Image.WindowWidth;
  const long double Lower = std::trunc(C - 0.5L - (W - 1) / 2);
  const long double Upper = std::trunc(C - 0.5L + (W - 1) / 2);
  const auto Value = [&](std::int32_t Sample) {
    long double X = static_cast<long double>(Meant(Sample, Bits, Signed)) * Image.Slope + Image.Intercept;
    if (Windowed) {
      if (X <= Lower) {
        X = 0;
      } else if (X < Upper) {
        X = ((X - (C - 0.5L)) / (W - 1) + 0.5L) * M;
      } else {
        X = M;
      }
    }
    return X;
  };

  // Negative values are all lifted by the smallest one.
  long double Lowest = 0;
  Samples.ForEach([&](std::int32_t& S) { Lowest = std::min(Lowest, Value(S)); });
  std::int32_t Smallest = std::numeric_limits<std::int32_t>::max();
  std::int32_t Largest = std::numeric_limits<std::int32_t>::min();
  Samples.ForEach([&](std::int32_t& S) {
    const long double Lifted = std::clamp(Value(S) - Lowest, 0.0L, static_cast<long double>(M));
    S = static_cast<std::int32_t>(std::trunc(Lifted));
    Smallest = std::min(Smallest, S);
    Largest = std::max(Largest, S);
  });
  if (Largest > Smallest) {
    const long double Range = static_cast<long double>(Largest - Smallest);
    Samples.ForEach([&](std::int32_t& S) {
      S = static_cast<std::int32_t>(std::trunc(static_cast<long double>(S - Smallest) / Range * M));
    });
  }
  InvertDicomMonochrome1(Bitmap, Image);
}
