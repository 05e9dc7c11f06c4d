#include "iefill.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "iegeometry.h"
#include "ielimits.h"

namespace {

// The working rectangle of a kernel: X2 and Y2 limited to the bitmap, and X1
// and Y1 kept inside it too, so that a wrong argument cannot write outside
// the rows. Empty when nothing is left.
struct TKernelArea {
  std::int32_t X1, Y1, X2, Y2;
  bool IsEmpty() const { return X1 >= X2 || Y1 >= Y2; }
};

TKernelArea LimitArea(TIEBitmap& Bitmap, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  return {std::max(X1, 0), std::max(Y1, 0), std::min(X2, Bitmap.GetWidth()), std::min(Y2, Bitmap.GetHeight())};
}

// Reports Trunc((Y - Y1 + 1) × Step) after row Y, Step being 100 / (rows - 0.5)
// kept as a double; the last row reports slightly more than 100.
class TRowProgress {
 public:
  TRowProgress(const TIEProgressEvent& OnProgress, TObject* Sender, const TKernelArea& Area)
      : FOnProgress(OnProgress),
        FSender(Sender),
        FFirstRow(Area.Y1),
        FStep(static_cast<double>(100.0L / ((Area.Y2 - 1 - Area.Y1) + 0.5L))) {}

  void RowDone(std::int32_t Y) const {
    if (FOnProgress) {
      FOnProgress(FSender,
                  static_cast<std::int32_t>(std::trunc((Y - FFirstRow + 1) * static_cast<long double>(FStep))));
    }
  }

 private:
  const TIEProgressEvent& FOnProgress;
  TObject* FSender;
  std::int32_t FFirstRow;
  double FStep;
};

// The pixels of an ie24RGB row whose blue, green and red each lie in a range.
class TColorRange {
 public:
  TColorRange(TIEColorBGR Min, TIEColorBGR Max)
      : FMin(Min),
        FSpan{static_cast<std::uint8_t>(Max.b - Min.b), static_cast<std::uint8_t>(Max.g - Min.g),
              static_cast<std::uint8_t>(Max.r - Min.r)},
        FEmpty(Max.b < Min.b || Max.g < Min.g || Max.r < Min.r),
        FSingle(!FEmpty && FSpan.b == 0 && FSpan.g == 0 && FSpan.r == 0) {
    for (std::size_t I = 0; I < BlockPixels; ++I) std::memcpy(reinterpret_cast<std::uint8_t*>(FBlock) + 3 * I, &Min, 3);
  }

  bool Empty() const { return FEmpty; }

  // Gives Alpha to the matching pixels of Pixels[X1 .. X2 - 1] in AlphaRow.
  void Apply(const std::uint8_t* Pixels, std::uint8_t* AlphaRow, std::int32_t X1, std::int32_t X2,
             std::uint8_t Alpha) const {
    std::int32_t X = X1;
    // A single colour is compared a block of pixels at a time: a keyed layer
    // is mostly that colour.
    if (FSingle) {
      for (; X + static_cast<std::int32_t>(BlockPixels) <= X2; X += static_cast<std::int32_t>(BlockPixels)) {
        if (SameBlock(Pixels + 3 * static_cast<std::ptrdiff_t>(X))) {
          std::memset(AlphaRow + X, Alpha, BlockPixels);
        } else {
          ApplyEach(Pixels, AlphaRow, X, X + static_cast<std::int32_t>(BlockPixels), Alpha);
        }
      }
    }
    ApplyEach(Pixels, AlphaRow, X, X2, Alpha);
  }

 private:
  static constexpr std::size_t BlockPixels = 8;
  static constexpr std::size_t BlockWords = 3 * BlockPixels / sizeof(std::uint64_t);

  bool SameBlock(const std::uint8_t* Pixels) const {
    std::uint64_t Differs = 0;
    for (std::size_t I = 0; I < BlockWords; ++I) {
      std::uint64_t Word = 0;
      std::memcpy(&Word, Pixels + I * sizeof(Word), sizeof(Word));
      Differs |= Word ^ FBlock[I];
    }
    return Differs == 0;
  }

  void ApplyEach(const std::uint8_t* Pixels, std::uint8_t* AlphaRow, std::int32_t X1, std::int32_t X2,
                 std::uint8_t Alpha) const {
    for (std::int32_t X = X1; X < X2; ++X) {
      const std::uint8_t* P = Pixels + 3 * static_cast<std::ptrdiff_t>(X);
      // Unsigned wrap-around puts values below the minimum above the span.
      const bool Matches = static_cast<std::uint8_t>(P[0] - FMin.b) <= FSpan.b &&
                           static_cast<std::uint8_t>(P[1] - FMin.g) <= FSpan.g &&
                           static_cast<std::uint8_t>(P[2] - FMin.r) <= FSpan.r;
      if (Matches) AlphaRow[X] = Alpha;
    }
  }

