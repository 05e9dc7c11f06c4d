/*
 * Checks the list of 3 × 3 filters and the routine that applies one to a rectangle of an 8-bit
 * grey bitmap. Expected pixels come from a slow reference that computes each value from an
 * untouched copy, because the filter works in place and its input is gone afterwards. The filter
 * list is shared by the whole program, so the test that changes it also builds it again. The other
 * tests take their filters by index from the builtin set.
 */
#include "iefilter3x3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "imaging/bitmappixels.h"

namespace {

// The filter's value at (X, Y) of Source, taken straight from its definition.
std::uint8_t ReferenceFilter(const TIEBitmap& Source, const TIEFilter3x3& Filter, std::int32_t X, std::int32_t Y) {
  long long Sum = 0;
  for (std::int32_t DY = -1; DY <= 1; ++DY) {
    for (std::int32_t DX = -1; DX <= 1; ++DX) {
      // Positions beyond the bitmap take the nearest edge pixel: at X = 0 with DX = -1, column 0
      // is read again.
      const std::int32_t SX = std::clamp(X + DX, 0, Source.GetWidth() - 1);
      const std::int32_t SY = std::clamp(Y + DY, 0, Source.GetHeight() - 1);
      Sum += static_cast<long long>(Filter.Coefficients[static_cast<std::size_t>((DY + 1) * 3 + DX + 1)]) *
             Source.GetPixel8(SX, SY);
    }
  }
  // A divisor of 0 counts as 1.
  const long long Divisor = Filter.Divisor == 0 ? 1 : Filter.Divisor;
  // The sign is dropped before the division: a sum of -300 with divisor 2 gives 150, while 300
  // with divisor -3 gives -100, which is limited to 0.
  return static_cast<std::uint8_t>(std::clamp<long long>(std::llabs(Sum) / Divisor, 0, 255));
}

TEST(Filters3x3, TheListStartsWithTheBuiltinFiltersAndGrowsAndEmpties) {
  const char* const Names[] = {"None",        "Blur",        "Edges",      "Emboss",    "High Pass 1",
                               "High Pass 2", "High Pass 3", "Low Pass 1", "Low Pass 2"};
  // The library has started, so the list is there.
  ASSERT_EQ(Filters3x3().size(), 9U);
  for (std::size_t I = 0; I < 9; ++I) {
    EXPECT_EQ(Filters3x3()[I].Name, std::wstring(Names[I], Names[I] + std::strlen(Names[I])));
  }
  // Coefficients run row by row, so index 4 is the centre weight.
  EXPECT_EQ(Filters3x3()[8].Filter.Coefficients[4], 4);
  EXPECT_EQ(Filters3x3()[8].Filter.Divisor, 16);
  EXPECT_EQ(Filters3x3()[3].Filter.Coefficients[0], -1);
  AddFilter3x3({{0, 0, 0, 0, 2, 0, 0, 0, 0}, 1}, L"Double");
  ASSERT_EQ(Filters3x3().size(), 10U);
  EXPECT_EQ(Filters3x3().back().Name, L"Double");
  FreeFilters3x3();
  EXPECT_TRUE(Filters3x3().empty());
  // Leaves the list with its builtin entries again, for tests that run later in the same process.
  BuildFilters3x3();
  EXPECT_EQ(Filters3x3().size(), 9U);
}

TEST(ApplyFilter3x3Gray, EveryFilterMatchesItsDefinitionWithEdgesRepeated) {
  TIEBitmap Source(9, 7, ie8g);
  FillDistinctPixels(Source, 11);
  std::vector<TIEFilter3x3> Filters;
  for (std::int32_t I = 0; I < IEBuiltinFilter3x3Count; ++I) Filters.push_back(BuiltinFilter3x3(I).Filter);
  // A negative divisor turns every result into 0; huge coefficients must not
  // overflow the sum.
  Filters.push_back({{1, 2, 3, 4, 5, 6, 7, 8, 9}, -3});
  const std::int32_t Big = std::numeric_limits<std::int32_t>::max();
  // One product can reach Big * 255, far beyond 32 bits; dividing by Big brings the result back to
  // the size of a few pixel values.
  Filters.push_back({{Big, -Big, Big, 0, 1, 0, -Big, Big, -Big}, Big});
  for (std::size_t F = 0; F < Filters.size(); ++F) {
    SCOPED_TRACE(F);
    TIEBitmap Bitmap;
    // Each filter starts from a fresh copy, so results do not build up from one filter to the
    // next.
    Bitmap.Assign(&Source);
    // Columns 0 .. 8 (the end limited to the width), rows 2 .. 6.
    ApplyFilter3x3Gray(Bitmap, Filters[F], 0, 2, 40, 7);
    for (std::int32_t Y = 0; Y < 7; ++Y) {
      for (std::int32_t X = 0; X < 9; ++X) {
        // Row 2 is expected to use the original row 1 although that lies outside the rectangle:
        // only the bitmap's own edges are repeated.
        const std::uint8_t Expected = Y >= 2 ? ReferenceFilter(Source, Filters[F], X, Y) : Source.GetPixel8(X, Y);
        ASSERT_EQ(Bitmap.GetPixel8(X, Y), Expected) << X << ", " << Y;
      }
    }
  }
}

TEST(ApplyFilter3x3Gray, EdgesOfAFlatPlaneVanishAndNoneKeepsThePlane) {
  TIEBitmap Flat(6, 5, ie8g);
  Flat.FillAll(77);
  // With repeated edges all nine inputs are 77 even in the corners, so weights that cancel give 0
  // everywhere; zeros read beyond the border would leave a visible frame.
  ApplyFilter3x3Gray(Flat, BuiltinFilter3x3(2).Filter, 0, 0, 6, 5);
  TIEBitmap Distinct(6, 5, ie8g);
  FillDistinctPixels(Distinct, 4);
  TIEBitmap Before;
  Before.Assign(&Distinct);
  ApplyFilter3x3Gray(Distinct, BuiltinFilter3x3(0).Filter, 0, 0, 6, 5);
  for (std::int32_t Y = 0; Y < 5; ++Y) {
    for (std::int32_t X = 0; X < 6; ++X) {
      EXPECT_EQ(Flat.GetPixel8(X, Y), 0);
      EXPECT_EQ(Distinct.GetPixel8(X, Y), Before.GetPixel8(X, Y));
    }
  }
}

TEST(ApplyFilter3x3Gray, OnlyTheLimitedRectangleOfAGrayPlaneChanges) {
  TIEBitmap Gray(8, 6, ie8g);
  FillDistinctPixels(Gray, 2);
  TIEBitmap Before;
  Before.Assign(&Gray);
  const TIEFilter3x3& Edges = BuiltinFilter3x3(2).Filter;
  // Starts before the bitmap: limited to it, ends exclusive.
  ApplyFilter3x3Gray(Gray, Edges, -5, -1, 3, 2);
  for (std::int32_t Y = 0; Y < 6; ++Y) {
    for (std::int32_t X = 0; X < 8; ++X) {
      const bool Inside = X < 3 && Y < 2;
      ASSERT_EQ(Gray.GetPixel8(X, Y), Inside ? ReferenceFilter(Before, Edges, X, Y) : Before.GetPixel8(X, Y));
    }
  }
  // Empty and inverted rectangles, other formats and empty bitmaps change nothing.
  TIEBitmap Colour(4, 4, ie24RGB);
  FillDistinctPixels(Colour, 3);
  TIEBitmap ColourBefore;
  ColourBefore.Assign(&Colour);
  // Undoes the filtering above, so that any change by the next calls shows.
  Gray.Assign(&Before);
  ApplyFilter3x3Gray(Gray, Edges, 3, 3, 3, 5);
  ApplyFilter3x3Gray(Gray, Edges, 5, 5, 2, 2);
  // Starts at column 8, just past the last one, so nothing is left after limiting.
  ApplyFilter3x3Gray(Gray, Edges, 8, 0, 20, 6);
  ApplyFilter3x3Gray(Colour, Edges, 0, 0, 4, 4);
  TIEBitmap Empty;
  ApplyFilter3x3Gray(Empty, Edges, 0, 0, 4, 4);
  for (std::int32_t Y = 0; Y < 6; ++Y) {
    for (std::int32_t X = 0; X < 8; ++X) ASSERT_EQ(Gray.GetPixel8(X, Y), Before.GetPixel8(X, Y));
  }
  for (std::int32_t Y = 0; Y < 4; ++Y) {
    for (std::int32_t X = 0; X < 4; ++X) ASSERT_EQ(Colour.GetPixelBGR(X, Y), ColourBefore.GetPixelBGR(X, Y));
  }
}

}  // namespace
