#include "ieresample.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "../foundation/iebitmap_testing.h"
#include "iearearesample.h"
#include "ienearest.h"
#include "ieresamplebilevel.h"
#include "ieresamplefast.h"
#include "imaging/bitmappixels.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

// One row of an ie8g bitmap, or one channel of one row of an ie24RGB bitmap.
TBytes RowSamples(TIEBitmap& Bitmap, std::int32_t Y, std::int32_t Channel = 0) {
  const std::int32_t Step = Bitmap.GetPixelFormat() == ie24RGB ? 3 : 1;
  const std::uint8_t* Row = Bitmap.GetRow(Y);
  TBytes Samples;
  for (std::int32_t X = 0; X < Bitmap.GetWidth(); ++X) Samples.push_back(Row[X * Step + Channel]);
  return Samples;
}

void FillBytes(TIEBitmap& Bitmap, std::uint8_t Value) {
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    std::uint8_t* Row = Bitmap.GetRow(Y);
    for (std::int32_t X = 0; X < Bitmap.GetRowLength(); ++X) Row[X] = Value;
  }
}

// Every pixel's bytes, row by row (1-bit rows as their packed bytes).
TBytes PixelBytes(TIEBitmap& Bitmap) {
  TBytes Bytes;
  const std::int32_t RowBytes = (Bitmap.GetWidth() * Bitmap.GetBitCount() + 7) / 8;
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    const std::uint8_t* Row = Bitmap.GetRow(Y);
    Bytes.insert(Bytes.end(), Row, Row + RowBytes);
  }
  return Bytes;
}

TEST(ResampleFilterTable, KernelsAndSupports) {
  const struct {
    TResampleFilter Filter;
    double Support;
    std::vector<std::pair<double, double>> Values;  // x, K(x)
  } Cases[] = {
      {rfTriangle, 1.0, {{0, 1}, {0.25, 0.75}, {-0.25, 0.75}, {1, 0}}},
      {rfHermite, 1.0, {{0, 1}, {0.5, 0.5}, {-0.25, 0.84375}, {1, 0}}},
      {rfBell, 1.5, {{0, 0.75}, {0.5, 0.5}, {1, 0.125}, {-1, 0.125}, {1.5, 0}}},
      {rfBSpline, 2.0, {{0, 2.0 / 3}, {1, 1.0 / 6}, {-1.5, 1.0 / 48}, {2, 0}}},
      {rfLanczos3, 3.0, {{0, 1}, {1, 0}, {0.5, 0.6079271018540267}, {-2.5, 0.02431708407416107}, {3, 0}}},
      {rfMitchell, 2.0, {{0, 16.0 / 18}, {1, 1.0 / 18}, {-1.5, -0.03472222222222222}, {2, 0}}},
      {rfNearest, 1.0, {{0, 1}, {0.5, 1}, {-0.5, 0}, {0.75, 0}}},
      {rfLinear, 1.0, {{-1, 0}, {-0.5, 0.5}, {0, 1}, {0.75, 0.25}, {1, 0}}},
  };
  for (const auto& C : Cases) {
    const TResampleFilterEntry* Entry = ResampleFilterEntry(C.Filter);
    ASSERT_NE(Entry, nullptr) << int{C.Filter};
    EXPECT_EQ(Entry->Support, C.Support) << int{C.Filter};
    for (const auto& [X, K] : C.Values) EXPECT_NEAR(Entry->Kernel(X), K, 1e-12) << int{C.Filter} << " at " << X;
  }
  for (const TResampleFilter Filter : {rfNone, rfFastLinear, rfBilinear, rfBicubic, rfProjectBW, rfProjectWB}) {
    EXPECT_EQ(ResampleFilterEntry(Filter), nullptr) << int{Filter};
  }
}