  TIEColorBGR FMin;
  TIEColorBGR FSpan;
  bool FEmpty, FSingle;
  std::uint64_t FBlock[BlockWords];  // BlockPixels pixels of the single colour
};

// Darkness as alpha, and Color where there is ink, for one pixel.
void ColorInkPixel(TIEColorBGR& Pixel, std::uint8_t& Alpha, TIEColorBGR Color) {
  const std::int32_t Lightness = Pixel.b + Pixel.g + Pixel.r;
  Alpha = static_cast<std::uint8_t>((3 * 255 - Lightness + 1) / 3);
  if (Alpha != 0) Pixel = Color;
}

// Whether the eight pixels at Pixels are all white: most of a layer of ink is.
bool WhiteBlock(const std::uint8_t* Pixels) {
  std::uint64_t All = ~std::uint64_t{0};
  for (std::size_t I = 0; I < 3; ++I) {
    std::uint64_t Word = 0;
    std::memcpy(&Word, Pixels + I * sizeof(Word), sizeof(Word));
    All &= Word;
  }
  return All == ~std::uint64_t{0};
}

// Gives alpha 0 to the pixels X = 0 .. Reach[Y] of every row Y that has a
// reach (−1 for none), and to their mirrors across the vertical centre line.
void ClearMirroredReach(TIEBitmap& Bitmap, const std::vector<std::int32_t>& Reach) {
  const std::int32_t Width = Bitmap.GetWidth();
  TIEBitmap& Alpha = *Bitmap.GetAlphaBitmap();
  for (std::size_t Y = 0; Y < Reach.size(); ++Y) {
    if (Reach[Y] < 0) continue;
    std::uint8_t* Row = Alpha.GetRow(static_cast<std::int32_t>(Y));
    if (Row == nullptr) continue;
    for (std::int32_t X = 0; X <= Reach[Y]; ++X) {
      Row[X] = 0;
      Row[Width - 1 - X] = 0;
    }
  }
}

// Each curve point of a corner clears the box between it and the corner, so
// a row is cleared as far as the farthest point that reaches it: the points
// at or below the row for the top corners, at or above it for the bottom ones.
void SpreadReach(std::vector<std::int32_t>& Reach, bool TowardsTop) {
  if (TowardsTop) {
    for (std::size_t Y = Reach.size() - 1; Y-- > 0;) Reach[Y] = std::max(Reach[Y], Reach[Y + 1]);
  } else {
    for (std::size_t Y = 1; Y < Reach.size(); ++Y) Reach[Y] = std::max(Reach[Y], Reach[Y - 1]);
  }
}

}  // namespace

void FillBitmapArea(TIEBitmap& Bitmap, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                    TIEColorBGR Color, const TIEProgressEvent& OnProgress, TObject* Sender) {
  const TKernelArea Area = LimitArea(Bitmap, X1, Y1, X2, Y2);
  if (Area.IsEmpty()) return;
  switch (Bitmap.GetPixelFormat()) {
    case ie24RGB: {
      const TRowProgress Progress(OnProgress, Sender, Area);
      // One span is painted, then copied into every row: a block copy runs
      // at memory speed, a loop of three-byte pixels does not.
      const std::vector<TIEColorBGR> Span(static_cast<std::size_t>(Area.X2 - Area.X1), Color);
      const std::size_t SpanBytes = Span.size() * sizeof(TIEColorBGR);
      for (std::int32_t Y = Area.Y1; Y < Area.Y2; ++Y) {
        auto* Pixels = reinterpret_cast<TIEColorBGR*>(Bitmap.GetRow(Y));
        if (Pixels != nullptr) std::memcpy(Pixels + Area.X1, Span.data(), SpanBytes);
        Progress.RowDone(Y);
      }
      break;
    }
    case ie1g: {
      const bool White = Color.r != 0;
      for (std::int32_t Y = Area.Y1; Y < Area.Y2; ++Y) {
        std::uint8_t* Row = Bitmap.GetRow(Y);
        if (Row == nullptr) continue;
        for (std::int32_t X = Area.X1; X < Area.X2; ++X) SetRowBit(Row, X, White);
      }
      break;
    }
    default: break;
  }
}

void ApplyTransparentColors(TIEBitmap& Bitmap, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                            TIEColorBGR MinColor, TIEColorBGR MaxColor, std::uint8_t Alpha,
                            const TIEProgressEvent& OnProgress, TObject* Sender) {
  if (Bitmap.GetWidth() < 1 || Bitmap.GetHeight() < 1) return;
  TIEBitmap* AlphaChannel = Bitmap.GetAlphaBitmap();
  if (AlphaChannel == nullptr) return;  // an alpha channel has none of its own
  const TKernelArea Area = LimitArea(Bitmap, X1, Y1, X2, Y2);
  const TIEBitmapPixelFormat Format = Bitmap.GetPixelFormat();
  if (!Area.IsEmpty() && (Format == ie24RGB || Format == ie1g)) {
    const TRowProgress Progress(OnProgress, Sender, Area);
    const bool WhiteMatches = MinColor.r != 0;
    const TColorRange Range(MinColor, MaxColor);
    const TIERowAccessScope PixelAccess(Bitmap, ieraRead);
    for (std::int32_t Y = Area.Y1; Y < Area.Y2; ++Y) {
      const std::uint8_t* Row = Bitmap.GetRow(Y);
      std::uint8_t* AlphaRow = AlphaChannel->GetRow(Y);
      // A row that cannot be had (memory short for a file-backed image) stays as it is.
      if (Row != nullptr && AlphaRow != nullptr) {
        if (Format == ie1g) {
          for (std::int32_t X = Area.X1; X < Area.X2; ++X) {
            if ((GetRowBit(Row, X) != 0) == WhiteMatches) AlphaRow[X] = Alpha;
          }
        } else if (!Range.Empty()) {
          Range.Apply(Row, AlphaRow, Area.X1, Area.X2, Alpha);
        }
      }
      Progress.RowDone(Y);
    }
  }
  AlphaChannel->UpdateSolid();
}

