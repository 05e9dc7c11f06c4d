#include "ieresamplefast.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "../foundation/iebitmap_testing.h"
#include "imaging/bitmappixels.h"

namespace {

using TGrid = std::vector<std::vector<std::int32_t>>;

void BuildGrey(TIEBitmap& Bitmap, const TGrid& Rows) {
  Bitmap.AllocatePixels(static_cast<std::int32_t>(Rows[0].size()), static_cast<std::int32_t>(Rows.size()), ie8g);
  for (std::size_t Y = 0; Y < Rows.size(); ++Y) {
    for (std::size_t X = 0; X < Rows[Y].size(); ++X)
      Bitmap.GetRow(static_cast<std::int32_t>(Y))[X] = static_cast<std::uint8_t>(Rows[Y][X]);
  }
}

TGrid GreyLevels(TIEBitmap& Bitmap) {
  TGrid Rows(static_cast<std::size_t>(Bitmap.GetHeight()));
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    for (std::int32_t X = 0; X < Bitmap.GetWidth(); ++X)
      Rows[static_cast<std::size_t>(Y)].push_back(Bitmap.GetRow(Y)[X]);
  }
  return Rows;
}

// The same levels in three channels that differ, so that a mixed-up channel
// shows: blue V, green 255 − V, red V.
void BuildColour(TIEBitmap& Bitmap, const TGrid& Rows) {
  Bitmap.AllocatePixels(static_cast<std::int32_t>(Rows[0].size()), static_cast<std::int32_t>(Rows.size()), ie24RGB);
  for (std::size_t Y = 0; Y < Rows.size(); ++Y) {
    for (std::size_t X = 0; X < Rows[Y].size(); ++X) {
      const auto V = static_cast<std::uint8_t>(Rows[Y][X]);
      Bitmap.SetPixelBGR(static_cast<std::int32_t>(X), static_cast<std::int32_t>(Y),
                         MakeColorBGR(V, static_cast<std::uint8_t>(255 - V), V));
    }
  }
}

void ExpectColourLevels(TIEBitmap& Bitmap, const TGrid& Expected, const std::string& What) {
  ASSERT_EQ(Bitmap.GetHeight(), static_cast<std::int32_t>(Expected.size())) << What;
  ASSERT_EQ(Bitmap.GetWidth(), static_cast<std::int32_t>(Expected[0].size())) << What;
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    for (std::int32_t X = 0; X < Bitmap.GetWidth(); ++X) {
      const TIEColorBGR Pixel = Bitmap.GetPixelBGR(X, Y);
      const std::int32_t V = Expected[static_cast<std::size_t>(Y)][static_cast<std::size_t>(X)];
      EXPECT_EQ(Pixel.b, V) << What << " at " << X << "," << Y;
      EXPECT_EQ(Pixel.r, V) << What << " at " << X << "," << Y;
      // Green holds 255 − V in the source; means and interpolations of it are
      // 255 minus those of V, give or take the rounding down of both.
      EXPECT_NEAR(Pixel.g, 255 - V, 1) << What << " at " << X << "," << Y;
    }
  }
}

TGrid Transposed(const TGrid& Rows) {
  TGrid Result(Rows[0].size());
  for (const auto& Row : Rows) {
    for (std::size_t X = 0; X < Row.size(); ++X) Result[X].push_back(Row[X]);
  }
  return Result;
}

// One row scaled horizontally and the same values as a column scaled
// vertically. Boxes share their edge sample; the last target pixel's box ends
// where it starts; enlarging floors the interpolation, also downwards. With
// 10 → 4 the quotient 2 / 0.4 comes out just below 5 in extended precision:
// box ends get a 1e−10 lift horizontally but not vertically, and box starts
// never get it.
TEST(ResampleFastLinear, ScalesRowsAndColumnsByTheFixedPointRules) {
  const struct {
    std::vector<std::int32_t> Source;
    std::int32_t TargetLength;
    std::vector<std::int32_t> Horizontal, Vertical;
  } Cases[] = {
      {{10, 20, 30, 40}, 2, {20, 30}, {20, 30}},
      {{0, 100}, 5, {0, 39, 79, 100, 100}, {0, 39, 79, 100, 100}},
      {{100, 0}, 5, {100, 60, 20, 0, 0}, {100, 60, 20, 0, 0}},
      {{0, 10, 20, 30, 40, 50, 60, 70, 80, 90}, 4, {10, 35, 55, 70}, {10, 30, 55, 70}},
      {{7, 9, 200}, 1, {7}, {7}},
  };
  for (const auto& C : Cases) {
    const std::string What = "length " + std::to_string(C.Source.size()) + " to " + std::to_string(C.TargetLength);
    {
      TIEBitmap Source;
      BuildGrey(Source, {C.Source});
      TIEBitmap Target(C.TargetLength, 1, ie8g);
      ResampleFastLinear8(Source, Target);
      EXPECT_EQ(GreyLevels(Target), TGrid{C.Horizontal}) << What << " across, 8-bit";
      TIEBitmap Colour;
      BuildColour(Colour, {C.Source});
      TIEBitmap ColourTarget(C.TargetLength, 1, ie24RGB);
      ResampleFastLinear24(Colour, ColourTarget);
      ExpectColourLevels(ColourTarget, {C.Horizontal}, What + " across, 24-bit");
    }
    {
      TIEBitmap Source;
      BuildGrey(Source, Transposed({C.Source}));
      TIEBitmap Target(1, C.TargetLength, ie8g);
      ResampleFastLinear8(Source, Target);
      EXPECT_EQ(GreyLevels(Target), Transposed({C.Vertical})) << What << " down, 8-bit";
      TIEBitmap Colour;
      BuildColour(Colour, Transposed({C.Source}));
      TIEBitmap ColourTarget(1, C.TargetLength, ie24RGB);
      ResampleFastLinear24(Colour, ColourTarget);
      ExpectColourLevels(ColourTarget, Transposed({C.Vertical}), What + " down, 24-bit");
    }
  }
}

