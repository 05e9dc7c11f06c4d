#include "ieresamplebilevel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/bitmappixels.h"

namespace {

using TGrid = std::vector<std::vector<std::int32_t>>;

// An ie1g bitmap from rows of 0 and 1.
void BuildBits(TIEBitmap& Bitmap, const TGrid& Rows) {
  Bitmap.AllocatePixels(static_cast<std::int32_t>(Rows[0].size()), static_cast<std::int32_t>(Rows.size()), ie1g);
  for (std::size_t Y = 0; Y < Rows.size(); ++Y) {
    for (std::size_t X = 0; X < Rows[Y].size(); ++X) {
      SetRowBit(Bitmap.GetRow(static_cast<std::int32_t>(Y)), static_cast<std::int32_t>(X), Rows[Y][X] != 0);
    }
  }
}

TGrid Bits(TIEBitmap& Bitmap) {
  TGrid Rows(static_cast<std::size_t>(Bitmap.GetHeight()));
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    for (std::int32_t X = 0; X < Bitmap.GetWidth(); ++X) {
      Rows[static_cast<std::size_t>(Y)].push_back(GetRowBit(Bitmap.GetRow(Y), X) != 0 ? 1 : 0);
    }
  }
  return Rows;
}

// The grey levels of an ie24RGB bitmap, every pixel checked to be grey.
TGrid Greys(TIEBitmap& Bitmap) {
  TGrid Rows(static_cast<std::size_t>(Bitmap.GetHeight()));
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    for (std::int32_t X = 0; X < Bitmap.GetWidth(); ++X) {
      const TIEColorBGR Pixel = Bitmap.GetPixelBGR(X, Y);
      EXPECT_TRUE(Pixel.b == Pixel.g && Pixel.g == Pixel.r) << "at " << X << "," << Y;
      Rows[static_cast<std::size_t>(Y)].push_back(Pixel.b);
    }
  }
  return Rows;
}

void FillColour(TIEBitmap& Bitmap, TIEColorBGR Colour) {
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    for (std::int32_t X = 0; X < Bitmap.GetWidth(); ++X) Bitmap.SetPixelBGR(X, Y, Colour);
  }
}

// Blocks reach back half a block and forward half the whole block size: a 2:1
// shrink looks at columns 0..1 and 1..3. A rectangle's blocks may start left
// of it (cut only at the image's edge) but never above it.
TEST(ShrinkAreaAverage, AveragesTheSetBitsOfOverlappingBlocks) {
  const TGrid LeftHalf = {{1, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}};
  const TGrid Marked = {{0, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}};
  const struct {
    TGrid Source;
    std::int32_t X1, Y1, X2, Y2, TargetWidth, TargetHeight;
    TGrid Expected;
  } Cases[] = {
      {LeftHalf, 0, 0, 3, 3, 2, 2, {{255, 85}, {255, 85}}},
      {LeftHalf, 0, 0, 3, 3, 1, 1, {{170}}},  // columns 0..2, rows 0..2
      {Marked, 2, 2, 3, 3, 1, 1, {{42}}},     // columns 1..3, rows 2..3: one bit of six
      // Enlarging: blocks 0..0, 0..0, 0..1, 1..1 on both axes.
      {Marked, 0, 1, 1, 2, 4, 4, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 63, 127}, {0, 0, 127, 255}}},
  };
  for (const auto& C : Cases) {
    TIEBitmap Source;
    BuildBits(Source, C.Source);
    TIEBitmap Target(C.TargetWidth, C.TargetHeight, ie24RGB);
    ShrinkAreaAverage(Source, C.X1, C.Y1, C.X2, C.Y2, Target);
    EXPECT_EQ(Greys(Target), C.Expected) << "rectangle " << C.X1 << "," << C.Y1 << " - " << C.X2 << "," << C.Y2;
  }
}

// Rectangles that do not lie within the source, and formats the routine does
// not take, leave Target as it was.
TEST(ShrinkAreaAverage, LeavesTargetAloneForBadRectanglesAndFormats) {
  const struct {
    std::int32_t X1, Y1, X2, Y2;
    TIEBitmapPixelFormat SourceFormat, TargetFormat;
  } Cases[] = {{0, 0, 4, 3, ie1g, ie24RGB},  {0, 0, 3, 4, ie1g, ie24RGB}, {-1, 0, 3, 3, ie1g, ie24RGB},
               {0, -2, 3, 3, ie1g, ie24RGB}, {3, 0, 2, 3, ie1g, ie24RGB}, {0, 3, 3, 2, ie1g, ie24RGB},
               {0, 0, 3, 3, ie8g, ie24RGB},  {0, 0, 3, 3, ie1g, ie8g}};
  for (const auto& C : Cases) {
    TIEBitmap Source(4, 4, C.SourceFormat);
    FillDistinctPixels(Source, 2);
    TIEBitmap Target(2, 2, C.TargetFormat);
    FillDistinctPixels(Target, 7);
    TIEBitmap Before;
    Before.Assign(&Target);
    ShrinkAreaAverage(Source, C.X1, C.Y1, C.X2, C.Y2, Target);
    ExpectPixelsFrom(Target, Before, 2, 2, Unmoved,
                     "rectangle " + std::to_string(C.X1) + "," + std::to_string(C.Y1) + " - " + std::to_string(C.X2) +
                         "," + std::to_string(C.Y2));
  }
}

