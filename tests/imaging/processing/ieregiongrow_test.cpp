/*
 * Tests growing a region of like-coloured pixels from a seed, as a mask and as a polygon outline.
 * Small images are checked against slow, simple models: a queue-based search yields the expected
 * region, a 3 × 3 dilation widens it, and an even-odd test turns a traced outline back into
 * pixels. The models share one form, a plane of booleans indexed row first, so masks, outlines and
 * expectations compare directly. Large images and the refusal case use values worked out by hand
 * instead.
 */
#include "ieregiongrow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <queue>
#include <string>
#include <vector>

#include "exceptions.h"
#include "iemask.h"
#include "imaging/bitmappixels.h"
#include "imaging/limitsscope.h"

namespace {

// An ie8g bitmap drawn from rows of text: '#' is 200, '.' is 10, digits d are 20 × d.
std::unique_ptr<TIEBitmap> Drawn(const std::vector<std::string>& Rows) {
  // The first row sets the width, so Rows must not be empty and its strings must be equally long:
  // a longer one would write past the bitmap's width, a shorter one would leave pixels unset.
  auto Result = std::make_unique<TIEBitmap>(static_cast<std::int32_t>(Rows[0].size()),
                                            static_cast<std::int32_t>(Rows.size()), ie8g);
  TIEBitmap& Bitmap = *Result;
  for (std::size_t Y = 0; Y < Rows.size(); ++Y) {
    for (std::size_t X = 0; X < Rows[Y].size(); ++X) {
      const char C = Rows[Y][X];
      const int Value = C == '#' ? 200 : C == '.' ? 10 : 20 * (C - '0');
      Bitmap.SetPixel8(static_cast<std::int32_t>(X), static_cast<std::int32_t>(Y), static_cast<std::uint8_t>(Value));
    }
  }
  return Result;
}

using TPlane = std::vector<std::vector<bool>>;

// Each channel is compared on its own and the bound is inclusive. Tolerance 0 therefore needs
// equal colours, 255 accepts any two 8-bit colours, and a negative tolerance rejects even the seed
// itself.
bool Like(TIEColorBGR A, TIEColorBGR B, int Tolerance) {
  return std::abs(A.b - B.b) <= Tolerance && std::abs(A.g - B.g) <= Tolerance && std::abs(A.r - B.r) <= Tolerance;
}

// The 4-connected component by a breadth-first search.
TPlane ReferenceRegion(TIEBitmap& Bitmap, int SeedX, int SeedY, int Tolerance) {
  const int W = Bitmap.GetWidth(), H = Bitmap.GetHeight();
  TPlane In(static_cast<std::size_t>(H), std::vector<bool>(static_cast<std::size_t>(W)));
  const TIEColorBGR Seed = Bitmap.GetPixelAsBGR(SeedX, SeedY);
  std::queue<std::pair<int, int>> Open;
  // A pixel is marked when it enters the queue, not when it leaves, so it is queued at most once
  // and the search ends. The bounds are tested before In is indexed. Colours are compared with the
  // seed, not with the neighbour just left, so a slow gradient cannot carry the region away from
  // the seed's colour.
  const auto Visit = [&](int X, int Y) {
    if (X < 0 || Y < 0 || X >= W || Y >= H || In[static_cast<std::size_t>(Y)][static_cast<std::size_t>(X)]) return;
    if (!Like(Bitmap.GetPixelAsBGR(X, Y), Seed, Tolerance)) return;
    In[static_cast<std::size_t>(Y)][static_cast<std::size_t>(X)] = true;
    Open.emplace(X, Y);
  };
  Visit(SeedX, SeedY);
  while (!Open.empty()) {
    const auto [X, Y] = Open.front();
    Open.pop();
    Visit(X + 1, Y);
    Visit(X - 1, Y);
    Visit(X, Y + 1);
    Visit(X, Y - 1);
  }
  return In;
}

// Every pixel with a pixel of Plane in its 3 × 3 neighbourhood, within X1..X2, Y1..Y2.
TPlane Dilated(const TPlane& Plane, int X1, int Y1, int X2, int Y2) {
  // The result goes to a second plane. Setting pixels in Plane itself would let each new pixel
  // spread further in the same pass, growing the region by more than one pixel.
  TPlane Out(Plane.size(), std::vector<bool>(Plane[0].size()));
  for (int Y = Y1; Y <= Y2; ++Y) {
    for (int X = X1; X <= X2; ++X) {
      for (int DY = -1; DY <= 1; ++DY) {
        for (int DX = -1; DX <= 1; ++DX) {
          const int NX = X + DX, NY = Y + DY;
          // Neighbours are limited by the plane, not by X1..X2, Y1..Y2; the box restricts only
          // which pixels may be set.
          if (NX >= 0 && NY >= 0 && NY < static_cast<int>(Plane.size()) && NX < static_cast<int>(Plane[0].size()) &&
              Plane[static_cast<std::size_t>(NY)][static_cast<std::size_t>(NX)]) {
            Out[static_cast<std::size_t>(Y)][static_cast<std::size_t>(X)] = true;
          }
        }
      }
    }
  }
  return Out;
}

// Reduces the mask to set or unset, and on the way checks that it holds no value besides 0 and
// Value. The check is not fatal, so the whole plane is still returned after a mismatch.
TPlane MaskPlane(const TIEMask& Mask, std::uint8_t Value) {
  TPlane Out(static_cast<std::size_t>(Mask.Height()), std::vector<bool>(static_cast<std::size_t>(Mask.Width())));
  for (int Y = 0; Y < Mask.Height(); ++Y) {
    for (int X = 0; X < Mask.Width(); ++X) {
      const std::uint8_t Read = Mask.ReadValue(X, Y);
      EXPECT_TRUE(Read == 0 || Read == Value) << X << ", " << Y;
      Out[static_cast<std::size_t>(Y)][static_cast<std::size_t>(X)] = Read != 0;
    }
  }
  return Out;
}

// The pixels whose centres the polygon encloses (even-odd rule).
TPlane PolygonPixels(const std::vector<TPoint>& Polygon, int W, int H) {
  TPlane Out(static_cast<std::size_t>(H), std::vector<bool>(static_cast<std::size_t>(W)));
  for (int Y = 0; Y < H; ++Y) {
    for (int X = 0; X < W; ++X) {
      const double PX = X + 0.5, PY = Y + 0.5;
      bool Inside = false;
      for (std::size_t I = 0, J = Polygon.size() - 1; I < Polygon.size(); J = I++) {
        const TPoint A = Polygon[I], B = Polygon[J];
        // Vertices are whole numbers and centres lie at halves, so no centre shares a row with a
        // vertex. Horizontal edges and repeated points fail the first test, which also keeps the
        // division from a zero height. For the square (2, 1) to (3, 2) and centre 2.5, 1.5, the
        // edge at x = 3 toggles (2.5 < 3) and the one at x = 2 does not, so the pixel is inside.
        if ((A.Y > PY) != (B.Y > PY) && PX < A.X + (PY - A.Y) * (B.X - A.X) / static_cast<double>(B.Y - A.Y)) {
          Inside = !Inside;
        }
      }
      Out[static_cast<std::size_t>(Y)][static_cast<std::size_t>(X)] = Inside;
    }
  }
  return Out;
}

TEST(FillSimilarRegionMask, FillsTheFourConnectedRegionOfLikeColours) {
  // Colour, grey and palette images; the palette has two indexes of one colour.
  TIEBitmap Colour(23, 17, ie24RGB);
  for (int Y = 0; Y < 17; ++Y) {
    for (int X = 0; X < 23; ++X) {
      // Bands of 0, 40 and 80 carry a texture of 0..8. Tolerance 8 thus spans one band but not the
      // next, at least 32 away. The seed at 20, 1 has V = 8, so tolerance 45 takes in the whole
      // middle band (40..48) and none of the top one (80..88).
      const auto V = static_cast<std::uint8_t>(((X / 3 + Y / 4) % 3) * 40 + (X * 7 + Y * 3) % 9);
      Colour.SetPixelBGR(X, Y, MakeColorBGR(V, static_cast<std::uint8_t>(V / 2), static_cast<std::uint8_t>(255 - V)));
    }
  }
  TIEBitmap Palette(15, 11, ie8p);
  // Indexes four apart share a colour, and the pixels use indexes 0..7. The seed at 2, 3 has index
  // 19 % 8 = 3, so at tolerance 0 its region must also run through index 7; comparing indexes
  // instead of colours would fail here.
  for (int I = 0; I < 256; ++I) Palette.SetPaletteColor(I, MakeColorBGR(static_cast<std::uint8_t>(I % 4 * 60), 5, 5));
  for (int Y = 0; Y < 11; ++Y) {
    for (int X = 0; X < 15; ++X) Palette.SetPixel8(X, Y, static_cast<std::uint8_t>((X * X + Y * 5) % 8));
  }
  struct {
    TIEBitmap* Bitmap;
    int X, Y, Tolerance;
  } Cases[] = {{&Colour, 4, 5, 0},  {&Colour, 4, 5, 8},   {&Colour, 20, 1, 45}, {&Colour, 0, 16, 255},
               {&Palette, 2, 3, 0}, {&Palette, 7, 7, 60}, {&Palette, 0, 0, -1}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.X << ", " << C.Y << " tolerance " << C.Tolerance);
    const int W = C.Bitmap->GetWidth(), H = C.Bitmap->GetHeight();
    const TPlane Expected = C.Tolerance < 0
                                ? TPlane(static_cast<std::size_t>(H), std::vector<bool>(static_cast<std::size_t>(W)))
                                : ReferenceRegion(*C.Bitmap, C.X, C.Y, C.Tolerance);
    for (const bool MaxFilter : {false, true}) {
      TIEMask Mask;
      ASSERT_TRUE(Mask.AllocatePlane(W, H, 8));
      // The value is wider than the 8-bit mask on purpose: only its low byte, 0xC8, is expected
      // back.
      FillSimilarRegionMask(*C.Bitmap, C.X, C.Y, 0x1C8, Mask, C.Tolerance, MaxFilter);
      EXPECT_EQ(MaskPlane(Mask, 0xC8), MaxFilter ? Dilated(Expected, 0, 0, W - 1, H - 1) : Expected) << MaxFilter;
    }
  }
}

