// An independent reference of scaled drawing for the tests: every destination
// pixel worked out on its own from the drawing's rules (clipping of both
// rectangles, nearest source pixel, the colour of each pixel format, the
// adjustments, the blend operation and the alpha weight), with no tables and
// no row renderers. Filtered drawings resample with the processing kernels
// themselves and then draw 1:1.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

#include "iebitmap.h"
#include "ieblend.h"
#include "iecolorconvert.h"
#include "ieresample.h"
#include "ieresamplebilevel.h"
#include "types.h"

// Holds the arguments of one drawing. The constructor takes the rectangles, alpha, opacity and
// filter, while Operation and Clip keep their defaults, which mean no blending and no clipping,
// until they are set on the object.
struct TReferenceDraw {
  TReferenceDraw(std::int32_t DestX, std::int32_t DestY, std::int32_t DestWidth, std::int32_t DestHeight,
                 std::int32_t SrcX, std::int32_t SrcY, std::int32_t SrcWidth, std::int32_t SrcHeight,
                 bool UseAlpha = true, std::uint8_t Opacity = 255, TResampleFilter Filter = rfNone)
      : DestX(DestX),
        DestY(DestY),
        DestWidth(DestWidth),
        DestHeight(DestHeight),
        SrcX(SrcX),
        SrcY(SrcY),
        SrcWidth(SrcWidth),
        SrcHeight(SrcHeight),
        UseAlpha(UseAlpha),
        Opacity(Opacity),
        Filter(Filter) {}

  std::int32_t DestX, DestY, DestWidth, DestHeight;
  std::int32_t SrcX, SrcY, SrcWidth, SrcHeight;
  bool UseAlpha = true;
  std::uint8_t Opacity = 255;
  TResampleFilter Filter = rfNone;
  std::int32_t Operation = 0;
  // Both ends are inclusive: Left 2 and Right 5 let columns 2 to 5 through. Without a value
  // nothing is clipped.
  std::optional<TRect> Clip;
};