// Where either side grows, bits are read as 0 or 255 and interpolated along
// both axes, even the one that shrinks (picking samples, never averaging);
// where both shrink, the area average takes over.
TEST(ResampleBilevelLinear, InterpolatesUnlessBothSidesShrink) {
  const TGrid Pattern = {{1, 0, 0, 1, 1, 0}, {0, 1, 1, 0, 0, 0}, {1, 1, 1, 1, 0, 0}, {0, 0, 0, 0, 1, 1}};
  const struct {
    TGrid Source;
    std::int32_t TargetWidth, TargetHeight;
    TGrid Expected;
  } Cases[] = {
      {{{1, 0}}, 5, 1, {{255, 153, 51, 0, 0}}},
      {{{1}, {0}}, 1, 5, {{255}, {153}, {51}, {0}, {0}}},
      {{{1, 0, 0, 1}}, 2, 2, {{255, 0}, {255, 0}}},
  };
  for (const auto& C : Cases) {
    TIEBitmap Source;
    BuildBits(Source, C.Source);
    TIEBitmap Target(C.TargetWidth, C.TargetHeight, ie24RGB);
    ResampleBilevelLinear(Source, Target);
    EXPECT_EQ(Greys(Target), C.Expected) << C.TargetWidth << " x " << C.TargetHeight;
  }
  TIEBitmap Source;
  BuildBits(Source, Pattern);
  TIEBitmap Shrunk(4, 3, ie24RGB), Averaged(4, 3, ie24RGB);
  ResampleBilevelLinear(Source, Shrunk);
  ShrinkAreaAverage(Source, 0, 0, 5, 3, Averaged);
  ExpectPixelsFrom(Shrunk, Averaged, 4, 3, Unmoved, "both sides shrinking");
}

TEST(ResampleBilevelLinear, EqualSizesCopyTheBitmapAndProgressCountsBothPasses) {
  TIEBitmap Source(9, 2, ie1g);
  FillDistinctPixels(Source, 4);
  TIEBitmap Copy(9, 2, ie24RGB);
  ResampleBilevelLinear(Source, Copy);
  ExpectPixelsFrom(Copy, Source, 9, 2, Unmoved, "equal sizes");

  TIEBitmap Target(4, 3, ie24RGB);
  TObject Sender;
  std::vector<std::int32_t> Reported;
  ResampleBilevelLinear(Source, Target, &Sender, [&](TObject* From, std::int32_t Percent) {
    EXPECT_EQ(From, &Sender);
    Reported.push_back(Percent);
  });
  EXPECT_EQ(Reported, (std::vector<std::int32_t>{0, 18, 36, 54, 72}));
}

// The block of target column k runs from where column k − 1 falls to where k
// falls (column 0 looks at source column 0 alone), rows alike; the last block
// runs to the source's edge. A 24-bit pixel is black with all channels below
// 128 and white with all above; 128 itself is neither.
TEST(ProjectRGBToBilevel, MarksTargetPixelsWhoseBlockHoldsTheWinningColour) {
  const TIEColorBGR White = MakeColorBGR(255, 255, 255), Black = MakeColorBGR(0, 0, 0);
  const struct {
    bool WhiteWins;
    TIEColorBGR Background, Mark;
    std::int32_t MarkX;
    std::vector<std::int32_t> Expected;
  } Cases[] = {
      {false, White, Black, 0, {0, 0, 1}},
      {false, White, Black, 1, {1, 0, 1}},
      {false, White, Black, 3, {1, 0, 0}},
      {false, White, Black, 5, {1, 1, 0}},
      {false, White, MakeColorBGR(127, 127, 127), 8, {1, 1, 0}},
      {false, White, MakeColorBGR(127, 128, 0), 8, {1, 1, 1}},
      {true, Black, White, 3, {0, 1, 1}},
      {true, Black, MakeColorBGR(129, 129, 129), 8, {0, 0, 1}},
      {true, Black, MakeColorBGR(255, 128, 255), 8, {0, 0, 0}},
  };
  for (const auto& C : Cases) {
    // Nine columns into three: blocks 0..0, 0..3, 3..8.
    TIEBitmap Source(9, 1, ie24RGB);
    FillColour(Source, C.Background);
    Source.SetPixelBGR(C.MarkX, 0, C.Mark);
    TIEBitmap Target(3, 1, ie1g);
    ProjectRGBToBilevel(Source, Target, C.WhiteWins);
    EXPECT_EQ(Bits(Target), TGrid{C.Expected}) << (C.WhiteWins ? "white" : "black") << " wins, mark at " << C.MarkX;
  }
}