// Two pixels to five with the triangle kernel: the ends are the source's own
// pixels (aligned corners), the middle ones fall between in quarters. Every
// source format of the separable filter: 24-bit per channel, 8-bit, and
// 1-bit read as 0 / 255 into a grey 24-bit target.
TEST(ResampleSeparable, EnlargingKeepsTheEndsExact) {
  {
    TIEBitmap Source(2, 1, ie24RGB), Target(5, 1, ie24RGB);
    std::uint8_t* Row = Source.GetRow(0);
    const std::uint8_t Pixels[] = {0, 10, 255, 200, 90, 3};  // BGR, BGR
    std::copy(std::begin(Pixels), std::end(Pixels), Row);
    ResampleSeparable(Source, Target, rfTriangle);
    EXPECT_EQ(RowSamples(Target, 0, 0), (TBytes{0, 50, 100, 150, 200}));
    EXPECT_EQ(RowSamples(Target, 0, 1), (TBytes{10, 30, 50, 70, 90}));
    EXPECT_EQ(RowSamples(Target, 0, 2), (TBytes{255, 192, 129, 66, 3}));
  }
  {
    TIEBitmap Source(1, 2, ie8g), Target(1, 5, ie8g);
    Source.GetRow(0)[0] = 0;
    Source.GetRow(1)[0] = 200;
    ResampleSeparable(Source, Target, rfTriangle);
    TBytes Column;
    for (std::int32_t Y = 0; Y < 5; ++Y) Column.push_back(Target.GetRow(Y)[0]);
    EXPECT_EQ(Column, (TBytes{0, 50, 100, 150, 200}));
  }
  {
    TIEBitmap Source(2, 1, ie1g), Target(5, 1, ie24RGB);
    Source.GetRow(0)[0] = 0x40;  // black, white
    ResampleSeparable(Source, Target, rfTriangle);
    for (std::int32_t Channel = 0; Channel < 3; ++Channel) {
      EXPECT_EQ(RowSamples(Target, 0, Channel), (TBytes{0, 63, 127, 191, 255})) << Channel;
    }
  }
}

// A sharp step rings under Lanczos-3; the overshoot is limited to 0..255
// instead of wrapping round.
TEST(ResampleSeparable, RingingIsLimitedToTheByteRange) {
  TIEBitmap Source(8, 1, ie8g), Target(15, 1, ie8g);
  const TBytes Step = {0, 0, 0, 0, 255, 255, 255, 255};
  std::copy(Step.begin(), Step.end(), Source.GetRow(0));
  ResampleSeparable(Source, Target, rfLanczos3);
  // Worked out by hand from the weights: unlimited, pixels 5 and 9 would be
  // -7395 div 254 = -29 and 72165 div 254 = 284.
  EXPECT_EQ(RowSamples(Target, 0), (TBytes{0, 0, 0, 6, 0, 0, 0, 127, 255, 255, 255, 248, 255, 255, 255}));
}

// Indexes off the left end are mirrored (-j), off the right end folded back
// (2 SW - 1 - j), each once, and then limited to the row. Two pixels to one
// with Lanczos-3 reach j = -5 .. 5 with the weights 3, -17, 78, 128, 78, -17, 3
// at j = -5, -3, -1, 0, 1, 3, 5, which read pixels 1, 1, 1, 0, 1, 0, 0:
// 250 × 142 div 256 = 138 (folding twice would give 152).
TEST(ResampleSeparable, ReflectsOnceThenLimits) {
  TIEBitmap Source(2, 1, ie8g), Target(1, 1, ie8g);
  Source.GetRow(0)[0] = 0;
  Source.GetRow(0)[1] = 250;
  ResampleSeparable(Source, Target, rfLanczos3);
  EXPECT_EQ(Target.GetRow(0)[0], 138);
}