namespace drawreference {

// Rounds towards zero, so -1.5 gives -1, where FloorDiv would round down.
inline std::int64_t Trunc(long double X) { return static_cast<std::int64_t>(std::trunc(X)); }
inline std::uint8_t Byte(std::int64_t X) { return static_cast<std::uint8_t>(std::clamp<std::int64_t>(X, 0, 255)); }
// Floor of A / B for B > 0.
inline std::int64_t FloorDiv(std::int64_t A, std::int64_t B) { return A >= 0 ? A / B : -((-A + B - 1) / B); }

// Limits V to the window and stretches it to 0..255: with Black 50 and White 200, 125 gives 75 /
// 150 * 255 = 127.5, so 127. White must differ from Black, which ColourOf checks first. Integral
// drops the fractions of the limits but not those of the divisor.
inline std::uint8_t Windowed(long double V, long double Black, long double White, bool Integral) {
  const long double Low = Integral ? std::trunc(Black) : Black;
  const long double High = Integral ? std::trunc(White) : White;
  V = std::max(V, Low);
  V = std::min(V, High);
  return Byte(Trunc((V - Low) / (White - Black) * 255));
}

// F is a factor in 65536ths that spreads levels around the middle, 128. With F 98304 (1.5) and no
// offset, 100 becomes -28 * 1.5 + 128 = 86, and 250 passes 255 and is limited.
inline std::uint8_t Adjusted8(std::int64_t C, std::int64_t Offset, std::int64_t F) {
  return Byte((C + Offset - 128) * F / 65536 + 128);
}

// The same around 32768, reduced to a byte at the end: with F 98304, 40000 becomes 43616, and
// 43616 / 256 gives 170. The offset is added in 16-bit units.
inline std::uint8_t Adjusted16(std::int64_t W, std::int64_t Offset, std::int64_t F) {
  return Byte(Trunc(static_cast<long double>(W + Offset - 32768) * static_cast<double>(F) / 65536 + 32768) / 256);
}

// The colour that pixel (X, Y) of Source is drawn in, before any operation.
inline TIEColorBGR ColourOf(TIEBitmap& Source, std::int32_t X, std::int32_t Y, std::int32_t Operation) {
  const long double Black = Source.DisplayBlack, White = Source.DisplayWhite;
  const bool Window = White - Black != 0;
  // An operation alone also takes the adjusting path, but with no offsets and F at 65536 that path
  // gives back the plain bytes.
  const bool Adjust = Source.ChannelOffsetsEnabled || Source.Contrast != 0 || Operation != 0;
  const long double Contrast = Source.Contrast;
  // Contrast 0 gives 65536, a factor of one. Positive values grow linearly (5 gives 98304) and
  // negative ones fall by the square root: -25 gives 32768, and -100 gives 0, which turns every
  // level into the middle one.
  const std::int64_t F = Trunc(Contrast < 0 ? (1 - std::sqrt(-Contrast) / 10) * 65536 : (Contrast / 10 + 1) * 65536);
  const auto Offset = [&](int Channel) -> std::int64_t {
    return Source.ChannelOffsetsEnabled ? Source.ChannelOffsets[Channel] : 0;
  };
  const auto Grey = [](std::uint8_t V) { return TIEColorBGR{V, V, V}; };
  switch (Source.GetPixelFormat()) {
    case ie24RGB:
    case ieRGB32: {
      const std::uint8_t* P = Source.GetRow(Y) + X * (Source.GetPixelFormat() == ie24RGB ? 3 : 4);
      if (!Adjust) return TIEColorBGR{P[0], P[1], P[2]};
      // Pixels lie in memory as blue, green, red but the offsets are indexed red first, hence
      // Offset(2) for P[0].
      return TIEColorBGR{Adjusted8(P[0], Offset(2), F), Adjusted8(P[1], Offset(1), F), Adjusted8(P[2], Offset(0), F)};
    }
    case ieRGB48: {
      const TIEColorRGB48 P = Source.GetPixelBGR48(X, Y);
      if (!Adjust) {
        return TIEColorBGR{static_cast<std::uint8_t>(P.b / 256), static_cast<std::uint8_t>(P.g / 256),
                           static_cast<std::uint8_t>(P.r / 256)};
      }
      return TIEColorBGR{Adjusted16(P.b, Offset(2), F), Adjusted16(P.g, Offset(1), F), Adjusted16(P.r, Offset(0), F)};
    }
    case ie1g: return Grey(GetRowBit(Source.GetRow(Y), X) ? 255 : 0);
    case ie8g: {
      const std::uint8_t V = Source.GetPixel8(X, Y);
      return Grey(Window ? Windowed(V, Black, White, true) : V);
    }
    case ie8p: return Source.GetPaletteColor(Source.GetPixel8(X, Y));
    case ieGray16: {
      const std::uint16_t V = Source.GetPixel16(X, Y);
      return Grey(Window ? Windowed(V, Black, White, true) : static_cast<std::uint8_t>(V / 256));
    }
    case ie32f: {
      const float V = Source.GetPixelFloat(X, Y);
      // Without a window, levels outside 0..1 are limited by Byte: 0.5 gives 127 and -0.25 gives
      // 0.
      return Grey(Window ? Windowed(V, Black, White, false) : Byte(Trunc(static_cast<long double>(V) * 255)));
    }
    case ieCMYK: {
      const std::uint8_t* P = Source.GetRow(Y) + 4 * X;
      return CMYKToRGB(TIEColorCMYK{P[0], P[1], P[2], P[3]});
    }
    case ieCIELab: {
      const std::uint8_t* P = Source.GetRow(Y) + 3 * X;
      // The a and b bytes are signed, so a stored 240 has to be read as -16.
      return CIELabToRGB(TIELabColor{P[0], static_cast<std::int8_t>(P[1]), static_cast<std::int8_t>(P[2])});
    }
    default: return {};
  }
}

// Nearest-pixel drawing of Source onto Dest (ie24RGB), pixel by pixel.
inline void DrawNearest(TIEBitmap& Source, TIEBitmap& Dest, const TReferenceDraw& D) {
  const std::int64_t W = Dest.GetWidth(), H = Dest.GetHeight();
  const std::int64_t Width = Source.GetWidth(), Height = Source.GetHeight();
  // Must come before the ratios, which divide by the destination's size.
  if (D.DestWidth == 0 || D.DestHeight == 0 || D.SrcWidth == 0 || D.SrcHeight == 0) return;
  if (D.DestY > H - 1 || D.DestX > W - 1) return;
  // The ratios come from the rectangles as passed, before clipping, so that cutting an edge does
  // not change the scale. Narrowing them to double is part of the result, since it can decide
  // which source pixel a position truncates to.
  const double XRatio = static_cast<double>(static_cast<long double>(D.SrcWidth) / D.DestWidth);
  const double YRatio = static_cast<double>(static_cast<long double>(D.SrcHeight) / D.DestHeight);
  std::int64_t DX = D.DestX, DY = D.DestY, DW = D.DestWidth, DH = D.DestHeight;
  std::int64_t SX = D.SrcX, SY = D.SrcY, SW = D.SrcWidth, SH = D.SrcHeight;
  // Rows above the bitmap are cut from both rectangles: DestY -10 at a ratio of 0.5 takes 10 rows
  // off DH and 5 off SH, and moves SY down by 5. DY is cleared last because the other steps need
  // it.
  if (DY < 0) {
    const std::int64_t Cut = static_cast<std::int64_t>(std::nearbyint(static_cast<long double>(-DY) * YRatio));
    DH += DY, SH -= Cut, SY += Cut, DY = 0;
  }
  if (DX < 0) {
    const std::int64_t Cut = static_cast<std::int64_t>(std::nearbyint(static_cast<long double>(-DX) * XRatio));
    DW += DX, SW -= Cut, SX += Cut, DX = 0;
  }
  // This edge truncates where the top and left round to nearest: 7 rows too many at a ratio of 0.5
  // cut 3 source rows here, but 4 at the top. SH is worked out before DH changes.
  if (DY + DH > H) SH -= Trunc((DY + DH - H) * static_cast<long double>(YRatio)), DH = H - DY;
  if (DX + DW > W) SW -= Trunc((DX + DW - W) * static_cast<long double>(XRatio)), DW = W - DX;
  DX = std::clamp<std::int64_t>(DX, 0, W - 1), DY = std::clamp<std::int64_t>(DY, 0, H - 1);
  DW = std::clamp<std::int64_t>(DW, 0, W), DH = std::clamp<std::int64_t>(DH, 0, H);
  // A negative source start moves to 0 without shifting the destination. The start has to be
  // settled first, as it bounds the size left.
  SX = std::clamp<std::int64_t>(SX, 0, Width - 1), SY = std::clamp<std::int64_t>(SY, 0, Height - 1);
  SW = std::clamp<std::int64_t>(SW, 0, Width - SX), SH = std::clamp<std::int64_t>(SH, 0, Height - SY);
  if (DW == 0 || DH == 0 || SW == 0 || SH == 0) return;
  // Compares the clipped sizes. Other pixel formats ignore the filter and are drawn by nearest
  // pixel below.
  if (D.Filter != rfNone && (DW != SW || DH != SH) &&
      (Source.GetPixelFormat() == ie1g || Source.GetPixelFormat() == ie24RGB)) {
    // Scaled with the kernels, then drawn 1:1.
    const bool Alpha = D.UseAlpha && Source.HasAlpha();
    const bool Projection = D.Filter == rfProjectBW || D.Filter == rfProjectWB;
    std::unique_ptr<TIEBitmap> Scaled;
    // The choice looks at the widths alone. ShrinkAreaAverage takes inclusive corners, hence the -
    // 1.
    if (SW >= DW && Source.GetPixelFormat() == ie1g && !Projection && !Alpha) {
      Scaled = std::make_unique<TIEBitmap>(static_cast<std::int32_t>(DW), static_cast<std::int32_t>(DH), ie24RGB);
      ShrinkAreaAverage(Source, static_cast<std::int32_t>(SX), static_cast<std::int32_t>(SY),
                        static_cast<std::int32_t>(SX + SW - 1), static_cast<std::int32_t>(SY + SH - 1), *Scaled);
    } else {
      // The source rectangle is copied out first, so that the kernels cannot mix in pixels from
      // outside it.
      TIEBitmap Rect(static_cast<std::int32_t>(SW), static_cast<std::int32_t>(SH), Source.GetPixelFormat());
      for (std::int64_t Y = 0; Y < SH; ++Y) {
        for (std::int64_t X = 0; X < SW; ++X) {
          if (Source.GetPixelFormat() == ie1g) {
            SetRowBit(Rect.GetRow(static_cast<std::int32_t>(Y)), static_cast<std::int32_t>(X),
                      GetRowBit(Source.GetRow(static_cast<std::int32_t>(SY + Y)), static_cast<std::int32_t>(SX + X)));
          } else {
            Rect.SetPixelBGR(static_cast<std::int32_t>(X), static_cast<std::int32_t>(Y),
                             Source.GetPixelBGR(static_cast<std::int32_t>(SX + X), static_cast<std::int32_t>(SY + Y)));
          }
          if (Alpha) {
            Rect.SetAlphaAt(static_cast<std::int32_t>(X), static_cast<std::int32_t>(Y),
                            Source.GetAlphaAt(static_cast<std::int32_t>(SX + X), static_cast<std::int32_t>(SY + Y)));
          }
        }
      }
      if (Alpha) Rect.GetAlphaBitmap()->Solid = Source.GetAlphaBitmap()->Solid;
      const bool Bilevel = Source.GetPixelFormat() == ie1g;
      // A projection of a bilevel source stays bilevel; the other filters get a 24-bit target that
      // can hold levels in between.
      Scaled = std::make_unique<TIEBitmap>(static_cast<std::int32_t>(DW), static_cast<std::int32_t>(DH),
                                           Bilevel && Projection ? ie1g : ie24RGB);
      if (Bilevel) {
        ResampleBilevel(Rect, *Scaled, D.Filter);
      } else {
        ResampleFiltered(Rect, *Scaled, D.Filter);
      }
      if (Alpha) {
        ResampleGray8(*Rect.GetAlphaBitmap(), *Scaled->GetAlphaBitmap(), D.Filter);
        Scaled->GetAlphaBitmap()->Solid = Rect.GetAlphaBitmap()->Solid;
      }
      // The adjustments are handed on rather than applied, so that ColourOf makes them on the
      // scaled pixels.
      std::copy_n(Source.ChannelOffsets, 4, Scaled->ChannelOffsets);
      Scaled->ChannelOffsetsEnabled = Source.ChannelOffsetsEnabled;
      Scaled->Contrast = Source.Contrast;
    }
    // The copy keeps opacity, operation and Clip, which is in destination coordinates and so still
    // fits. Equal sizes and rfNone end the recursion after one level.
    TReferenceDraw OneToOne = D;
    OneToOne.DestX = static_cast<std::int32_t>(DX), OneToOne.DestY = static_cast<std::int32_t>(DY);
    OneToOne.DestWidth = OneToOne.SrcWidth = static_cast<std::int32_t>(DW);
    OneToOne.DestHeight = OneToOne.SrcHeight = static_cast<std::int32_t>(DH);
    OneToOne.SrcX = OneToOne.SrcY = 0;
    OneToOne.Filter = rfNone;
    DrawNearest(*Scaled, Dest, OneToOne);
    return;
  }
  if (Source.GetPixelFormat() == ie8p && Source.GetPaletteCount() == 0) return;
  const bool UseAlphaNow = D.UseAlpha && Source.HasAlpha() && !Source.GetAlphaBitmap()->Solid;
  for (std::int64_t Y = DY; Y < std::min(DY + DH, H); ++Y) {
    for (std::int64_t X = DX; X < std::min(DX + DW, W); ++X) {
      if (D.Clip && (X < D.Clip->Left || X > D.Clip->Right || Y < D.Clip->Top || Y > D.Clip->Bottom)) continue;
      // Ratio 0.5 and SX 5 take the fourth column to 3 * 0.5 + 5 = 6.5, so source column 6. The
      // limit is the whole bitmap, not the source rectangle.
      const std::int32_t SourceX = static_cast<std::int32_t>(
          std::clamp<std::int64_t>(Trunc((X - DX) * static_cast<long double>(XRatio) + SX), 0, Width - 1));
      const std::int32_t SourceY = static_cast<std::int32_t>(
          std::clamp<std::int64_t>(Trunc((Y - DY) * static_cast<long double>(YRatio) + SY), 0, Height - 1));
      TIEColorBGR Colour = ColourOf(Source, SourceX, SourceY, D.Operation);
      TIEColorBGR Pixel = Dest.GetPixelBGR(static_cast<std::int32_t>(X), static_cast<std::int32_t>(Y));
      const bool ColourFormat = Source.GetPixelFormat() == ie24RGB || Source.GetPixelFormat() == ieRGB32 ||
                                Source.GetPixelFormat() == ieRGB48;
      if (ColourFormat && D.Operation != 0) {
        // Blending works on a copy, because the weighting below still needs the old destination
        // pixel.
        TIEColorBGR Blended = Pixel;
        BlendPixel(Colour, Blended, D.Operation);
        Colour = Blended;
      }
      if (D.Opacity < 255 || UseAlphaNow) {
        const std::int64_t A = UseAlphaNow ? Source.GetAlphaAt(SourceX, SourceY) : 255;
        // The smaller of opacity and alpha counts, not their product: 128 and 200 give 128.
        const std::int64_t T = std::min<std::int64_t>(D.Opacity, A);
        // The weight is out of 256, so 255 falls just short of full: 255 over 0 gives 254.
        // Rounding down matters for darker colours: 99 over 100 at 128 gives 99, where truncation
        // would leave 100.
        Colour.r = static_cast<std::uint8_t>(Pixel.r + FloorDiv((Colour.r - Pixel.r) * T, 256));
        Colour.g = static_cast<std::uint8_t>(Pixel.g + FloorDiv((Colour.g - Pixel.g) * T, 256));
        Colour.b = static_cast<std::uint8_t>(Pixel.b + FloorDiv((Colour.b - Pixel.b) * T, 256));
      }
      Dest.SetPixelBGR(static_cast<std::int32_t>(X), static_cast<std::int32_t>(Y), Colour);
    }
  }
}

}  // namespace drawreference

// Dest as DrawScaledToIEBitmapFull would leave it (with caller tables and
// ReuseRows playing no part), worked out pixel by pixel.
inline void ReferenceDrawScaled(TIEBitmap& Source, TIEBitmap& Dest, const TReferenceDraw& Draw) {
  drawreference::DrawNearest(Source, Dest, Draw);
}