// The dark blocks touch only diagonally, at 1, 1 and 2, 2. Growing from the seed must stop at the
// first block, while MaskSimilarColors takes dark pixels wherever they lie.
TEST(FillSimilarRegionMask, ToleranceZeroTakesTheExactColourAndCornersDoNotJoin) {
  const std::unique_ptr<TIEBitmap> Owned = Drawn({"##....", "##....", "..##..", "..##.#", "....#."});
  TIEBitmap& Bitmap = *Owned;
  TIEMask Grown, Everywhere;
  ASSERT_TRUE(Grown.AllocatePlane(6, 5, 1));
  ASSERT_TRUE(Everywhere.AllocatePlane(6, 5, 1));
  FillSimilarRegionMask(Bitmap, 0, 0, 1, Grown, 0, false);
  MaskSimilarColors(Bitmap, 0, 0, 1, Everywhere, 0);
  for (int Y = 0; Y < 5; ++Y) {
    for (int X = 0; X < 6; ++X) {
      const bool Dark = Bitmap.GetPixel8(X, Y) == 200;
      EXPECT_EQ(Grown.Covers(X, Y), Dark && X < 2 && Y < 2) << X << ", " << Y;
      EXPECT_EQ(Everywhere.Covers(X, Y), Dark) << X << ", " << Y;
    }
  }
  // The mask's bounds are inclusive: a block two pixels wide ends at 1.
  EXPECT_EQ(Grown.X2(), 1);
  EXPECT_EQ(Grown.Y2(), 1);
}