// Shrinking: every source pixel takes part, uniform areas stay uniform, and a
// reduction so strong that every weight rounds to 0 still averages the
// source instead of turning black.
TEST(ResampleSeparable, ShrinkingKeepsUniformAreas) {
  const struct {
    TResampleFilter Filter;
    std::int32_t SourceWidth, TargetWidth;
  } Cases[] = {{rfTriangle, 40, 7},  {rfLanczos3, 100, 9}, {rfMitchell, 33, 4},
               {rfNearest, 2000, 2}, {rfBSpline, 3000, 3}, {rfLanczos3, 5000, 1}};
  for (const auto& C : Cases) {
    TIEBitmap Source(C.SourceWidth, 3, ie8g), Target(C.TargetWidth, 2, ie8g);
    FillBytes(Source, 173);
    ResampleSeparable(Source, Target, C.Filter);
    for (std::int32_t Y = 0; Y < 2; ++Y) {
      EXPECT_EQ(RowSamples(Target, Y), TBytes(C.TargetWidth, 173)) << int{C.Filter} << " " << C.SourceWidth;
    }
  }
}

TEST(ResampleSeparable, StrongReductionAveragesTheKernelsMainLobe) {
  // 1000 pixels to 2 with a box: each weight would be Round(256 / 999) = 0.
  TIEBitmap Source(1000, 1, ie8g), Target(2, 1, ie8g);
  std::uint8_t* Row = Source.GetRow(0);
  for (std::int32_t X = 0; X < 1000; ++X) Row[X] = X < 500 ? 40 : 240;
  ResampleSeparable(Source, Target, rfNearest);
  // Target 0 sits on source 0: its box covers 0..499 (499 reflected pixels
  // and pixel 0); target 1 on source 999 covers 500..999 likewise.
  EXPECT_EQ(RowSamples(Target, 0), (TBytes{40, 240}));
}

// A 1 × 1 source makes a uniform target; empty sources and targets write
// nothing.
TEST(ResampleSeparable, DegenerateSizes) {
  for (const TResampleFilter Filter : {rfTriangle, rfLanczos3, rfNearest}) {
    TIEBitmap Source(1, 1, ie24RGB), Target(4, 3, ie24RGB);
    Source.GetRow(0)[0] = 9;
    Source.GetRow(0)[1] = 99;
    Source.GetRow(0)[2] = 199;
    ResampleSeparable(Source, Target, Filter);
    for (std::int32_t Y = 0; Y < 3; ++Y) {
      EXPECT_EQ(RowSamples(Target, Y, 0), TBytes(4, 9));
      EXPECT_EQ(RowSamples(Target, Y, 2), TBytes(4, 199));
    }
  }
  TIEBitmap Empty, Target(3, 3, ie8g);
  FillBytes(Target, 77);
  Empty.AllocatePixels(0, 0, ie8g);
  ResampleSeparable(Empty, Target, rfTriangle);
  EXPECT_EQ(RowSamples(Target, 1), TBytes(3, 77));
  TIEBitmap Source(3, 3, ie8g), EmptyTarget;
  ResampleSeparable(Source, EmptyTarget, rfTriangle);
  EXPECT_EQ(EmptyTarget.GetWidth(), 0);
}

// A target in another format than the route writes is reallocated at its
// size, never written past its rows.
TEST(ResampleSeparable, TargetOfAnotherFormatIsReallocated) {
  TIEBitmap Source(6, 4, ie24RGB), Target(3, 2, ie8g);
  FillBytes(Source, 60);
  ResampleSeparable(Source, Target, rfHermite);
  ASSERT_EQ(Target.GetPixelFormat(), ie24RGB);
  ASSERT_EQ(Target.GetWidth(), 3);
  EXPECT_EQ(RowSamples(Target, 1, 1), TBytes(3, 60));
}

// Rows of file-backed bitmaps are valid only until the next row request; the
// result must not depend on where the pixels live.
TEST(ResampleSeparable, WorksRowByRowOnFileBackedBitmaps) {
  TEnoughDiskSpace Disk;
  for (const auto& [Format, TargetFormat] : {std::pair{ie24RGB, ie24RGB}, std::pair{ie1g, ie24RGB}}) {
    TIEBitmap InMemory(37, 23, Format);
    FillDistinctPixels(InMemory, 5);
    TIEBitmap OnFile;
    OnFile.FileThreshold = 1;
    OnFile.Assign(&InMemory);
    ASSERT_EQ(OnFile.Location(), ieTempFile);
    TIEBitmap Expected(19, 41, TargetFormat), Target;
    ResampleSeparable(InMemory, Expected, rfLanczos3);
    Target.FileThreshold = 1;
    ASSERT_TRUE(Target.AllocatePixels(19, 41, TargetFormat));
    ASSERT_EQ(Target.Location(), ieTempFile);
    ResampleSeparable(OnFile, Target, rfLanczos3);
    EXPECT_EQ(PixelBytes(Target), PixelBytes(Expected)) << int{Format};
  }
}