void ColorInkOnWhite(TIEBitmap& Bitmap, TIEColorBGR Color) {
  if (Bitmap.GetPixelFormat() != ie24RGB || Bitmap.GetWidth() < 1 || Bitmap.GetHeight() < 1) return;
  TIEBitmap* AlphaChannel = Bitmap.GetAlphaBitmap();
  if (AlphaChannel == nullptr) return;
  const std::int32_t Width = Bitmap.GetWidth(), Height = Bitmap.GetHeight();
  constexpr std::int32_t BlockPixels = 8;
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    auto* Pixels = reinterpret_cast<TIEColorBGR*>(Bitmap.GetRow(Y));
    std::uint8_t* AlphaRow = AlphaChannel->GetRow(Y);
    // A row that cannot be had (memory short for a file-backed image) stays as it is.
    if (Pixels == nullptr || AlphaRow == nullptr) continue;
    std::int32_t X = 0;
    for (; X + BlockPixels <= Width; X += BlockPixels) {
      if (WhiteBlock(reinterpret_cast<const std::uint8_t*>(Pixels + X))) {
        std::memset(AlphaRow + X, 0, BlockPixels);
      } else {
        for (std::int32_t I = X; I < X + BlockPixels; ++I) ColorInkPixel(Pixels[I], AlphaRow[I], Color);
      }
    }
    for (; X < Width; ++X) ColorInkPixel(Pixels[X], AlphaRow[X], Color);
  }
  AlphaChannel->UpdateSolid();
}

void FillTransparentPixels(TIEBitmap& Bitmap, TIEColorBGR Color) {
  if (Bitmap.GetPixelFormat() != ie24RGB) return;
  TIEBitmap* AlphaChannel = Bitmap.GetAlphaBitmap();
  if (AlphaChannel == nullptr) return;
  const std::int32_t Width = Bitmap.GetWidth(), Height = Bitmap.GetHeight();
  const TIERowAccessScope AlphaAccess(*AlphaChannel, ieraRead);
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    const std::uint8_t* AlphaRow = AlphaChannel->GetRow(Y);
    auto* Pixels = reinterpret_cast<TIEColorBGR*>(Bitmap.GetRow(Y));
    if (AlphaRow == nullptr || Pixels == nullptr) continue;
    for (std::int32_t X = 0; X < Width; ++X) {
      if (AlphaRow[X] == 0) Pixels[X] = Color;
    }
  }
}

void RoundBitmapCorners(TIEBitmap& Bitmap, std::int32_t RX, std::int32_t RY) {
  const std::int32_t Width = Bitmap.GetWidth(), Height = Bitmap.GetHeight();
  if (Width < 1 || Height < 1 || RX <= 0 || RY <= 0) return;
  // One curve point per pixel of the two radii; radii beyond any image side
  // would only ask for an absurd number of them.
  if (RX > IEMaxImageSide || RY > IEMaxImageSide) return;
  if (Bitmap.GetAlphaBitmap() == nullptr) return;
  const std::int32_t Count = RX + RY;
  const auto Row = [](std::int32_t Y) { return static_cast<std::size_t>(Y); };
  std::vector<std::int32_t> Reach(Row(Height), -1);
  for (const TPoint& P : BezierPoints({0, RY}, {0, 0}, {RX, 0}, {RX, 0}, Count)) {
    const std::int32_t PX = std::min(P.X, Width - 1), PY = std::min(P.Y, Height - 1);
    if (PY >= 0) Reach[Row(PY)] = std::max(Reach[Row(PY)], PX);
  }
  SpreadReach(Reach, true);
  ClearMirroredReach(Bitmap, Reach);
  // The bottom curve is anchored one pixel outside the image, at the right
  // edge: a point clears PX .. Width - 1, which mirrored is 0 .. Width - 1 - PX.
  std::fill(Reach.begin(), Reach.end(), -1);
  for (const TPoint& P :
       BezierPoints({Width, Height - RY}, {Width, Height}, {Width - RX, Height}, {Width - RX, Height}, Count)) {
    const std::int32_t PX = std::max(P.X, 0), PY = std::max(P.Y, 0);
    if (PX <= Width - 1 && PY <= Height - 1) Reach[Row(PY)] = std::max(Reach[Row(PY)], Width - 1 - PX);
  }
  SpreadReach(Reach, false);
  ClearMirroredReach(Bitmap, Reach);
  Bitmap.GetAlphaBitmap()->UpdateSolid();
}
