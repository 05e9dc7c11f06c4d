// The resampling kernels against their plain transcription, pixel for pixel
// and progress value for progress value, on the libjpeg-turbo test photo as
// 24-bit, 8-bit grey and 1-bit images.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "areatranscriptfixtures.h"
#include "iebitmap.h"
#include "ieresample.h"
#include "ieresamplebilevel.h"
#include "ieresamplefast.h"
#include "resampletranscript.h"

namespace {

using transcriptfixtures::FirstDifference;
using transcriptfixtures::PhotoAs;
using transcriptfixtures::TProgressLog;

struct TSize {
  std::int32_t Width;
  std::int32_t Height;
};

std::string SizeText(TSize Size) { return std::to_string(Size.Width) + "x" + std::to_string(Size.Height); }

// Target sizes for the 227 x 149 photo: shrinking, strong shrinking, enlarging,
// one side each way, single rows and columns, the same size and 1 x 1.
constexpr TSize PhotoTargets[] = {{100, 67}, {13, 9}, {300, 190}, {400, 40}, {57, 230},
                                  {1, 80},   {90, 1}, {227, 149}, {1, 1}};

constexpr TResampleFilter SeparableFilters[] = {rfTriangle, rfHermite,  rfBell,    rfBSpline,
                                                rfLanczos3, rfMitchell, rfNearest, rfLinear};

constexpr TIEBitmapPixelFormat PhotoFormats[] = {ie24RGB, ie8g, ie1g};

const char* FormatName(TIEBitmapPixelFormat Format) {
  switch (Format) {
    case ie24RGB: return "ie24RGB";
    case ie8g: return "ie8g";
    case ie1g: return "ie1g";
    case ieGray16: return "ieGray16";
    case ieRGB48: return "ieRGB48";
    case ie8p: return "ie8p";
    default: return "other";
  }
}

// A target in Format whose bytes start as a marker, so that pixels a kernel
// leaves unwritten compare equal only when both leave them.
std::unique_ptr<TIEBitmap> MarkedTarget(TSize Size, TIEBitmapPixelFormat Format) {
  auto Target = std::make_unique<TIEBitmap>(Size.Width, Size.Height, Format);
  for (std::int32_t Y = 0; Y < Size.Height; ++Y) std::memset(Target->GetRow(Y), 0x5A, Target->GetRowLength());
  return Target;
}

// Pairs of identical sources and marked targets: one for the library, one for
// the transcription; the progress of each is logged.
struct TComparison {
  TComparison(std::unique_ptr<TIEBitmap> Source, TSize TargetSize, TIEBitmapPixelFormat TargetFormat)
      : ActualSource(std::move(Source)),
        ExpectedSource(std::make_unique<TIEBitmap>()),
        Actual(MarkedTarget(TargetSize, TargetFormat)),
        Expected(MarkedTarget(TargetSize, TargetFormat)) {
    ExpectedSource->Assign(ActualSource.get());
  }

  // Same pixels, and the same progress values reported.
  void Check(const std::string& Case) {
    EXPECT_EQ(FirstDifference(*Actual, *Expected), "") << Case;
    EXPECT_EQ(ActualProgress.Values, ExpectedProgress.Values) << Case;
  }