// Step = 100 / (SH + TH + 0.5); after source row k (1-based) Trunc(k × Step),
// after target row r Trunc((SH + r + 1) × Step), each value once; 24-bit only.
TEST(ResampleSeparable, ProgressCountsBothPasses) {
  std::vector<std::int32_t> Reported;
  TObject Sender;
  const TIEProgressEvent OnProgress = [&](TObject* From, std::int32_t Percent) {
    EXPECT_EQ(From, &Sender);
    Reported.push_back(Percent);
  };
  TIEBitmap Source(4, 10, ie24RGB), Target(3, 5, ie24RGB);
  ResampleSeparable(Source, Target, rfBell, &Sender, OnProgress);
  EXPECT_EQ(Reported, (std::vector<std::int32_t>{6, 12, 19, 25, 32, 38, 45, 51, 58, 64, 70, 77, 83, 90, 96}));

  Reported.clear();
  TIEBitmap Source8(4, 200, ie8g), Target8(3, 300, ie8g);
  ResampleSeparable(Source8, Target8, rfBell, &Sender, OnProgress);
  EXPECT_TRUE(Reported.empty());

  // 300 + 300 rows: several rows share a value, reported once.
  Reported.clear();
  TIEBitmap Tall(2, 300, ie24RGB), TallTarget(2, 300, ie24RGB);
  ResampleSeparable(Tall, TallTarget, rfTriangle, &Sender, OnProgress);
  ASSERT_EQ(Reported.size(), 100u);
  for (std::int32_t K = 0; K < 100; ++K) EXPECT_EQ(Reported[K], K);
}

using TRoute = std::function<void(TIEBitmap& Source, TIEBitmap& Target)>;

