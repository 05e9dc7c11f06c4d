/*
 * Checks stretched drawing between bitmaps against a plain reference that works pixel by pixel.
 * Source and destination come from the drawing fixtures; each case draws into one copy of the
 * destination, runs the reference on another, and then compares colours and alpha separately. The
 * reference covers a filtered stretch by first scaling the source rectangle to its final size and
 * then drawing that at 1:1 through the same code. The tests go through formats, scales, filters
 * and alpha caps, then rectangles that reach past the bitmaps, and last the solid mark of the
 * destination's alpha.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "drawfixtures.h"
#include "iebitmap.h"
#include "ieresample.h"
#include "ieresamplebilevel.h"

namespace {

// One call's arguments as a value, so that the same set goes to the drawing code and to the
// reference. Alpha is the upper limit for the alpha written.
struct TStretch {
  std::int32_t DestX, DestY, DestWidth, DestHeight;
  std::int32_t SrcX, SrcY, SrcWidth, SrcHeight;
  TResampleFilter Filter;
  std::uint8_t Alpha;
};

// Dest (with an alpha channel) as the stretch leaves it, pixel by pixel:
// source position SrcX + ((x − DestX) × XFix) shr 14, pixels of 1-bit and
// 24-bit sources only, positions outside the source left alone.
void ReferenceStretch(TIEBitmap& Source, TIEBitmap& Dest, const TStretch& S) {
  const TIEBitmapPixelFormat Format = Source.GetPixelFormat();
  // The pre-pass applies to a real change of size in a 1-bit or 24-bit source. At 1:1 a filter
  // makes no difference, and an 8-bit grey source goes straight to the loop below.
  if (S.Filter != rfNone && (S.DestWidth != S.SrcWidth || S.DestHeight != S.SrcHeight) &&
      (Format == ie1g || Format == ie24RGB)) {
    std::unique_ptr<TIEBitmap> Scaled;
    // The width alone decides, not the height: a 1-bit source without alpha that does not get
    // wider takes the area average in the other branch, everything else the filters here.
    if (S.DestWidth > S.SrcWidth || Format != ie1g || Source.HasAlpha()) {
      TIEBitmap Rect(S.SrcWidth, S.SrcHeight, Format);
      Source.BlitRectTo(Rect, S.SrcX, S.SrcY, 0, 0, S.SrcWidth, S.SrcHeight);
      const bool Projection = S.Filter == rfProjectBW || S.Filter == rfProjectWB;
      // The projection filters keep a 1-bit image 1-bit; other filters make in-between levels,
      // which need 24 bits.
      Scaled = std::make_unique<TIEBitmap>(S.DestWidth, S.DestHeight, Format == ie1g && Projection ? ie1g : ie24RGB);
      if (Format == ie1g) {
        ResampleBilevel(Rect, *Scaled, S.Filter);
      } else {
        ResampleFiltered(Rect, *Scaled, S.Filter);
      }
      // Alpha is scaled as an 8-bit plane of its own. The solid mark has to be carried over by
      // hand, since the 1:1 pass below reads it to decide whether the alpha counts.
      if (Source.HasAlpha()) {
        Source.GetAlphaBitmap()->BlitRectTo(*Rect.GetAlphaBitmap(), S.SrcX, S.SrcY, 0, 0, S.SrcWidth, S.SrcHeight);
        ResampleGray8(*Rect.GetAlphaBitmap(), *Scaled->GetAlphaBitmap(), S.Filter);
        Scaled->GetAlphaBitmap()->Solid = Source.GetAlphaBitmap()->Solid;
      }
    } else {
      Scaled = std::make_unique<TIEBitmap>(S.DestWidth, S.DestHeight, ie24RGB);
      // The corners of the area are inclusive, hence the - 1.
      ShrinkAreaAverage(Source, S.SrcX, S.SrcY, S.SrcX + S.SrcWidth - 1, S.SrcY + S.SrcHeight - 1, *Scaled);
    }
    // The scaled bitmap now has the destination's size, so its rectangle starts at 0, 0. Passing
    // rfNone keeps this second call out of the pre-pass, which ends the recursion.
    ReferenceStretch(*Scaled, Dest,
                     {S.DestX, S.DestY, S.DestWidth, S.DestHeight, 0, 0, S.DestWidth, S.DestHeight, rfNone, S.Alpha});
    return;
  }
  const auto Fix = [](std::int32_t From, std::int32_t To) {
    // The step has 14 fraction bits and is cut off, not rounded, which decides which pixel is
    // taken. For 21 pixels stretched to 63 it is 5461, so offset 3 gives 16383 >> 14 = 0 and still
    // reads the first source pixel; offset 4 gives 21844 >> 14 = 1.
    return static_cast<std::int64_t>(std::trunc(static_cast<long double>(From) / To * 16384));
  };
  const std::int64_t XFix = Fix(S.SrcWidth, S.DestWidth), YFix = Fix(S.SrcHeight, S.DestHeight);
  const bool CopyAlpha = Source.HasAlpha() && !Source.GetAlphaBitmap()->Solid;
  // The loops are clipped to the destination, but the source position still counts from S.DestY,
  // so a rectangle that starts above the bitmap keeps its scale and phase.
  for (std::int32_t Y = std::max(S.DestY, 0); Y <= std::min(S.DestY + S.DestHeight - 1, Dest.GetHeight() - 1); ++Y) {
    const std::int64_t SY = S.SrcY + ((Y - S.DestY) * YFix >> 14);
    if (SY < 0 || SY >= Source.GetHeight()) continue;
    for (std::int32_t X = std::max(S.DestX, 0); X <= std::min(S.DestX + S.DestWidth - 1, Dest.GetWidth() - 1); ++X) {
      const std::int64_t SX = S.SrcX + ((X - S.DestX) * XFix >> 14);
      if (SX < 0 || SX >= Source.GetWidth()) continue;
      const std::int32_t PX = static_cast<std::int32_t>(SX), PY = static_cast<std::int32_t>(SY);
      // The alpha is written for any source format, also for 8-bit grey, whose colours are then
      // left alone. A source alpha marked solid is not read: the cap is written as it is.
      Dest.SetAlphaAt(X, Y, CopyAlpha ? std::min(Source.GetAlphaAt(PX, PY), S.Alpha) : S.Alpha);
      if (Format == ie1g) {
        const std::uint8_t Level = GetRowBit(Source.GetRow(PY), PX) ? 255 : 0;
        Dest.SetPixelBGR(X, Y, TIEColorBGR{Level, Level, Level});
      } else if (Format == ie24RGB) {
        Dest.SetPixelBGR(X, Y, Source.GetPixelBGR(PX, PY));
      }
    }
  }
}

::testing::AssertionResult SameAlpha(TIEBitmap& Actual, TIEBitmap& Expected) {
  // Stops at the first difference and names its place. The loops use the size of Actual, so both
  // bitmaps must have the same size.
  for (std::int32_t Y = 0; Y < Actual.GetHeight(); ++Y) {
    for (std::int32_t X = 0; X < Actual.GetWidth(); ++X) {
      if (Actual.GetAlphaAt(X, Y) != Expected.GetAlphaAt(X, Y)) {
        return ::testing::AssertionFailure() << "alpha at " << X << "," << Y << " is " << int(Actual.GetAlphaAt(X, Y))
                                             << ", expected " << int(Expected.GetAlphaAt(X, Y));
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(StretchBoxTo, FormatsScalesFiltersAndAlphaCapsStretchAsTheirPixelsSay) {
  auto Dest = MakeDrawDest(70, 50, 51);
  // The level 33 differs from both caps used below, so a pixel that should have been written with
  // a cap and was not shows up.
  Dest->GetAlphaBitmap()->FillAll(33);
  const struct {
    const char* Name;
    std::int32_t Width, Height;
  } Scales[] = {{"1:1", 21, 15}, {"1:3", 63, 45}, {"3:1", 7, 5}, {"7:5", 15, 11}};
  for (TIEBitmapPixelFormat Format : {ie24RGB, ie1g, ie8g}) {
    for (bool WithAlpha : {false, true}) {
      auto Source = MakeDrawSource(Format, 25, 19, 52);
      if (WithAlpha) AddVariedAlpha(*Source);
      for (const auto& Scale : Scales) {
        for (TResampleFilter Filter : {rfNone, rfLanczos3, rfFastLinear, rfBicubic, rfProjectWB}) {
          for (std::uint8_t Cap : {std::uint8_t{255}, std::uint8_t{90}}) {
            // The rectangle of 21 by 15 at 2, 3 lies inside the 25 by 19 source, and the largest
            // result, 63 by 45 at 4, 2, inside the 70 by 50 destination. Nothing is clipped here;
            // the next test covers that.
            const TStretch S{4, 2, Scale.Width, Scale.Height, 2, 3, 21, 15, Filter, Cap};
            auto Drawn = CopyOf(*Dest);
            auto Expected = CopyOf(*Dest);
            Source->StretchBoxTo(*Drawn, S.DestX, S.DestY, S.DestWidth, S.DestHeight, S.SrcX, S.SrcY, S.SrcWidth,
                                 S.SrcHeight, S.Filter, S.Alpha);
            ReferenceStretch(*Source, *Expected, S);
            const std::string What = "format " + std::to_string(Format) + ", alpha " + std::to_string(WithAlpha) +
                                     ", scale " + Scale.Name + ", filter " + std::to_string(Filter) + ", cap " +
                                     std::to_string(Cap);
            ASSERT_TRUE(SamePixels(*Drawn, *Expected)) << What;
            ASSERT_TRUE(SameAlpha(*Drawn, *Expected)) << What;
          }
        }
      }
    }
  }
}

TEST(StretchBoxTo, RectanglesPastEitherBitmapStayInsideBoth) {
  auto Source = MakeDrawSource(ie24RGB, 25, 19, 53);
  AddVariedAlpha(*Source);
  auto Dest = MakeDrawDest(30, 20, 54);
  // In the first case the step is 25 / 40 × 16384 = 10240 and column 0 lies 5 pixels into the
  // rectangle, so it shows source column 51200 >> 14 = 3. In the third, columns whose source
  // position is still negative keep what they had.
  const TStretch Cases[] = {{-5, -3, 40, 30, 0, 0, 25, 19, rfNone, 200},
                            {10, 8, 40, 30, 20, 15, 25, 19, rfNone, 255},
                            {0, 0, 30, 20, -6, -4, 25, 19, rfNone, 255},
                            {25, 15, 10, 10, 0, 0, 50, 50, rfNone, 255},
                            {0, 0, 30, 20, 20, 15, 25, 19, rfLanczos3, 255}};
  for (const TStretch& S : Cases) {
    auto Drawn = CopyOf(*Dest);
    auto Expected = CopyOf(*Dest);
    Source->StretchBoxTo(*Drawn, S.DestX, S.DestY, S.DestWidth, S.DestHeight, S.SrcX, S.SrcY, S.SrcWidth, S.SrcHeight,
                         S.Filter, S.Alpha);
    // A pre-pass needs the whole source rectangle: one reaching past the
    // source draws nothing.
    if (S.Filter == rfNone) ReferenceStretch(*Source, *Expected, S);
    ASSERT_TRUE(SamePixels(*Drawn, *Expected)) << S.DestX << "," << S.SrcX;
    ASSERT_TRUE(SameAlpha(*Drawn, *Expected)) << S.DestX << "," << S.SrcX;
  }
}

TEST(StretchBoxTo, TheDestinationAlphaIsMarkedSolidOnlyWhenEverythingWrittenIsOpaque) {
  TIEBitmap Source(4, 4, ie24RGB);
  Source.FillAll(0);
  TIEBitmap Dest(4, 4, ie24RGB);
  Dest.GetAlphaBitmap()->FillAll(255);
  Source.StretchBoxTo(Dest, 0, 0, 4, 4, 0, 0, 4, 4, rfNone, 255);
  EXPECT_TRUE(Dest.GetAlphaBitmap()->Solid);
  // The second stretch covers a quarter of the bitmap with alpha 100. That is enough to take the
  // solid mark away, while the pixel at 2, 2 outside it keeps 255.
  Source.StretchBoxTo(Dest, 0, 0, 2, 2, 0, 0, 4, 4, rfNone, 100);
  EXPECT_FALSE(Dest.GetAlphaBitmap()->Solid);
  EXPECT_EQ(Dest.GetAlphaAt(1, 1), 100);
  EXPECT_EQ(Dest.GetAlphaAt(2, 2), 255);
}

}  // namespace
