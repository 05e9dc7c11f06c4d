// The simple stretcher of 1-bit and 24-bit bitmaps onto a 24-bit bitmap:
// nearest pixel in 14-bit fixed point, or a resampling pre-pass; it also
// fills the destination's alpha channel.
#include <algorithm>
#include <cstring>
#include <exception>
#include <vector>

#include "iebitmap.h"
#include "ierectresample.h"
#include "iesaturatingmath.h"

namespace {

// The source positions of destination positions First .. Last, Origin + ((p
// − DestOrigin) × Fix) shr 14. Positions whose source lies outside 0 ..
// Limit − 1 are dropped from both ends; the mapping is monotonic, so the
// ones left all lie inside. Empty when none is left.
std::vector<std::int32_t> FixedPointPositions(std::int32_t& First, std::int32_t& Last, std::int32_t DestOrigin,
                                              std::int64_t Fix, std::int32_t Origin, std::int32_t Limit) {
  const auto SourceOf = [&](std::int32_t P) { return Origin + ((std::int64_t{P} - DestOrigin) * Fix >> 14); };
  const auto Inside = [&](std::int32_t P) {
    const std::int64_t S = SourceOf(P);
    return S >= 0 && S < Limit;
  };
  while (First <= Last && !Inside(First)) ++First;
  while (Last >= First && !Inside(Last)) --Last;
  std::vector<std::int32_t> Positions;
  for (std::int32_t P = First; P <= Last; ++P) Positions.push_back(static_cast<std::int32_t>(SourceOf(P)));
  return Positions;
}

// Nearest-pixel stretch of Source (any size ratio) onto the area of Dest.
void StretchNearest(TIEBitmap& Source, TIEBitmap& Dest, std::int32_t DestX, std::int32_t DestY, std::int32_t DestWidth,
                    std::int32_t DestHeight, std::int32_t SrcX, std::int32_t SrcY, std::int32_t SrcWidth,
                    std::int32_t SrcHeight, std::uint8_t AlphaCap) {
  if (DestWidth <= 0 || DestHeight <= 0) return;
  const std::int64_t YFix = TruncToInt64(static_cast<long double>(SrcHeight) / DestHeight * 16384);
  const std::int64_t XFix = TruncToInt64(static_cast<long double>(SrcWidth) / DestWidth * 16384);
  std::int32_t X1 = std::max(DestX, 0);
  std::int32_t Y1 = std::max(DestY, 0);
  std::int32_t X2 =
      static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{DestX} + DestWidth - 1, Dest.GetWidth() - 1));
  std::int32_t Y2 =
      static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{DestY} + DestHeight - 1, Dest.GetHeight() - 1));
  const std::vector<std::int32_t> Columns = FixedPointPositions(X1, X2, DestX, XFix, SrcX, Source.GetWidth());
  const std::vector<std::int32_t> Rows = FixedPointPositions(Y1, Y2, DestY, YFix, SrcY, Source.GetHeight());
  if (Columns.empty() || Rows.empty()) return;

  TIERowAccessScope SourceAccess(Source, ieraRead);
  TIEBitmap* DestAlpha = Dest.GetAlphaBitmap();
  TIEBitmap* SourceAlpha = Source.HasAlpha() ? Source.GetAlphaBitmap() : nullptr;
  if (SourceAlpha != nullptr && !SourceAlpha->Solid) {
    if (DestAlpha != nullptr) {
      TIERowAccessScope AlphaAccess(*SourceAlpha, ieraRead);
      bool AllOpaque = true;
      for (std::int32_t Y = Y1; Y <= Y2; ++Y) {
        const std::uint8_t* In = SourceAlpha->GetRow(Rows[static_cast<std::size_t>(Y - Y1)]);
        std::uint8_t* Out = DestAlpha->GetRow(Y);
        for (std::int32_t X = X1; X <= X2; ++X) {
          Out[X] = std::min(In[Columns[static_cast<std::size_t>(X - X1)]], AlphaCap);
          AllOpaque = AllOpaque && Out[X] == 255;
        }
      }
      DestAlpha->Solid = DestAlpha->Solid && AllOpaque;
    }
  } else if (DestAlpha != nullptr) {
    DestAlpha->FillBox(X1, Y1, X2, Y2, AlphaCap);
    DestAlpha->Solid = DestAlpha->Solid && AlphaCap == 255;
  }

  const TIEBitmapPixelFormat Format = Source.GetPixelFormat();
  if (Format != ie1g && Format != ie24RGB) return;
  const bool WholeRuns = Format == ie24RGB && XFix == 16384;
  for (std::int32_t Y = Y1; Y <= Y2; ++Y) {
    const std::uint8_t* In = Source.GetRow(Rows[static_cast<std::size_t>(Y - Y1)]);
    std::uint8_t* Out = Dest.GetRow(Y) + 3 * static_cast<std::ptrdiff_t>(X1);
    if (WholeRuns) {
      std::memcpy(Out, In + 3 * static_cast<std::ptrdiff_t>(Columns.front()), 3 * Columns.size());
      continue;
    }
    for (const std::int32_t Column : Columns) {
      if (Format == ie1g) {
        std::memset(Out, GetRowBit(In, Column) != 0 ? 255 : 0, 3);
      } else {
        std::memcpy(Out, In + 3 * static_cast<std::ptrdiff_t>(Column), 3);
      }
      Out += 3;
    }
  }
}

}  // namespace

void TIEBitmap::StretchBoxTo(TIEBitmap& Dest, std::int32_t DestX, std::int32_t DestY, std::int32_t DestWidth,
                             std::int32_t DestHeight, std::int32_t SrcX, std::int32_t SrcY, std::int32_t SrcWidth,
                             std::int32_t SrcHeight, TResampleFilter Filter, std::uint8_t Alpha) {
  if (Dest.GetPixelFormat() != ie24RGB) return;
  const TIEBitmapPixelFormat Format = GetPixelFormat();
  // Only 1-bit and 24-bit pixels are drawn: other formats have nothing to
  // resample, and their alpha channel is stretched as without a filter.
  const bool Resampled =
      Filter != rfNone && (DestWidth != SrcWidth || DestHeight != SrcHeight) && (Format == ie1g || Format == ie24RGB);
  // Drawing reports no error: a failure leaves the destination partly drawn.
  try {
    if (!Resampled) {
      StretchNearest(*this, Dest, DestX, DestY, DestWidth, DestHeight, SrcX, SrcY, SrcWidth, SrcHeight, Alpha);
      return;
    }
    // The pre-pass reads the source rectangle, so it must lie inside.
    if (DestWidth < 1 || DestHeight < 1 || SrcX < 0 || SrcY < 0 || SrcWidth < 1 || SrcHeight < 1 ||
        std::int64_t{SrcX} + SrcWidth > GetWidth() || std::int64_t{SrcY} + SrcHeight > GetHeight()) {
      return;
    }
    std::unique_ptr<TIEBitmap> Scaled =
        DestWidth > SrcWidth || Format != ie1g || HasAlpha()
            ? ResampleRect(*this, SrcX, SrcY, SrcWidth, SrcHeight, DestWidth, DestHeight, Filter, HasAlpha())
            : ShrinkRectAreaAverage(*this, SrcX, SrcY, SrcWidth, SrcHeight, DestWidth, DestHeight);
    if (Scaled) {
      StretchNearest(*Scaled, Dest, DestX, DestY, DestWidth, DestHeight, 0, 0, DestWidth, DestHeight, Alpha);
    }
  } catch (const std::exception&) {
  }
}