// Each routing decision against the kernel it names, called directly on an
// identical pair of bitmaps; "nothing" routes leave Target as it was.
TEST(ResampleFiltered, RoutesByFormatAndFilter) {
  const TRoute Nothing = [](TIEBitmap&, TIEBitmap&) {};
  auto Separable = [](TResampleFilter Filter) {
    return TRoute([Filter](TIEBitmap& S, TIEBitmap& T) { ResampleSeparable(S, T, Filter); });
  };
  const struct {
    TIEBitmapPixelFormat Format;
    TResampleFilter Filter;
    TRoute Route;
  } Cases[] = {
      {ie24RGB, rfBicubic, [](TIEBitmap& S, TIEBitmap& T) { ResampleAreaInterp8(S, T, true); }},
      {ie8g, rfBilinear, [](TIEBitmap& S, TIEBitmap& T) { ResampleAreaInterp8(S, T, false); }},
      {ieRGB48, rfBicubic, [](TIEBitmap& S, TIEBitmap& T) { ResampleAreaInterp16(S, T, true); }},
      {ieGray16, rfBilinear, [](TIEBitmap& S, TIEBitmap& T) { ResampleAreaInterp16(S, T, false); }},
      {ie8g, rfFastLinear, [](TIEBitmap& S, TIEBitmap& T) { ResampleFastLinear8(S, T); }},
      {ie8g, rfProjectWB, [](TIEBitmap& S, TIEBitmap& T) { ResampleFastLinear8(S, T); }},
      {ie8g, rfMitchell, Separable(rfMitchell)},
      {ie8g, rfNone, [](TIEBitmap& S, TIEBitmap& T) { ResampleNearest(S, T); }},
      {ie24RGB, rfFastLinear, [](TIEBitmap& S, TIEBitmap& T) { ResampleFastLinear24(S, T); }},
      {ie24RGB, rfProjectBW, [](TIEBitmap& S, TIEBitmap& T) { ProjectRGBToBilevel(S, T, false); }},
      {ie24RGB, rfProjectWB, [](TIEBitmap& S, TIEBitmap& T) { ProjectRGBToBilevel(S, T, true); }},
      {ie24RGB, rfTriangle, Separable(rfTriangle)},
      {ie24RGB, rfLinear, Separable(rfLinear)},
      {ie24RGB, rfNone, Nothing},
      {ieRGB48, rfLanczos3, Nothing},
      {ieGray16, rfFastLinear, Nothing},
      {ie8p, rfBilinear, Nothing},
      {ie8p, rfTriangle, Nothing},
      {ieCMYK, rfHermite, Nothing},
  };
  for (const auto& C : Cases) {
    for (const auto& [Width, Height] : {std::pair{5, 4}, std::pair{13, 9}}) {
      TIEBitmap Source(9, 6, C.Format), Routed(Width, Height, C.Format), Expected(Width, Height, C.Format);
      FillDistinctPixels(Source, 7);
      FillBytes(Routed, 201);
      FillBytes(Expected, 201);
      ResampleFiltered(Source, Routed, C.Filter);
      C.Route(Source, Expected);
      const std::string What = "format " + std::to_string(C.Format) + " filter " + std::to_string(C.Filter);
      EXPECT_EQ(Routed.GetPixelFormat(), Expected.GetPixelFormat()) << What;
      EXPECT_EQ(PixelBytes(Routed), PixelBytes(Expected)) << What;
    }
  }
}

// 8-bit planes: the interpolating and projecting filters take the fast
// linear route, rfNone the nearest pixel, the others the separable filter;
// other formats are not 8-bit planes and are left alone.
TEST(ResampleGray8, RoutesByFilter) {
  const struct {
    TResampleFilter Filter;
    TRoute Route;
  } Cases[] = {
      {rfFastLinear, [](TIEBitmap& S, TIEBitmap& T) { ResampleFastLinear8(S, T); }},
      {rfBicubic, [](TIEBitmap& S, TIEBitmap& T) { ResampleFastLinear8(S, T); }},
      {rfProjectBW, [](TIEBitmap& S, TIEBitmap& T) { ResampleFastLinear8(S, T); }},
      {rfNone, [](TIEBitmap& S, TIEBitmap& T) { ResampleNearest(S, T); }},
      {rfBSpline, [](TIEBitmap& S, TIEBitmap& T) { ResampleSeparable(S, T, rfBSpline); }},
  };
  for (const auto& C : Cases) {
    TIEBitmap Source(8, 8, ie8g), Routed(3, 11, ie8g), Expected(3, 11, ie8g);
    FillDistinctPixels(Source, 3);
    ResampleGray8(Source, Routed, C.Filter);
    C.Route(Source, Expected);
    EXPECT_EQ(PixelBytes(Routed), PixelBytes(Expected)) << int{C.Filter};
  }
  TIEBitmap Source(8, 8, ie24RGB), Target(3, 3, ie24RGB);
  FillBytes(Target, 5);
  ResampleGray8(Source, Target, rfTriangle);
  EXPECT_EQ(PixelBytes(Target), TBytes(27, 5));
}

