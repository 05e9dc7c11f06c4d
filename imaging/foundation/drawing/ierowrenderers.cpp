// The row renderers of scaled drawing: for every drawn destination pixel the
// colour of its source pixel (by the source's format), optionally adjusted
// and blended with the destination by an operation, stored or mixed in with
// the weight of the source's alpha and the opacity.
#include <algorithm>
#include <cstring>
#include <vector>

#include "iebitmap.h"
#include "ieblend.h"
#include "iecolorconvert.h"
#include "iesaturatingmath.h"

namespace {

// Channel c mixed towards Colour by Weight / 256; the signed product is
// shifted arithmetically, so the quotient is taken toward minus infinity.
std::uint8_t Mix(std::uint8_t Current, std::uint8_t Colour, std::int32_t Weight) {
  return static_cast<std::uint8_t>(Current + (((Colour - Current) * Weight) >> 8));
}

std::uint8_t ClampByte64(std::int64_t Value) {
  return static_cast<std::uint8_t>(std::clamp<std::int64_t>(Value, 0, 255));
}

// The level window DisplayBlack .. DisplayWhite of the grey formats; off
// when the two are equal.
struct TLevelWindow {
  long double Black;
  long double White;

  explicit TLevelWindow(const TIEBitmap& Bitmap) : Black(Bitmap.DisplayBlack), White(Bitmap.DisplayWhite) {}
  bool On() const { return White - Black != 0; }

  // An integer level, limited to the window's truncated ends. Levels that an
  // uneven window maps above 255 stay 255.
  std::uint8_t Level(std::int64_t Value) const {
    const std::int64_t Low = TruncToInt64(Black), High = TruncToInt64(White);
    if (Value < Low) Value = Low;
    if (Value > High) Value = High;
    return ClampByte64(TruncToInt64((Value - Low) / (White - Black) * 255));
  }
  std::uint8_t Level(long double Value) const {
    if (Value < Black) Value = Black;
    if (Value > White) Value = White;
    return ClampByte64(TruncToInt64((Value - Black) / (White - Black) * 255));
  }
};

// The grey of every 8-bit (or 16-bit) level, so that the pixel loop only looks up.
std::vector<std::uint8_t> GreyLevels(const TIEBitmap& Bitmap, std::int32_t LevelCount) {
  const TLevelWindow Window(Bitmap);
  const std::int32_t Shift = LevelCount > 256 ? 8 : 0;
  std::vector<std::uint8_t> Levels(static_cast<std::size_t>(LevelCount));
  for (std::int32_t V = 0; V < LevelCount; ++V) {
    Levels[static_cast<std::size_t>(V)] =
        Window.On() ? Window.Level(std::int64_t{V}) : static_cast<std::uint8_t>(V >> Shift);
  }
  return Levels;
}

// The colour adjustments of the colour formats: channel offsets (red,
// green, blue) and contrast, as a 16.16 factor.
struct TColorAdjustment {
  std::int64_t Factor;
  std::int64_t Offsets[3];

  explicit TColorAdjustment(const TIEBitmap& Bitmap) {
    const long double Contrast = Bitmap.Contrast;
    Factor = TruncToInt64(Contrast < 0 ? (1 - std::sqrt(-Contrast) / 10) * 65536 : (Contrast / 10 + 1) * 65536);
    for (int Channel = 0; Channel < 3; ++Channel) {
      Offsets[Channel] = Bitmap.ChannelOffsetsEnabled ? Bitmap.ChannelOffsets[Channel] : 0;
    }
  }