  std::unique_ptr<TIEBitmap> ActualSource;
  std::unique_ptr<TIEBitmap> ExpectedSource;
  std::unique_ptr<TIEBitmap> Actual;
  std::unique_ptr<TIEBitmap> Expected;
  TProgressLog ActualProgress;
  TProgressLog ExpectedProgress;
};

TEST(ResampleTranscript, KernelsAndSupportsAgree) {
  for (const TResampleFilter Filter : SeparableFilters) {
    const TResampleFilterEntry* Entry = ResampleFilterEntry(Filter);
    ASSERT_NE(Entry, nullptr) << static_cast<int>(Filter);
    EXPECT_EQ(Entry->Support, transcript::FilterSupport(Filter)) << static_cast<int>(Filter);
    // Every 1/64 across the widest support, where the pieces join, and
    // values just beside the joins. The order in which powers and their
    // factors are multiplied may move the last bit, which does not move the
    // integer weights; the pixel comparisons check those.
    for (std::int32_t Step = -224; Step <= 224; ++Step) {
      for (const double X : {Step / 64.0, Step / 64.0 + 1e-9, Step / 64.0 - 1e-12}) {
        EXPECT_NEAR(Entry->Kernel(X), transcript::FilterKernel(Filter, X), 1e-15)
            << static_cast<int>(Filter) << " at " << X;
      }
    }
  }
  EXPECT_EQ(ResampleFilterEntry(rfNone), nullptr);
  EXPECT_EQ(ResampleFilterEntry(rfFastLinear), nullptr);
}

// The photo (or a strip of it) through every separable filter at every size.
TEST(ResampleTranscript, SeparableFilterOnThePhoto) {
  struct TSourceCase {
    std::int32_t Left, Top, Width, Height;
    std::vector<TSize> Targets;
  };
  const std::vector<TSourceCase> Sources = {
      {0, 0, 227, 149, {std::begin(PhotoTargets), std::end(PhotoTargets)}},
      // A single column and a single row: one scale is the target size itself.
      {100, 20, 1, 60, {{7, 90}, {1, 25}, {3, 1}}},
      {40, 70, 60, 1, {{90, 5}, {25, 1}, {1, 4}}},
      // 1024 / 2 makes every centre a multiple of 1/512, so weights land on
      // exact halves and the rounding decides them.
      {120, 80, 3, 2, {{1025, 5}}},
  };
  for (const TIEBitmapPixelFormat Format : PhotoFormats) {
    const TIEBitmapPixelFormat TargetFormat = Format == ie1g ? ie24RGB : Format;
    for (const TSourceCase& Source : Sources) {
      for (const TSize Size : Source.Targets) {
        for (const TResampleFilter Filter : SeparableFilters) {
          TComparison C(PhotoAs(Format, Source.Left, Source.Top, Source.Width, Source.Height), Size, TargetFormat);
          ::ResampleSeparable(*C.ActualSource, *C.Actual, Filter, nullptr, C.ActualProgress.Event());
          transcript::ResampleSeparable(*C.ExpectedSource, *C.Expected, Filter, nullptr, C.ExpectedProgress.Event());
          C.Check(std::string(FormatName(Format)) + " " + SizeText({Source.Width, Source.Height}) + " to " +
                  SizeText(Size) + " filter " + std::to_string(Filter));
        }
      }
    }
  }
}

// Black and white noise makes the negative lobes overshoot both ends, so the
// limiting to 0..255 and the division of negative totals are exercised.
TEST(ResampleTranscript, SeparableFilterOnNoise) {
  for (const TIEBitmapPixelFormat Format : {ie24RGB, ie8g}) {
    auto Noise = std::make_unique<TIEBitmap>(40, 30, Format);
    std::uint32_t Seed = 12345;
    for (std::int32_t Y = 0; Y < 30; ++Y) {
      for (std::int32_t I = 0; I < 40 * IEBitmapChannelCount[Format]; ++I) {
        Seed = Seed * 1103515245u + 12345u;
        Noise->GetRow(Y)[I] = (Seed >> 16) & 1 ? 255 : 0;
      }
    }
    for (const TSize Size : {TSize{17, 13}, TSize{97, 71}, TSize{23, 50}}) {
      for (const TResampleFilter Filter : SeparableFilters) {
        TComparison C(std::make_unique<TIEBitmap>(), Size, Format);
        C.ActualSource->Assign(Noise.get());
        C.ExpectedSource->Assign(Noise.get());
        ::ResampleSeparable(*C.ActualSource, *C.Actual, Filter);
        transcript::ResampleSeparable(*C.ExpectedSource, *C.Expected, Filter);
        C.Check(std::string(FormatName(Format)) + " noise to " + SizeText(Size) + " filter " + std::to_string(Filter));
      }
    }
  }
}

// A single pixel is too small to filter; what the target then holds is the
// library's choice: its own bytes, or the pixel's colour everywhere.
TEST(ResampleTranscript, SeparableFilterOnASinglePixel) {
  for (const TIEBitmapPixelFormat Format : {ie24RGB, ie8g}) {
    for (const TResampleFilter Filter : SeparableFilters) {
      TComparison C(PhotoAs(Format, 10, 10, 1, 1), {5, 4}, Format);
      ::ResampleSeparable(*C.ActualSource, *C.Actual, Filter);
      TIEBitmap Flat(5, 4, Format);
      for (std::int32_t Y = 0; Y < 4; ++Y) {
        for (std::int32_t X = 0; X < 5; ++X) {
          std::memcpy(Flat.GetRow(Y) + X * Flat.GetBitCount() / 8, C.ActualSource->GetRow(0),
                      static_cast<std::size_t>(Flat.GetBitCount() / 8));
        }
      }
      EXPECT_TRUE(FirstDifference(*C.Actual, *C.Expected).empty() || FirstDifference(*C.Actual, Flat).empty())
          << FormatName(Format) << " filter " << static_cast<int>(Filter);
    }
  }
}

// Shrinking 1100 pixels to 5 leaves integer weights of 0 and 1 only.
TEST(ResampleTranscript, SeparableFilterAtStrongReduction) {
  auto Wide = std::make_unique<TIEBitmap>(1100, 3, ie8g);
  for (std::int32_t Y = 0; Y < 3; ++Y) {
    for (std::int32_t X = 0; X < 1100; ++X) Wide->SetPixel8(X, Y, static_cast<std::uint8_t>(X * 7 + Y));
  }
  for (const TResampleFilter Filter : SeparableFilters) {
    TComparison C(std::make_unique<TIEBitmap>(), {5, 3}, ie8g);
    C.ActualSource->Assign(Wide.get());
    C.ExpectedSource->Assign(Wide.get());
    ::ResampleSeparable(*C.ActualSource, *C.Actual, Filter);
    transcript::ResampleSeparable(*C.ExpectedSource, *C.Expected, Filter);
    C.Check("1100x3 to 5x3 filter " + std::to_string(Filter));
  }
}

// Shrinking by more than 512 rounds every weight to 0; taken literally the
// empty lists would give black. A flat colour must stay that colour.
TEST(ResampleTranscript, SeparableFilterKeepsAFlatColourAtExtremeReduction) {
  const TIEColorBGR Colour = MakeColorBGR(200, 37, 255);
  for (const std::int32_t Width : {600, 1100, 5000}) {
    TIEBitmap Source(Width, 3, ie24RGB);
    for (std::int32_t Y = 0; Y < 3; ++Y) {
      for (std::int32_t X = 0; X < Width; ++X) Source.SetPixelBGR(X, Y, Colour);
    }
    for (const TResampleFilter Filter : SeparableFilters) {
      TIEBitmap Target(2, 3, ie24RGB);
      ::ResampleSeparable(Source, Target, Filter);
      for (std::int32_t Y = 0; Y < 3; ++Y) {
        for (std::int32_t X = 0; X < 2; ++X) {
          EXPECT_EQ(Target.GetPixelBGR(X, Y), Colour) << Width << " filter " << static_cast<int>(Filter);
        }
      }
    }
  }
}

// Scales of exactly 1 copy; one scale of 1 still averages neighbouring pixels
// along that side; ratios that are not exact in binary test the truncations.
constexpr TSize FastLinearTargets[] = {{100, 67}, {13, 9},   {300, 190}, {400, 40}, {57, 230},  {1, 80}, {90, 1},
                                       {227, 60}, {80, 149}, {227, 149}, {1, 1},    {454, 298}, {76, 50}};

TEST(ResampleTranscript, FastLinearOnThePhoto) {
  for (const TSize Size : FastLinearTargets) {
    TComparison Rgb(PhotoAs(ie24RGB), Size, ie24RGB);
    ::ResampleFastLinear24(*Rgb.ActualSource, *Rgb.Actual, nullptr, Rgb.ActualProgress.Event());
    transcript::ResampleFastLinear24(*Rgb.ExpectedSource, *Rgb.Expected, nullptr, Rgb.ExpectedProgress.Event());
    Rgb.Check("ie24RGB to " + SizeText(Size));

    TComparison Grey(PhotoAs(ie8g), Size, ie8g);
    ::ResampleFastLinear8(*Grey.ActualSource, *Grey.Actual);
    transcript::ResampleFastLinear8(*Grey.ExpectedSource, *Grey.Expected);
    Grey.Check("ie8g to " + SizeText(Size));
  }
  // Single rows and columns as sources.
  for (const TSize Size : {TSize{7, 90}, TSize{1, 25}, TSize{3, 1}}) {
    TComparison Column(PhotoAs(ie24RGB, 100, 20, 1, 60), Size, ie24RGB);
    ::ResampleFastLinear24(*Column.ActualSource, *Column.Actual, nullptr, Column.ActualProgress.Event());
    transcript::ResampleFastLinear24(*Column.ExpectedSource, *Column.Expected, nullptr,
                                     Column.ExpectedProgress.Event());
    Column.Check("ie24RGB 1x60 to " + SizeText(Size));
  }
}

// Every filter through the routing of ResampleFiltered, on an 80 x 60 part of
// the photo: the separable and fast routes, the area-coverage routes of the
// 16-bit formats, and formats no route takes (their targets keep their bytes).
TEST(ResampleTranscript, ResampleFilteredRoutes) {
  for (const TIEBitmapPixelFormat Format : {ie24RGB, ie8g, ieGray16, ieRGB48, ie8p}) {
    for (const TSize Size : {TSize{35, 26}, TSize{130, 90}}) {
      for (std::int32_t Filter = rfTriangle; Filter <= rfProjectWB; ++Filter) {
        TComparison C(PhotoAs(Format, 60, 40, 80, 60), Size, Format);
        ::ResampleFiltered(*C.ActualSource, *C.Actual, static_cast<TResampleFilter>(Filter), nullptr,
                           C.ActualProgress.Event());
        transcript::ResampleFiltered(*C.ExpectedSource, *C.Expected, static_cast<TResampleFilter>(Filter), nullptr,
                                     C.ExpectedProgress.Event());
        C.Check(std::string(FormatName(Format)) + " to " + SizeText(Size) + " filter " + std::to_string(Filter));
      }
    }
  }
}

// 1-bit sources: every filter through ResampleBilevel (grey 24-bit targets, or
// 1-bit ones for the projections).
TEST(ResampleTranscript, ResampleBilevelRoutes) {
  constexpr TSize Targets[] = {{100, 67}, {13, 9}, {300, 190}, {400, 40}, {57, 230}, {1, 80}, {90, 1}, {227, 149}};
  for (const TSize Size : Targets) {
    for (std::int32_t Filter = rfTriangle; Filter <= rfProjectWB; ++Filter) {
      const bool Projects = Filter == rfProjectBW || Filter == rfProjectWB;
      TComparison C(PhotoAs(ie1g), Size, Projects ? ie1g : ie24RGB);
      ::ResampleBilevel(*C.ActualSource, *C.Actual, static_cast<TResampleFilter>(Filter));
      transcript::ResampleBilevel(*C.ExpectedSource, *C.Expected, static_cast<TResampleFilter>(Filter));
      C.Check("ie1g to " + SizeText(Size) + " filter " + std::to_string(Filter));
    }
  }
}

TEST(ResampleTranscript, BilevelLinearProgress) {
  for (const TSize Size : {TSize{300, 190}, TSize{100, 300}, TSize{13, 9}}) {
    TComparison C(PhotoAs(ie1g), Size, ie24RGB);
    ::ResampleBilevelLinear(*C.ActualSource, *C.Actual, nullptr, C.ActualProgress.Event());
    transcript::ResampleBilevelLinear(*C.ExpectedSource, *C.Expected, nullptr, C.ExpectedProgress.Event());
    C.Check("ie1g to " + SizeText(Size));
  }
}

// Rectangles inside the photo, enlarged as well as shrunk.
TEST(ResampleTranscript, ShrinkAreaAverageOfRectangles) {
  struct TCase {
    std::int32_t X1, Y1, X2, Y2;
    TSize Size;
  } const Cases[] = {{0, 0, 226, 148, {100, 67}},  {0, 0, 226, 148, {13, 9}},   {30, 20, 129, 99, {33, 19}},
                     {30, 20, 129, 99, {150, 90}}, {5, 100, 220, 148, {1, 1}},  {50, 10, 50, 140, {1, 40}},
                     {3, 7, 200, 7, {60, 1}},      {200, 120, 226, 148, {5, 5}}};
  for (const TCase& Case : Cases) {
    TComparison C(PhotoAs(ie1g), Case.Size, ie24RGB);
    ::ShrinkAreaAverage(*C.ActualSource, Case.X1, Case.Y1, Case.X2, Case.Y2, *C.Actual);
    transcript::ShrinkAreaAverage(*C.ExpectedSource, Case.X1, Case.Y1, Case.X2, Case.Y2, *C.Expected);
    C.Check("(" + std::to_string(Case.X1) + ", " + std::to_string(Case.Y1) + ") - (" + std::to_string(Case.X2) + ", " +
            std::to_string(Case.Y2) + ") to " + SizeText(Case.Size));
  }
}

TEST(ResampleTranscript, ProjectionsOfThePhoto) {
  for (const TSize Size : {TSize{100, 67}, TSize{13, 9}, TSize{300, 190}, TSize{1, 80}, TSize{90, 1}}) {
    for (const bool WhiteWins : {false, true}) {
      const std::string Case = SizeText(Size) + (WhiteWins ? " white wins" : " black wins");
      // A 24-bit target is reallocated as 1-bit.
      TComparison Rgb(PhotoAs(ie24RGB), Size, ie24RGB);
      ::ProjectRGBToBilevel(*Rgb.ActualSource, *Rgb.Actual, WhiteWins, nullptr, Rgb.ActualProgress.Event());
      transcript::ProjectRGBToBilevel(*Rgb.ExpectedSource, *Rgb.Expected, WhiteWins, nullptr,
                                      Rgb.ExpectedProgress.Event());
      Rgb.Check("ie24RGB to " + Case);

      TComparison Bits(PhotoAs(ie1g), Size, ie1g);
      ::ProjectBilevel(*Bits.ActualSource, *Bits.Actual, WhiteWins);
      transcript::ProjectBilevel(*Bits.ExpectedSource, *Bits.Expected, WhiteWins);
      Bits.Check("ie1g to " + Case);
    }
  }
}

// The engine with an alpha channel: fully transparent pixels turn grey in the
// source, and the alpha channel follows the filter.
TEST(ResampleTranscript, ResampleBitmapWithAlpha) {
  for (const TIEBitmapPixelFormat Format : PhotoFormats) {
    for (const TResampleFilter Filter : {rfNone, rfTriangle, rfLanczos3, rfFastLinear, rfBilinear, rfProjectBW}) {
      auto Source = PhotoAs(Format);
      TIEBitmap& Alpha = *Source->GetAlphaBitmap();
      for (std::int32_t Y = 0; Y < Source->GetHeight(); ++Y) {
        for (std::int32_t X = 0; X < Source->GetWidth(); ++X) Alpha.SetPixel8(X, Y, X < 60 ? 0 : (X * 5 + Y) & 255);
      }
      TComparison C(std::move(Source), {100, 67}, Format);
      ::ResampleBitmap(*C.ActualSource, *C.Actual, Filter, nullptr, C.ActualProgress.Event());
      transcript::ResampleBitmap(*C.ExpectedSource, *C.Expected, Filter, nullptr, C.ExpectedProgress.Event());
      const std::string Case = std::string(FormatName(Format)) + " filter " + std::to_string(Filter);
      C.Check(Case);
      EXPECT_EQ(FirstDifference(*C.ActualSource, *C.ExpectedSource), "") << Case;
      ASSERT_TRUE(C.Actual->HasAlpha()) << Case;
      EXPECT_EQ(FirstDifference(*C.Actual->GetAlphaBitmap(), *C.Expected->GetAlphaBitmap()), "") << Case;
      EXPECT_EQ(C.Actual->GetAlphaBitmap()->Solid, C.Expected->GetAlphaBitmap()->Solid) << Case;
    }
  }
}

// The worked examples, so that the transcription itself is checked against
// numbers worked out by hand.
TEST(ResampleTranscript, WorkedExamples) {
  TIEBitmap Row(4, 1, ie8g);
  for (std::int32_t X = 0; X < 4; ++X) Row.SetPixel8(X, 0, static_cast<std::uint8_t>(10 + 40 * X));
  // Fast linear, 4 to 2: the mean of 0 .. 2, then pixel 2 alone.
  for (const bool Library : {true, false}) {
    TIEBitmap Target(2, 1, ie8g);
    Library ? ::ResampleFastLinear8(Row, Target) : transcript::ResampleFastLinear8(Row, Target);
    EXPECT_EQ(Target.GetPixel8(0, 0), (10 + 50 + 90) / 3) << Library;
    EXPECT_EQ(Target.GetPixel8(1, 0), 90) << Library;
  }
  // Triangle, 2 to 5 (two rows, since a 2 x 1 image is too small): aligned
  // ends, centres at 0, 1/4, 1/2, 3/4, 1 with weights 256/0, 192/64, 128/128.
  TIEBitmap Pair(2, 2, ie8g);
  for (std::int32_t Y = 0; Y < 2; ++Y) {
    Pair.SetPixel8(0, Y, 0);
    Pair.SetPixel8(1, Y, 200);
  }
  for (const bool Library : {true, false}) {
    TIEBitmap Target(5, 2, ie8g);
    Library ? ::ResampleSeparable(Pair, Target, rfTriangle) : transcript::ResampleSeparable(Pair, Target, rfTriangle);
    const std::uint8_t Expected[] = {0, 50, 100, 150, 200};
    for (std::int32_t X = 0; X < 5; ++X) EXPECT_EQ(Target.GetPixel8(X, 1), Expected[X]) << Library << " " << X;
  }
}

// Empty sources (a bitmap cannot be empty along one side only) have nothing
// to read: the kernels must not touch a sample nor write a pixel.
TEST(ResampleTranscript, EmptySourcesWriteNothing) {
  const auto Run = [](TIEBitmapPixelFormat SourceFormat, TIEBitmapPixelFormat TargetFormat, auto Library,
                      auto Transcript, const std::string& Case) {
    TComparison C(std::make_unique<TIEBitmap>(), {4, 3}, TargetFormat);
    C.ActualSource->AllocatePixels(0, 0, SourceFormat);
    Library(*C.ActualSource, *C.Actual);
    Transcript(*C.ExpectedSource, *C.Expected);
    C.Check(Case);
  };
  Run(
      ie24RGB, ie24RGB, [](TIEBitmap& S, TIEBitmap& T) { ::ResampleFastLinear24(S, T); },
      [](TIEBitmap& S, TIEBitmap& T) { transcript::ResampleFastLinear24(S, T); }, "fast linear");
  Run(
      ie24RGB, ie24RGB, [](TIEBitmap& S, TIEBitmap& T) { ::ResampleSeparable(S, T, rfLanczos3); },
      [](TIEBitmap& S, TIEBitmap& T) { transcript::ResampleSeparable(S, T, rfLanczos3); }, "separable");
  Run(
      ie1g, ie24RGB, [](TIEBitmap& S, TIEBitmap& T) { ::ResampleBilevelLinear(S, T); },
      [](TIEBitmap& S, TIEBitmap& T) { transcript::ResampleBilevelLinear(S, T); }, "bilevel linear");
  Run(
      ie1g, ie24RGB, [](TIEBitmap& S, TIEBitmap& T) { ::ShrinkAreaAverage(S, 0, 0, 3, 3, T); },
      [](TIEBitmap& S, TIEBitmap& T) { transcript::ShrinkAreaAverage(S, 0, 0, 3, 3, T); }, "area average");
  Run(
      ie1g, ie1g, [](TIEBitmap& S, TIEBitmap& T) { ::ProjectBilevel(S, T, false); },
      [](TIEBitmap& S, TIEBitmap& T) { transcript::ProjectBilevel(S, T, false); }, "bilevel projection");
  Run(
      ie24RGB, ie1g, [](TIEBitmap& S, TIEBitmap& T) { ::ProjectRGBToBilevel(S, T, true); },
      [](TIEBitmap& S, TIEBitmap& T) { transcript::ProjectRGBToBilevel(S, T, true); }, "24-bit projection");
}

}  // namespace