// Both passes together: the columns are averaged first (ScaleX exactly 1 still
// takes the box of a pixel and its right neighbour), then the rows.
TEST(ResampleFastLinear, AveragesColumnsBeforeRows) {
  TIEBitmap Source;
  BuildGrey(Source, {{0, 100, 200, 50}, {40, 60, 80, 250}, {10, 10, 10, 10}, {0, 0, 0, 0}});
  TIEBitmap Target(4, 2, ie8g);
  ResampleFastLinear8(Source, Target);
  // Columns: {50, 150, 125, 50}, {50, 70, 165, 250}, {10, 10, 10, 10}, {0, 0, 0, 0};
  // rows 0..2 and 2..2.
  EXPECT_EQ(GreyLevels(Target), (TGrid{{36, 76, 100, 103}, {10, 10, 10, 10}}));
}

TEST(ResampleFastLinear, EqualSizesGiveAnExactCopy) {
  for (const TIEBitmapPixelFormat Format : {ie8g, ie24RGB}) {
    TIEBitmap Source(7, 5, Format);
    FillDistinctPixels(Source, 3);
    TIEBitmap Target(7, 5, Format);
    if (Format == ie8g) {
      ResampleFastLinear8(Source, Target);
    } else {
      ResampleFastLinear24(Source, Target);
    }
    ExpectPixelsFrom(
        Target, Source, 7, 5,
        [](std::int32_t X, std::int32_t Y) {
          return std::pair{X, Y};
        },
        "format " + std::to_string(Format));
  }
}

// A row is reported after every source row and every target row, on one
// scale of SourceHeight + TargetHeight + 0.5 rows; the 8-bit route reports nothing.
TEST(ResampleFastLinear, ReportsProgressAfterEveryRow) {
  TIEBitmap Source(3, 2, ie24RGB);
  FillDistinctPixels(Source, 1);
  TIEBitmap Target(4, 3, ie24RGB);
  TObject Sender;
  std::vector<std::int32_t> Reported;
  ResampleFastLinear24(Source, Target, &Sender, [&](TObject* From, std::int32_t Percent) {
    EXPECT_EQ(From, &Sender);
    Reported.push_back(Percent);
  });
  EXPECT_EQ(Reported, (std::vector<std::int32_t>{0, 18, 36, 54, 72}));
}

// Formats the routes do not take and empty bitmaps leave Target as it was.
TEST(ResampleFastLinear, LeavesTargetAloneForOtherFormatsAndEmptyBitmaps) {
  const struct {
    TIEBitmapPixelFormat SourceFormat, TargetFormat;
    std::int32_t SourceWidth, TargetWidth;
    bool TwentyFour;
  } Cases[] = {{ie8g, ie24RGB, 3, 2, true},  {ie24RGB, ie8g, 3, 2, true},   {ieCIELab, ieCIELab, 3, 2, true},
               {ie24RGB, ie8g, 3, 2, false}, {ieGray16, ie8g, 3, 2, false}, {ie24RGB, ie24RGB, 0, 2, true},
               {ie8g, ie8g, 0, 2, false}};
  for (const auto& C : Cases) {
    TIEBitmap Source;
    if (C.SourceWidth > 0) Source.AllocatePixels(C.SourceWidth, 2, C.SourceFormat);
    TIEBitmap Target(C.TargetWidth, 3, C.TargetFormat);
    FillDistinctPixels(Target, 9);
    TIEBitmap Before;
    Before.Assign(&Target);
    if (C.TwentyFour) {
      ResampleFastLinear24(Source, Target);
    } else {
      ResampleFastLinear8(Source, Target);
    }
    ExpectPixelsFrom(
        Target, Before, C.TargetWidth, 3,
        [](std::int32_t X, std::int32_t Y) {
          return std::pair{X, Y};
        },
        "source format " + std::to_string(C.SourceFormat) + " width " + std::to_string(C.SourceWidth));
  }
}