// Fully transparent pixels turn grey 128 before scaling, so a hidden colour
// does not bleed into its neighbours; the alpha channel is scaled with the
// same filter (or the nearest pixel for rfNone) and keeps its Solid flag.
TEST(ResampleBitmap, ScalesTheAlphaChannelWithTheSameFilter) {
  TIEBitmap Source(4, 1, ie24RGB);
  std::uint8_t* Row = Source.GetRow(0);
  const std::uint8_t Pixels[] = {0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0};  // black, hidden red, black, black
  std::copy(std::begin(Pixels), std::end(Pixels), Row);
  TIEBitmap& SourceAlpha = *Source.GetAlphaBitmap();
  const std::uint8_t Alpha[] = {255, 0, 255, 255};
  std::copy(std::begin(Alpha), std::end(Alpha), SourceAlpha.GetRow(0));
  SourceAlpha.Solid = false;

  TIEBitmap Target(7, 1, ie24RGB);
  ResampleBitmap(Source, Target, rfTriangle);
  EXPECT_EQ(TestPixelAt(Source, 1, 0), (TTestPixel{128, 128, 128}));
  EXPECT_EQ(RowSamples(Target, 0, 2), (TBytes{0, 64, 128, 64, 0, 0, 0}));  // red: grey, not red
  // 255 × 128 div 256 truncates to 127.
  EXPECT_EQ(RowSamples(*Target.GetAlphaBitmap(), 0), (TBytes{255, 127, 0, 127, 255, 255, 255}));
  EXPECT_FALSE(Target.GetAlphaBitmap()->Solid);

  // A channel left at another size is replaced by one at the target's size.
  TIEBitmap Nearest(8, 2, ie24RGB);
  Nearest.GetAlphaBitmap()->AllocatePixels(3, 3, ie8g);
  SourceAlpha.Solid = true;
  ResampleBitmap(Source, Nearest, rfNone);
  TIEBitmap& NearestAlpha = *Nearest.GetAlphaBitmap();
  ASSERT_EQ(NearestAlpha.GetWidth(), 8);
  ASSERT_EQ(NearestAlpha.GetHeight(), 2);
  EXPECT_EQ(RowSamples(NearestAlpha, 1), (TBytes{255, 255, 0, 0, 255, 255, 255, 255}));
  EXPECT_TRUE(NearestAlpha.Solid);
}

// 1-bit sources give grey 24-bit targets, except for the projections, which
// keep them 1-bit; other formats go through ResampleFiltered and keep theirs.
TEST(ResampleBitmap, TargetFormatFollowsTheRoute) {
  const struct {
    TIEBitmapPixelFormat Source;
    TResampleFilter Filter;
    TIEBitmapPixelFormat Target;
  } Cases[] = {{ie1g, rfTriangle, ie24RGB},  {ie1g, rfFastLinear, ie24RGB}, {ie1g, rfProjectBW, ie1g},
               {ie1g, rfProjectWB, ie1g},    {ie1g, rfNone, ie1g},          {ie24RGB, rfLanczos3, ie24RGB},
               {ie24RGB, rfProjectWB, ie1g}, {ie8g, rfBell, ie8g},          {ieGray16, rfBicubic, ieGray16}};
  for (const auto& C : Cases) {
    TIEBitmap Source(12, 10, C.Source), Target(5, 7, C.Source);
    FillDistinctPixels(Source, 1);
    ResampleBitmap(Source, Target, C.Filter);
    EXPECT_EQ(Target.GetPixelFormat(), C.Target) << int{C.Source} << " " << int{C.Filter};
    EXPECT_EQ(Target.GetWidth(), 5);
    EXPECT_EQ(Target.GetHeight(), 7);
  }
  // 1-bit through the separable filter equals the direct call.
  TIEBitmap Source(12, 10, ie1g), Target(5, 7, ie1g), Expected(5, 7, ie24RGB);
  FillDistinctPixels(Source, 2);
  ResampleBitmap(Source, Target, rfHermite);
  ResampleSeparable(Source, Expected, rfHermite);
  EXPECT_EQ(PixelBytes(Target), PixelBytes(Expected));
}

TEST(ResampleBitmap, SameBitmapAsSourceAndTargetIsLeftAlone) {
  TIEBitmap Bitmap(6, 4, ie24RGB);
  FillDistinctPixels(Bitmap, 9);
  const TBytes Before = PixelBytes(Bitmap);
  ResampleBitmap(Bitmap, Bitmap, rfLanczos3);
  EXPECT_EQ(PixelBytes(Bitmap), Before);
}

}  // namespace