  // Channel 0 red, 1 green, 2 blue. A product beyond 64 bits lies far
  // outside the byte range, on the side of its sign.
  std::uint8_t Adjust8(std::uint8_t Value, int Channel) const {
    const std::int64_t Centred = Value + Offsets[Channel] - 128;
    std::int64_t Product;
    if (__builtin_mul_overflow(Factor, Centred, &Product)) return (Factor < 0) != (Centred < 0) ? 0 : 255;
    return ClampByte64(Product / 65536 + 128);
  }
  std::uint8_t Adjust16(std::uint16_t Value, int Channel) const {
    const long double Centred = static_cast<long double>(Value + Offsets[Channel] - 32768);
    return ClampByte64(TruncToInt64(Centred * static_cast<double>(Factor) / 65536 + 32768) / 256);
  }
  TIEColorBGR Adjust(TIEColorBGR Color) const {
    return {Adjust8(Color.b, 2), Adjust8(Color.g, 1), Adjust8(Color.r, 0)};
  }
};

bool Adjusting(const TIEBitmap& Source, std::int32_t Operation) {
  return Source.ChannelOffsetsEnabled || Source.Contrast != 0 || Operation != 0;
}

// The pixel loop shared by every renderer. Read(Row, X) gives the colour of
// source pixel X of a source row; Operation blends it with the destination
// pixel; the alpha variants mix the result in with their weight.
template <bool WithAlpha, typename TRead>
void RenderRows(TIEBitmap& Source, const TIERenderRowsArgs& Args, bool ReuseRows, std::int32_t Operation, TRead Read) {
  TIEBitmap* Alpha = WithAlpha && Args.UseAlphaNow ? Source.GetAlphaBitmap() : nullptr;
  const std::size_t DestRowLength = static_cast<std::size_t>(Args.Dest->GetRowLength());
  std::int32_t PreviousSourceRow = -1;
  for (std::int32_t Y = Args.Y1; Y <= Args.Y2; ++Y) {
    const std::int32_t SourceRow = Args.YTable[Y - Args.Y1];
    std::uint8_t* Out = Args.DestRows[Y];
    if (ReuseRows && SourceRow == PreviousSourceRow) {
      std::memcpy(Out, Args.DestRows[Y - 1], DestRowLength);
      continue;
    }
    PreviousSourceRow = SourceRow;
    const std::uint8_t* In = Source.GetRow(SourceRow);
    const std::uint8_t* Weights = Alpha != nullptr ? Alpha->GetRow(SourceRow) : Args.OpacityRow;
    Out += 3 * static_cast<std::ptrdiff_t>(Args.X1);
    for (std::int32_t X = Args.X1; X <= Args.X2; ++X, Out += 3) {
      const std::int32_t SourceX = Args.XTable[X - Args.X1];
      TIEColorBGR Color = Read(In, SourceX);
      if (Operation != 0) {
        TIEColorBGR Blended{Out[0], Out[1], Out[2]};
        BlendPixel(Color, Blended, Operation);
        Color = Blended;
      }
      if constexpr (WithAlpha) {
        const std::int32_t Weight = std::min<std::int32_t>(Args.Opacity, Weights[SourceX]);
        Out[0] = Mix(Out[0], Color.b, Weight);
        Out[1] = Mix(Out[1], Color.g, Weight);
        Out[2] = Mix(Out[2], Color.r, Weight);
      } else {
        Out[0] = Color.b;
        Out[1] = Color.g;
        Out[2] = Color.r;
      }
    }
  }
}

// Both variants of a format: the alpha one when Alpha.
template <typename TRead>
void RenderFormat(TIEBitmap& Source, const TIERenderRowsArgs& Args, bool Alpha, bool ReuseRows, std::int32_t Operation,
                  TRead Read) {
  if (Alpha) {
    RenderRows<true>(Source, Args, false, Operation, Read);
  } else {
    RenderRows<false>(Source, Args, ReuseRows, Operation, Read);
  }
}

TIEColorBGR PixelBGRAt(const std::uint8_t* Row, std::int32_t X, std::int32_t PixelBytes) {
  const std::uint8_t* Pixel = Row + static_cast<std::ptrdiff_t>(X) * PixelBytes;
  return {Pixel[0], Pixel[1], Pixel[2]};
}

// ie24RGB and ieRGB32: blue, green, red in the first three bytes of a pixel.
void RenderBGR(TIEBitmap& Source, const TIERenderRowsArgs& Args, bool Alpha, std::int32_t PixelBytes) {
  if (Adjusting(Source, Args.Operation)) {
    const TColorAdjustment Adjustment(Source);
    RenderFormat(Source, Args, Alpha, Args.ReuseRows, Args.Operation,
                 [&Adjustment, PixelBytes](const std::uint8_t* Row, std::int32_t X) {
                   return Adjustment.Adjust(PixelBGRAt(Row, X, PixelBytes));
                 });
  } else {
    RenderFormat(Source, Args, Alpha, Args.ReuseRows, 0,
                 [PixelBytes](const std::uint8_t* Row, std::int32_t X) { return PixelBGRAt(Row, X, PixelBytes); });
  }
}

// The common case of a 24-bit source at 1:1: whole runs of pixels copied.
void CopyRuns(TIEBitmap& Source, const TIERenderRowsArgs& Args) {
  const std::size_t Bytes = 3 * static_cast<std::size_t>(Args.X2 - Args.X1 + 1);
  const std::ptrdiff_t SourceOffset = 3 * static_cast<std::ptrdiff_t>(Args.X1 + Args.SrcX - Args.DestX);
  for (std::int32_t Y = Args.Y1; Y <= Args.Y2; ++Y) {
    std::memcpy(Args.DestRows[Y] + 3 * static_cast<std::ptrdiff_t>(Args.X1),
                Source.GetRow(Y + Args.SrcY - Args.DestY) + SourceOffset, Bytes);
  }
}

void RenderGray1(TIEBitmap& Source, const TIERenderRowsArgs& Args, bool Alpha) {
  RenderFormat(Source, Args, Alpha, Args.ReuseRows, 0, [](const std::uint8_t* Row, std::int32_t X) {
    const std::uint8_t Level = GetRowBit(Row, X) != 0 ? 255 : 0;
    return TIEColorBGR{Level, Level, Level};
  });
}

void RenderGray8(TIEBitmap& Source, const TIERenderRowsArgs& Args, bool Alpha) {
  const std::vector<std::uint8_t> Levels = GreyLevels(Source, 256);
  RenderFormat(Source, Args, Alpha, false, 0, [&Levels](const std::uint8_t* Row, std::int32_t X) {
    const std::uint8_t Level = Levels[Row[X]];
    return TIEColorBGR{Level, Level, Level};
  });
}

void RenderPalette8(TIEBitmap& Source, const TIERenderRowsArgs& Args, bool Alpha) {
  if (Source.GetPaletteCount() == 0) return;
  std::vector<TIEColorBGR> Palette(256);
  for (std::int32_t Index = 0; Index < 256; ++Index) {
    Palette[static_cast<std::size_t>(Index)] = Source.GetPaletteColor(Index);
  }
  RenderFormat(Source, Args, Alpha, false, 0,
               [&Palette](const std::uint8_t* Row, std::int32_t X) { return Palette[Row[X]]; });
}

void RenderGray16(TIEBitmap& Source, const TIERenderRowsArgs& Args, bool Alpha) {
  const std::vector<std::uint8_t> Levels = GreyLevels(Source, 65536);
  RenderFormat(Source, Args, Alpha, false, 0, [&Levels](const std::uint8_t* Row, std::int32_t X) {
    std::uint16_t Value;
    std::memcpy(&Value, Row + 2 * static_cast<std::ptrdiff_t>(X), 2);
    const std::uint8_t Level = Levels[Value];
    return TIEColorBGR{Level, Level, Level};
  });
}

void RenderFloat(TIEBitmap& Source, const TIERenderRowsArgs& Args, bool Alpha) {
  const TLevelWindow Window(Source);
  RenderFormat(Source, Args, Alpha, false, 0, [Window](const std::uint8_t* Row, std::int32_t X) {
    float Value;
    std::memcpy(&Value, Row + 4 * static_cast<std::ptrdiff_t>(X), 4);
    const std::uint8_t Level = Window.On() ? Window.Level(static_cast<long double>(Value))
                                           : ClampByte64(TruncToInt64(static_cast<long double>(Value) * 255));
    return TIEColorBGR{Level, Level, Level};
  });
}

void RenderCMYK(TIEBitmap& Source, const TIERenderRowsArgs& Args, bool Alpha) {
  RenderFormat(Source, Args, Alpha, false, 0, [](const std::uint8_t* Row, std::int32_t X) {
    const std::uint8_t* Pixel = Row + 4 * static_cast<std::ptrdiff_t>(X);
    return CMYKToRGB(TIEColorCMYK{Pixel[0], Pixel[1], Pixel[2], Pixel[3]});
  });
}

void RenderCIELab(TIEBitmap& Source, const TIERenderRowsArgs& Args, bool Alpha) {
  RenderFormat(Source, Args, Alpha, false, 0, [](const std::uint8_t* Row, std::int32_t X) {
    const std::uint8_t* Pixel = Row + 3 * static_cast<std::ptrdiff_t>(X);
    return CIELabToRGB(TIELabColor{Pixel[0], static_cast<std::int8_t>(Pixel[1]), static_cast<std::int8_t>(Pixel[2])});
  });
}

TIEColorRGB48 ReadRGB48(const std::uint8_t* Row, std::int32_t X) {
  TIEColorRGB48 Pixel;
  std::memcpy(&Pixel, Row + 6 * static_cast<std::ptrdiff_t>(X), 6);
  return Pixel;
}

// Red in the first word; the adjustments work on the 16-bit values.
void RenderRGB48(TIEBitmap& Source, const TIERenderRowsArgs& Args, bool Alpha) {
  if (Adjusting(Source, Args.Operation)) {
    const TColorAdjustment Adjustment(Source);
    RenderFormat(Source, Args, Alpha, false, Args.Operation, [&Adjustment](const std::uint8_t* Row, std::int32_t X) {
      const TIEColorRGB48 Pixel = ReadRGB48(Row, X);
      return TIEColorBGR{Adjustment.Adjust16(Pixel.b, 2), Adjustment.Adjust16(Pixel.g, 1),
                         Adjustment.Adjust16(Pixel.r, 0)};
    });
  } else {
    RenderFormat(Source, Args, Alpha, false, 0, [](const std::uint8_t* Row, std::int32_t X) {
      const TIEColorRGB48 Pixel = ReadRGB48(Row, X);
      return TIEColorBGR{static_cast<std::uint8_t>(Pixel.b >> 8), static_cast<std::uint8_t>(Pixel.g >> 8),
                         static_cast<std::uint8_t>(Pixel.r >> 8)};
    });
  }
}

}  // namespace