// A file-backed source and target (one valid row at a time) give the same
// bytes as bitmaps in memory.
TEST(ResampleFastLinear, WorksRowByRowOnFileBackedBitmaps) {
  TEnoughDiskSpace Disk;
  TIEBitmap InMemory(37, 23, ie24RGB);
  FillDistinctPixels(InMemory, 5);
  TIEBitmap OnFile;
  OnFile.FileThreshold = 1;
  OnFile.Assign(&InMemory);
  ASSERT_EQ(OnFile.Location(), ieTempFile);
  for (const auto& [Width, Height] : {std::pair{11, 7}, std::pair{80, 50}, std::pair{20, 40}}) {
    TIEBitmap Expected(Width, Height, ie24RGB);
    ResampleFastLinear24(InMemory, Expected);
    TIEBitmap Target;
    Target.FileThreshold = 1;
    ASSERT_TRUE(Target.AllocatePixels(Width, Height, ie24RGB));
    ASSERT_EQ(Target.Location(), ieTempFile);
    ResampleFastLinear24(OnFile, Target);
    ExpectPixelsFrom(
        Target, Expected, Width, Height,
        [](std::int32_t X, std::int32_t Y) {
          return std::pair{X, Y};
        },
        std::to_string(Width) + " x " + std::to_string(Height));
  }
}

struct TJobRun {
  std::vector<std::vector<std::uint8_t>> Rows;
  std::vector<std::int32_t> RowsRead;
  std::vector<std::int32_t> Progress;
};

// Runs Job over noise rows (row 3, where there is one, left out as a null
// row) and keeps the target rows, the order the rows were asked for in and
// the progress.
TJobRun RunJob(TFastLinearJob Job) {
  std::mt19937 Random(static_cast<std::uint32_t>(Job.SourceWidth * 131 + Job.SourceHeight));
  std::vector<std::vector<std::uint8_t>> Source(static_cast<std::size_t>(Job.SourceHeight));
  for (auto& Row : Source) {
    Row.resize(static_cast<std::size_t>(Job.SourceWidth * Job.Channels));
    for (std::uint8_t& Sample : Row) Sample = static_cast<std::uint8_t>(Random());
  }
  TJobRun Run;
  Run.Rows.resize(static_cast<std::size_t>(Job.TargetHeight));
  Job.ReadSourceRow = [&](std::int32_t Row) -> const std::uint8_t* {
    Run.RowsRead.push_back(Row);
    return Row == 3 ? nullptr : Source[static_cast<std::size_t>(Row)].data();
  };
  const auto RowBytes = static_cast<std::size_t>(Job.TargetWidth * Job.Channels);
  Job.WriteTargetRow = [&](std::int32_t Row, const std::uint8_t* Samples) {
    Run.Rows[static_cast<std::size_t>(Row)].assign(Samples, Samples + RowBytes);
  };
  RunFastLinear(Job, nullptr, [&Run](TObject*, std::int32_t Percent) { Run.Progress.push_back(Percent); });
  return Run;
}

// The horizontal pass split into bands on several threads gives the bytes and
// the progress of the single pass, shrinking, enlarging and both at once, in
// one and three channels, with more bands than rows too.
TEST(ResampleFastLinear, GivesTheSameResultInThreadedBandsAsInOnePass) {
  const struct {
    std::int32_t SW, SH, TW, TH, Channels;
    bool InterpolateOnly;
  } Cases[] = {{601, 37, 7, 5, 3, false}, {601, 37, 7, 5, 1, false},  {37, 23, 80, 50, 3, false},
               {50, 9, 3, 20, 3, false},  {1, 9, 1, 4, 3, false},     {9, 4, 4, 1, 1, false},
               {90, 30, 13, 7, 3, true},  {333, 11, 333, 6, 3, false}};
  for (const auto& C : Cases) {
    const std::string What = std::to_string(C.SW) + " x " + std::to_string(C.SH) + " to " + std::to_string(C.TW) +
                             " x " + std::to_string(C.TH) + ", " + std::to_string(C.Channels) + " channels";
    TFastLinearJob Job;
    Job.SourceWidth = C.SW;
    Job.SourceHeight = C.SH;
    Job.TargetWidth = C.TW;
    Job.TargetHeight = C.TH;
    Job.Channels = C.Channels;
    Job.InterpolateOnly = C.InterpolateOnly;
    const TJobRun OnePass = RunJob(Job);
    for (const std::int32_t Bands : {2, 3, 40}) {
      Job.HorizontalBands = Bands;
      const TJobRun InBands = RunJob(Job);
      EXPECT_EQ(InBands.Rows, OnePass.Rows) << What << " in " << Bands << " bands";
      EXPECT_EQ(InBands.Progress, OnePass.Progress) << What << " in " << Bands << " bands";
      EXPECT_EQ(InBands.RowsRead, OnePass.RowsRead) << What << " in " << Bands << " bands";
    }
  }
}

}  // namespace