TEST(RegionGrowing, SeedsOutsideTheBitmapSelectNothing) {
  TIEBitmap Bitmap(5, 4, ie24RGB);
  Bitmap.FillAll(0);
  TIEMask Mask;
  ASSERT_TRUE(Mask.AllocatePlane(5, 4, 8));
  // The seeds miss on each of the four sides, two of them by exactly width or height. With
  // tolerance 255 on a flat image any accepted seed would select everything, so the one mask
  // shared by all calls stays blank only if each is rejected.
  for (const TPoint Seed : {TPoint{-1, 0}, TPoint{5, 0}, TPoint{0, 4}, TPoint{2, -7}}) {
    FillSimilarRegionMask(Bitmap, Seed.X, Seed.Y, 255, Mask, 255, true);
    MaskSimilarColors(Bitmap, Seed.X, Seed.Y, 255, Mask, 255);
    EXPECT_TRUE(TraceSimilarRegion(Bitmap, Seed.X, Seed.Y, 255, true).empty());
  }
  EXPECT_TRUE(Mask.IsBlank());
  TIEBitmap Empty;
  EXPECT_TRUE(TraceSimilarRegion(Empty, 0, 0, 255, false).empty());
}

// All 24 million pixels form one region, so a fill that recursed once per pixel would exhaust the
// stack.
TEST(RegionGrowing, AFlatTwentyFourMegapixelImageFloodsWithoutDeepening) {
  TIEBitmap Flat(6000, 4000, ie8g);
  Flat.FillAll(128);
  TIEMask Mask;
  ASSERT_TRUE(Mask.AllocatePlane(6000, 4000, 8));
  FillSimilarRegionMask(Flat, 3000, 2000, 255, Mask, 0, false);
  EXPECT_EQ(Mask.X1(), 0);
  EXPECT_EQ(Mask.Y1(), 0);
  EXPECT_EQ(Mask.X2(), 5999);
  EXPECT_EQ(Mask.Y2(), 3999);
  for (const TPoint P : {TPoint{0, 0}, TPoint{5999, 0}, TPoint{0, 3999}, TPoint{5999, 3999}, TPoint{1234, 3210}}) {
    EXPECT_EQ(Mask.ReadValue(P.X, P.Y), 255);
  }
}