// The purpose of the projection: a one-pixel line survives any reduction,
// wherever it lies, the image's last row and column included.
TEST(ProjectRGBToBilevel, KeepsThinLinesAtAnyReduction) {
  const TIEColorBGR White = MakeColorBGR(255, 255, 255), Black = MakeColorBGR(0, 0, 0);
  const std::int32_t Width = 101, Height = 67;
  for (const bool WhiteWins : {false, true}) {
    for (const std::int32_t Line : {0, 1, 33, 50, 65, 66}) {
      for (const auto& [TW, TH] : {std::pair{50, 33}, std::pair{10, 7}, std::pair{3, 2}, std::pair{1, 1}}) {
        TIEBitmap Source(Width, Height, ie24RGB);
        FillColour(Source, WhiteWins ? Black : White);
        for (std::int32_t X = 0; X < Width; ++X) Source.SetPixelBGR(X, Line, WhiteWins ? White : Black);
        for (std::int32_t Y = 0; Y < Height; ++Y) Source.SetPixelBGR(Width - 1 - Line, Y, WhiteWins ? White : Black);
        TIEBitmap Target(TW, TH, ie24RGB);
        ProjectRGBToBilevel(Source, Target, WhiteWins);
        ASSERT_EQ(Target.GetPixelFormat(), ie1g);
        const TGrid Result = Bits(Target);
        const std::int32_t Winner = WhiteWins ? 1 : 0;
        bool RowFound = false, ColumnFound = false;
        for (std::int32_t Y = 0; Y < TH; ++Y) {
          RowFound = RowFound || std::count(Result[static_cast<std::size_t>(Y)].begin(),
                                            Result[static_cast<std::size_t>(Y)].end(), Winner) == TW;
        }
        for (std::int32_t X = 0; X < TW; ++X) {
          std::int32_t Count = 0;
          for (const auto& Row : Result) Count += Row[static_cast<std::size_t>(X)] == Winner ? 1 : 0;
          ColumnFound = ColumnFound || Count == TH;
        }
        EXPECT_TRUE(RowFound && ColumnFound)
            << (WhiteWins ? "white" : "black") << " line " << Line << " into " << TW << " x " << TH;
      }
    }
  }
}

TEST(ProjectRGBToBilevel, ReportsProgressAfterEveryTargetRow) {
  TIEBitmap Source(8, 8, ie24RGB);
  FillDistinctPixels(Source, 1);
  TIEBitmap Target(2, 3, ie1g);
  TObject Sender;
  std::vector<std::int32_t> Reported;
  ProjectRGBToBilevel(Source, Target, false, &Sender, [&](TObject* From, std::int32_t Percent) {
    EXPECT_EQ(From, &Sender);
    Reported.push_back(Percent);
  });
  EXPECT_EQ(Reported, (std::vector<std::int32_t>{0, 28, 57}));
}

// Set bits are white: white wins on any set bit in the block, black on any
// clear one.
TEST(ProjectBilevel, ProjectsBitsWithEitherColourWinning) {
  const TGrid Source = {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}};
  const struct {
    TGrid Source;
    bool WhiteWins;
    std::int32_t TargetWidth, TargetHeight;
    TGrid Expected;
  } Cases[] = {
      // Columns 0..0, 0..2, 2..5; rows 0..0, 0..3.
      {Source, true, 3, 2, {{0, 0, 0}, {0, 0, 1}}},
      {{{1, 1, 1, 0, 1, 1}}, false, 3, 1, {{1, 1, 0}}},
      {{{1, 1, 1, 1, 1, 1}}, false, 3, 1, {{1, 1, 1}}},
      {{{1, 0}}, true, 4, 1, {{1, 1, 1, 0}}},  // columns 0..0, 0..0, 0..1, 1..1
  };
  for (const auto& C : Cases) {
    TIEBitmap Bitmap;
    BuildBits(Bitmap, C.Source);
    TIEBitmap Target(C.TargetWidth, C.TargetHeight, ie1g);
    ProjectBilevel(Bitmap, Target, C.WhiteWins);
    EXPECT_EQ(Bits(Target), C.Expected) << (C.WhiteWins ? "white" : "black") << " wins into " << C.TargetWidth;
  }
}

// The routes of a 1-bit source by filter.
TEST(ResampleBilevel, RoutesEachFilter) {
  TIEBitmap Source(13, 9, ie1g);
  FillDistinctPixels(Source, 8);
  for (const TResampleFilter Filter :
       {rfFastLinear, rfBilinear, rfBicubic, rfProjectBW, rfProjectWB, rfTriangle, rfLanczos3}) {
    const bool Projecting = Filter == rfProjectBW || Filter == rfProjectWB;
    TIEBitmap Target(6, 20, ie24RGB), Expected(6, 20, ie24RGB);
    ResampleBilevel(Source, Target, Filter);
    if (Projecting) {
      ProjectBilevel(Source, Expected, Filter == rfProjectWB);
    } else if (Filter == rfTriangle || Filter == rfLanczos3) {
      ResampleSeparable(Source, Expected, Filter);
    } else {
      ResampleBilevelLinear(Source, Expected);
    }
    EXPECT_EQ(Target.GetPixelFormat(), Projecting ? ie1g : ie24RGB) << "filter " << Filter;
    ExpectPixelsFrom(Target, Expected, 6, 20, Unmoved, "filter " + std::to_string(Filter));
  }
}

}  // namespace