// The 1:1 copy needs no tables: the drawing engine passes none for it.
void TIEBitmap::RenderRowsRGB24(const TIERenderRowsArgs& Args) {
  if (Args.XFix == 16384 && Args.YFix == 16384 && !Adjusting(*this, Args.Operation)) {
    CopyRuns(*this, Args);
  } else {
    RenderBGR(*this, Args, false, 3);
  }
}
void TIEBitmap::RenderRowsRGB24Alpha(const TIERenderRowsArgs& Args) { RenderBGR(*this, Args, true, 3); }
void TIEBitmap::RenderRowsRGB32(const TIERenderRowsArgs& Args) { RenderBGR(*this, Args, false, 4); }
void TIEBitmap::RenderRowsRGB32Alpha(const TIERenderRowsArgs& Args) { RenderBGR(*this, Args, true, 4); }
void TIEBitmap::RenderRowsGray1(const TIERenderRowsArgs& Args) { RenderGray1(*this, Args, false); }
void TIEBitmap::RenderRowsGray1Alpha(const TIERenderRowsArgs& Args) { RenderGray1(*this, Args, true); }
void TIEBitmap::RenderRowsGray8(const TIERenderRowsArgs& Args) { RenderGray8(*this, Args, false); }
void TIEBitmap::RenderRowsGray8Alpha(const TIERenderRowsArgs& Args) { RenderGray8(*this, Args, true); }
void TIEBitmap::RenderRowsPalette8(const TIERenderRowsArgs& Args) { RenderPalette8(*this, Args, false); }
void TIEBitmap::RenderRowsPalette8Alpha(const TIERenderRowsArgs& Args) { RenderPalette8(*this, Args, true); }
void TIEBitmap::RenderRowsGray16(const TIERenderRowsArgs& Args) { RenderGray16(*this, Args, false); }
void TIEBitmap::RenderRowsGray16Alpha(const TIERenderRowsArgs& Args) { RenderGray16(*this, Args, true); }
void TIEBitmap::RenderRowsFloat(const TIERenderRowsArgs& Args) { RenderFloat(*this, Args, false); }
void TIEBitmap::RenderRowsFloatAlpha(const TIERenderRowsArgs& Args) { RenderFloat(*this, Args, true); }
void TIEBitmap::RenderRowsCMYK(const TIERenderRowsArgs& Args) { RenderCMYK(*this, Args, false); }
void TIEBitmap::RenderRowsCMYKAlpha(const TIERenderRowsArgs& Args) { RenderCMYK(*this, Args, true); }
void TIEBitmap::RenderRowsCIELab(const TIERenderRowsArgs& Args) { RenderCIELab(*this, Args, false); }
void TIEBitmap::RenderRowsCIELabAlpha(const TIERenderRowsArgs& Args) { RenderCIELab(*this, Args, true); }
void TIEBitmap::RenderRowsRGB48(const TIERenderRowsArgs& Args) { RenderRGB48(*this, Args, false); }
void TIEBitmap::RenderRowsRGB48Alpha(const TIERenderRowsArgs& Args) { RenderRGB48(*this, Args, true); }