TEST(TraceSimilarRegion, ASinglePixelIsOutlinedAlongItsCorners) {
  const std::unique_ptr<TIEBitmap> Owned = Drawn({"....", "..#.", "...."});
  TIEBitmap& Bitmap = *Owned;
  // Points are pixel corners, not centres: pixel 2, 1 spans 2..3 by 1..2. Each side contributes
  // both its ends, which doubles the corners, and the last point repeats the first.
  const std::vector<TPoint> Expected{{2, 1}, {3, 1}, {3, 1}, {3, 2}, {3, 2}, {2, 2}, {2, 2}, {2, 1}};
  EXPECT_EQ(TraceSimilarRegion(Bitmap, 2, 1, 0, false), Expected);
  // The dilation stays within the region's own box.
  EXPECT_EQ(TraceSimilarRegion(Bitmap, 2, 1, 0, true), Expected);
  // The whole image reaches column = width and row = height.
  const std::vector<TPoint> Whole{{0, 0}, {4, 0}, {4, 0}, {4, 3}, {4, 3}, {0, 3}, {0, 3}, {0, 0}};
  EXPECT_EQ(TraceSimilarRegion(Bitmap, 0, 0, 255, false), Whole);
}

TEST(TraceSimilarRegion, TheOutlineEnclosesExactlyTheRegion) {
  // None of the shapes encloses a hole, so a single closed line can describe each exactly. They
  // cover notches, one-pixel prongs, a staircase and an arch.
  const std::vector<std::vector<std::string>> Shapes = {
      {"#####", "#....", "#....", "###.."},
      {"..#...", ".###..", "#####.", ".#.#..", ".#.###"},
      {"##....", ".##...", "..##..", "...###"},
      {"#.#.#.", "#.#.#.", "######"},
      {"......", ".####.", ".#..#.", ".#..#.", "......"},
  };
  for (std::size_t S = 0; S < Shapes.size(); ++S) {
    SCOPED_TRACE(S);
    const std::unique_ptr<TIEBitmap> Owned = Drawn(Shapes[S]);
    TIEBitmap& Bitmap = *Owned;
    const int W = Bitmap.GetWidth(), H = Bitmap.GetHeight();
    int SeedX = 0, SeedY = 0;
    // Finds the first dark pixel in reading order. There is no lower bound check, so each shape
    // needs at least one '#'.
    while (Bitmap.GetPixel8(SeedX, SeedY) != 200) {
      if (++SeedX == W) SeedX = 0, ++SeedY;
    }
    const TPlane Region = ReferenceRegion(Bitmap, SeedX, SeedY, 0);
    const std::vector<TPoint> Outline = TraceSimilarRegion(Bitmap, SeedX, SeedY, 0, false);
    ASSERT_FALSE(Outline.empty());
    EXPECT_EQ(PolygonPixels(Outline, W, H), Region);
    // Dilated within the region's bounding box.
    int X1 = W, Y1 = H, X2 = -1, Y2 = -1;
    for (int Y = 0; Y < H; ++Y) {
      for (int X = 0; X < W; ++X) {
        if (!Region[static_cast<std::size_t>(Y)][static_cast<std::size_t>(X)]) continue;
        X1 = std::min(X1, X), Y1 = std::min(Y1, Y), X2 = std::max(X2, X), Y2 = std::max(Y2, Y);
      }
    }
    // The tracer's dilation is clipped to the region's bounding box, whereas FillSimilarRegionMask
    // above may widen the region up to the image's edges.
    EXPECT_EQ(PolygonPixels(TraceSimilarRegion(Bitmap, SeedX, SeedY, 0, true), W, H), Dilated(Region, X1, Y1, X2, Y2));
  }
}

TEST(TraceSimilarRegion, ATwentyFourMegapixelRegionIsOutlined) {
  // A flat photo but for a block in its top-left corner: the region is an L
  // whose outline starts at the notch.
  TIEBitmap Photo(6000, 4000, ie8g);
  Photo.FillAll(128);
  // One byte per pixel makes this a block 1000 wide and 500 high. Its 40 differs from 128 by 88,
  // well beyond the tolerance of 10.
  for (std::int32_t Y = 0; Y < 500; ++Y) std::memset(Photo.GetRow(Y), 40, 1000);
  // The start is the boundary's point nearest to its top-left corner; the
  // convex corners come twice, the one inside the notch once.
  const auto Outline = [](std::int32_t NotchRight, std::int32_t NotchBottom) {
    // With the notch at 1000, 500 the candidates are 0, 500 at distance 500 and 1000, 0 at
    // distance 1000, so the walk starts on the left edge.
    return std::vector<TPoint>{{0, NotchBottom}, {NotchRight, NotchBottom},
                               {NotchRight, 0},  {NotchRight, 0},
                               {6000, 0},        {6000, 0},
                               {6000, 4000},     {6000, 4000},
                               {0, 4000},        {0, 4000},
                               {0, NotchBottom}};
  };
  EXPECT_EQ(TraceSimilarRegion(Photo, 3000, 2000, 10, false), Outline(1000, 500));
  // The dilation fills one pixel of the notch's edges.
  EXPECT_EQ(TraceSimilarRegion(Photo, 3000, 2000, 10, true), Outline(999, 499));
}

TEST(TraceSimilarRegion, TracingBeyondTheLimitsIsRefused) {
  TIEBitmap Flat(100, 100, ie24RGB);
  Flat.FillAll(0);
  // The traced cells take 102 × 102 pixels of 16 bits.
  const TLimitsScope Limits({1 << 17, 102 * 101, std::int64_t{1} << 30});
  // The limit of 102 × 101 = 10302 is one row short of the 10404 cells needed, although the 100 ×
  // 100 image itself would fit.
  EXPECT_THROW(TraceSimilarRegion(Flat, 5, 5, 0, false), EOutOfMemory);
  TIEMask Mask;
  ASSERT_TRUE(Mask.AllocatePlane(100, 100, 8));
  // Filling the same region as a mask still succeeds under these limits, right to the far corner.
  FillSimilarRegionMask(Flat, 5, 5, 9, Mask, 0, false);
  EXPECT_EQ(Mask.ReadValue(99, 99), 9);
}

}  // namespace
