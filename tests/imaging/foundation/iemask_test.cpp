/*
 * Tests the selection mask, a plane of 1 or 8 bits per pixel stored bottom-up, together with the
 * bounding box and the Solid flag kept beside it. Most tests allocate a plane, draw into it and
 * compare the result as rows of text. Box and flag are separate state: some operations maintain
 * them, while others, such as FillSpan, need a later UpdateBoundingBox or UpdateSolid. The later
 * tests use plane and box to shift, resize and scale the selection and to copy pixels between
 * bitmaps.
 */
#include "iemask.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "iebitmap.h"
#include "ielimits.h"

namespace {

// The mask as text rows, '#' for a selected pixel, top row first.
std::vector<std::string> Picture(const TIEMask& Mask) {
  std::vector<std::string> Rows;
  for (std::int32_t Y = 0; Y < Mask.Height(); ++Y) {
    std::string Row;
    for (std::int32_t X = 0; X < Mask.Width(); ++X) Row += Mask.Covers(X, Y) ? '#' : '.';
    Rows.push_back(Row);
  }
  return Rows;
}

// Counts by asking for each pixel and does not use the box, so it can show content that the box
// misses or a box that is larger than the content.
std::int32_t SelectedCount(const TIEMask& Mask) {
  std::int32_t Count = 0;
  for (std::int32_t Y = 0; Y < Mask.Height(); ++Y) {
    for (std::int32_t X = 0; X < Mask.Width(); ++X) Count += Mask.Covers(X, Y) ? 1 : 0;
  }
  return Count;
}

// Gathers the four box edges into one value, so that a single comparison checks them all. X2 and
// Y2 are inclusive: a single pixel at (9, 1) has the box (9, 1, 9, 1).
struct TBox {
  std::int32_t X1, Y1, X2, Y2;
  friend bool operator==(const TBox&, const TBox&) = default;
};
TBox BoxOf(const TIEMask& Mask) { return {Mask.X1(), Mask.Y1(), Mask.X2(), Mask.Y2()}; }
// Lets the test library print the four edges when a comparison fails.
std::ostream& operator<<(std::ostream& Out, const TBox& Box) {
  return Out << "(" << Box.X1 << ", " << Box.Y1 << ", " << Box.X2 << ", " << Box.Y2 << ")";
}
// The empty box has the EmptyBox value in its left and top edges and 0 in the others.
constexpr TBox EmptyBox{TIEMask::EmptyBox, TIEMask::EmptyBox, 0, 0};

TEST(IEMask, AllocatePlaneGivesAZeroedBottomUpPlaneWithAnEmptyBox) {
  const struct {
    std::int32_t Width, Height, Bits, RowLength;
  } Cases[] = {{33, 3, 1, 8}, {32, 3, 1, 4}, {5, 4, 8, 8}, {1, 1, 8, 4}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Width);
    TIEMask Mask;
    ASSERT_TRUE(Mask.AllocatePlane(C.Width, C.Height, C.Bits));
    EXPECT_EQ(Mask.Width(), C.Width);
    EXPECT_EQ(Mask.Height(), C.Height);
    EXPECT_EQ(Mask.BitsPerPixel(), C.Bits);
    EXPECT_EQ(Mask.RowLength(), C.RowLength);
    EXPECT_TRUE(Mask.IsBlank());
    EXPECT_EQ(BoxOf(Mask), EmptyBox);
    EXPECT_FALSE(Mask.Solid());
    const std::vector<std::uint8_t> Zeros(static_cast<std::size_t>(C.RowLength * C.Height), 0);
    EXPECT_EQ(std::memcmp(Mask.Bits(), Zeros.data(), Zeros.size()), 0);
    // Bottom-up storage puts the last row at the start of the memory and row 0 at its end. Rows
    // outside the plane give null instead of an address.
    EXPECT_EQ(Mask.RowPointer(C.Height - 1), Mask.Bits());
    EXPECT_EQ(Mask.RowPointer(0), Mask.Bits() + C.RowLength * (C.Height - 1));
    EXPECT_EQ(Mask.RowPointer(-1), nullptr);
    EXPECT_EQ(Mask.RowPointer(C.Height), nullptr);
  }
}

TEST(IEMask, RefusedPlanesLeaveNoPlane) {
  const struct {
    std::int32_t Width, Height, Bits;
  } Cases[] = {{0, 10, 1},
               {10, 0, 8},
               {-4, 10, 8},
               {10, 10, 4},
               {10, 10, 0},
               {10, 10, 24},
               {IEMaxImageSide + 1, 1, 1},
               {IEMaxImageSide, IEMaxImageSide, 8},
               {INT32_MAX, INT32_MAX, 8}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Width) + "x" + std::to_string(C.Height) + "x" + std::to_string(C.Bits));
    TIEMask Mask;
    // The mask starts with a full, solid plane, so a refusal has to drop the old plane and reset
    // the size, box and Solid flag too. ResizePlane behaves differently and keeps the old plane
    // when it refuses.
    ASSERT_TRUE(Mask.AllocatePlane(8, 8, 8));
    Mask.FillPlane(255);
    Mask.WriteValue(3, 3, 255);
    EXPECT_FALSE(Mask.AllocatePlane(C.Width, C.Height, C.Bits));
    EXPECT_EQ(Mask.Width(), 0);
    EXPECT_EQ(Mask.Height(), 0);
    EXPECT_EQ(Mask.BitsPerPixel(), 0);
    EXPECT_EQ(Mask.RowLength(), 0);
    EXPECT_EQ(Mask.Bits(), nullptr);
    EXPECT_EQ(Mask.RowPointer(0), nullptr);
    EXPECT_TRUE(Mask.IsBlank());
    EXPECT_FALSE(Mask.Solid());
  }
}

// Each call here has to cope with a missing plane. Reads give 0, FillSpan reports 0 pixels and
// ResizePlane fails, because there is no content to carry over and no depth to take.
TEST(IEMask, AMaskWithoutPlaneReadsZeroAndIgnoresWrites) {
  TIEMask Mask;
  Mask.WriteValue(0, 0, 1);
  EXPECT_EQ(Mask.ReadValue(0, 0), 0);
  EXPECT_EQ(Mask.FillSpan(1, 0, 10, 0), 0);
  const TPoint Square[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  Mask.FillPolygonList(1, Square);
  std::int32_t DX = 3;
  std::int32_t DY = 3;
  Mask.ShiftContent(DX, DY, true);
  Mask.FillPlane(255);
  EXPECT_FALSE(Mask.ResizePlane(10, 10));
  EXPECT_TRUE(Mask.IsBlank());
  EXPECT_FALSE(Mask.Solid());
}

TEST(IEMask, PixelsAreAddressedMostSignificantBitFirstAndExtendTheBox) {
  TIEMask Mask;
  ASSERT_TRUE(Mask.AllocatePlane(20, 6, 1));
  Mask.WriteValue(9, 1, 1);
  // Pixel 9 is bit 1 of byte 1 counted from the most significant end, so 0x80 >> 1 = 0x40.
  EXPECT_EQ(Mask.RowPointer(1)[1], 0x40);
  EXPECT_EQ(BoxOf(Mask), (TBox{9, 1, 9, 1}));
  Mask.WriteValue(2, 4, 7);  // any non-zero value sets the bit
  EXPECT_EQ(Mask.ReadValue(2, 4), 1);
  EXPECT_EQ(BoxOf(Mask), (TBox{2, 1, 9, 4}));
  Mask.WriteValue(2, 4, 0);
  EXPECT_EQ(Mask.ReadValue(2, 4), 0);
  EXPECT_EQ(BoxOf(Mask), (TBox{2, 1, 9, 4})) << "clearing leaves the box";

  // One step beyond each side. Such writes are dropped without growing the box, and such reads
  // give 0.
  const TPoint Outside[] = {{-1, 0}, {20, 0}, {0, -1}, {0, 6}};
  for (const TPoint& P : Outside) {
    Mask.WriteValue(P.X, P.Y, 1);
    EXPECT_EQ(Mask.ReadValue(P.X, P.Y), 0);
  }
  EXPECT_EQ(BoxOf(Mask), (TBox{2, 1, 9, 4}));
  EXPECT_EQ(SelectedCount(Mask), 1);

  TIEMask Bytes;
  ASSERT_TRUE(Bytes.AllocatePlane(5, 3, 8));
  Bytes.WriteValue(4, 2, 200);
  EXPECT_EQ(Bytes.ReadValue(4, 2), 200);
  EXPECT_EQ(Bytes.RowPointer(2)[4], 200);
  EXPECT_EQ(BoxOf(Bytes), (TBox{4, 2, 4, 2}));
}

TEST(IEMask, SolidTellsOnlyAFullPlane) {
  TIEMask Bytes;
  ASSERT_TRUE(Bytes.AllocatePlane(6, 4, 8));
  Bytes.FillPlane(255);
  EXPECT_TRUE(Bytes.Solid());
  // Writing the full value into a full plane keeps the flag; any lower value has to clear it, as
  // the 10 below does.
  Bytes.WriteValue(1, 1, 255);
  EXPECT_TRUE(Bytes.Solid());
  Bytes.WriteValue(1, 1, 10);
  EXPECT_FALSE(Bytes.Solid());
  // For 8 bits full means 255 in each pixel, so a uniform 254 is not solid.
  Bytes.FillPlane(254);
  EXPECT_FALSE(Bytes.Solid());
  Bytes.FillPlane(255);
  // FillSpan takes the value, the first and last column and the row. Clearing columns 0 to 2 of
  // row 3 makes the plane no longer full, and the flag has to follow at once without UpdateSolid.
  Bytes.FillSpan(0, 0, 2, 3);
  EXPECT_FALSE(Bytes.Solid());
  Bytes.ClearPlane();
  EXPECT_FALSE(Bytes.Solid());

  // A cleared 1-bit plane is empty, not full.
  TIEMask Bits;
  ASSERT_TRUE(Bits.AllocatePlane(6, 4, 1));
  Bits.ClearPlane();
  EXPECT_FALSE(Bits.Solid());
  Bits.FillPlane(255);
  EXPECT_TRUE(Bits.Solid());
  Bits.WriteValue(2, 2, 1);
  EXPECT_TRUE(Bits.Solid());
  Bits.WriteValue(2, 2, 0);
  EXPECT_FALSE(Bits.Solid());
  Bits.FillPlane(1);  // one bit of every byte
  EXPECT_FALSE(Bits.Solid());
}

TEST(IEMask, UpdateSolidAndUpdateBoundingBoxLookAtPixelsOnly) {
  for (const std::int32_t Depth : {1, 8}) {
    SCOPED_TRACE(Depth);
    TIEMask Mask;
    ASSERT_TRUE(Mask.AllocatePlane(13, 5, Depth));
    // Spans that complete a plane are not relied on to raise the flag, so UpdateSolid scans the
    // pixels. A width of 13 leaves padding at either depth: 3 bits and 2 bytes with 1 bit per
    // pixel, 3 bytes with 8.
    for (std::int32_t Y = 0; Y < 5; ++Y) Mask.FillSpan(255, 0, 12, Y);
    Mask.UpdateSolid();
    EXPECT_TRUE(Mask.Solid()) << "the padding stays clear and is not looked at";
    Mask.WriteValue(12, 4, 0);
    Mask.UpdateSolid();
    EXPECT_FALSE(Mask.Solid());

    Mask.ClearPlane();
    // Padding beyond the width does not count as content.
    for (std::int32_t Y = 0; Y < 5; ++Y) {
      std::uint8_t* Row = Mask.RowPointer(Y);
      if (Depth == 1) {
        Row[1] = 0x07;  // pixels 13 .. 15 of byte 1 lie beyond the width
        Row[2] = Row[3] = 0xFF;
      } else {
        std::memset(Row + 13, 0xFF, 3);
      }
    }
    Mask.UpdateBoundingBox();
    EXPECT_TRUE(Mask.IsBlank());
    EXPECT_EQ(BoxOf(Mask), EmptyBox);

    // This also wipes the padding bytes that were just set by hand.
    Mask.FillPlane(0);
    Mask.WriteValue(3, 1, 9);
    Mask.WriteValue(11, 3, 9);
    Mask.WriteValue(0, 0, 0);
    // Sets a box that is too large on purpose. UpdateBoundingBox must shrink it to the two
    // selected pixels, (3, 1) and (11, 3), and not merely extend what is there.
    Mask.SetBoundingBox(0, 0, 12, 4);
    Mask.UpdateBoundingBox();
    EXPECT_EQ(BoxOf(Mask), (TBox{3, 1, 11, 3}));
  }
}

TEST(IEMask, FillSpanClampsColumnsAndMovesOutsideRowsToTheEdge) {
  TIEMask Mask;
  ASSERT_TRUE(Mask.AllocatePlane(20, 6, 1));
  // Row -3 moves to row 0, and columns 2 to 4 are both inclusive, so 3 pixels are written. The
  // return value counts the columns left after clamping: below, -5 to 1 becomes 0 to 1, which
  // gives 2, and 15 to 40 becomes 15 to 19, which gives 5.
  EXPECT_EQ(Mask.FillSpan(1, 2, 4, -3), 3);
  EXPECT_EQ(Picture(Mask)[0], "..###...............");
  EXPECT_EQ(Mask.FillSpan(1, -5, 1, 99), 2);
  EXPECT_EQ(Picture(Mask)[5], "##..................");
  EXPECT_EQ(Mask.FillSpan(1, 15, 40, 2), 5);
  EXPECT_EQ(Picture(Mask)[2], "...............#####");
  // A reversed span and spans wholly right or left of the plane write nothing. Clamping must not
  // pull them onto the edge column.
  EXPECT_EQ(Mask.FillSpan(1, 7, 6, 3), 0);
  EXPECT_EQ(Mask.FillSpan(1, 25, 30, 3), 0);
  EXPECT_EQ(Mask.FillSpan(1, -9, -1, 3), 0);
  EXPECT_EQ(Picture(Mask)[3], "....................");
  // Any non-zero value selects, as WriteValue does; 0 clears.
  EXPECT_EQ(Mask.FillSpan(255, 6, 13, 4), 8);
  EXPECT_EQ(Mask.FillSpan(0, 8, 9, 4), 2);
  EXPECT_EQ(Picture(Mask)[4], "......##..####......");
  // IsBlank answers from the box, not from the pixels, so it is still true although several rows
  // hold selected pixels. Call UpdateBoundingBox after drawing with spans.
  EXPECT_TRUE(Mask.IsBlank()) << "spans leave the box alone";

  TIEMask Bytes;
  ASSERT_TRUE(Bytes.AllocatePlane(5, 2, 8));
  EXPECT_EQ(Bytes.FillSpan(77, 1, 3, 1), 3);
  EXPECT_EQ(Bytes.ReadValue(0, 1), 0);
  EXPECT_EQ(Bytes.ReadValue(3, 1), 77);
  EXPECT_EQ(Bytes.ReadValue(4, 1), 0);
}

TEST(IEMask, FillPolygonExcludesTheRightAndBottomEnds) {
  TIEMask Mask;
  ASSERT_TRUE(Mask.AllocatePlane(20, 20, 1));
  const TPoint Square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  Mask.FillPolygon(1, Square);
  // The corner at 10 is not filled, so columns and rows 0 to 9 give 10 * 10 pixels and the box
  // ends at 9.
  EXPECT_EQ(SelectedCount(Mask), 100);
  EXPECT_TRUE(Mask.Covers(9, 9));
  EXPECT_FALSE(Mask.Covers(10, 9));
  EXPECT_FALSE(Mask.Covers(9, 10));
  EXPECT_EQ(BoxOf(Mask), (TBox{0, 0, 9, 9}));

  TIEMask Triangle;
  ASSERT_TRUE(Triangle.AllocatePlane(12, 12, 8));
  const TPoint Corners[] = {{0, 0}, {10, 0}, {0, 10}};
  Triangle.FillPolygon(200, Corners);
  // Row Y is filled from 0 up to but not including 10 - Y, so the rows hold 10, 9, ... 1 pixels,
  // 55 in total; row 3 has 7.
  EXPECT_EQ(SelectedCount(Triangle), 55);
  EXPECT_EQ(Picture(Triangle)[3], "#######.....");
  EXPECT_EQ(Triangle.ReadValue(0, 9), 200);
  EXPECT_EQ(BoxOf(Triangle), (TBox{0, 0, 9, 9}));
}

TEST(IEMask, EdgesRoundExactHalvesTowardTheirStart) {
  // The right side runs from (4, 0) to (5, 2) and from (4, 0) to (3, 2): in
  // row 1 both lie at 4 ± 0.5, which rounds back to 4.
  TIEMask Mask;
  ASSERT_TRUE(Mask.AllocatePlane(8, 3, 1));
  const TPoint Rightward[] = {{0, 0}, {4, 0}, {5, 2}, {0, 2}};
  Mask.FillPolygon(1, Rightward);
  EXPECT_EQ(Picture(Mask), (std::vector<std::string>{"####....", "####....", "........"}));

  Mask.ClearPlane();
  // Together the two outlines pin the direction of rounding: rounding halves up would turn 4.5
  // into 5 in the first one, and cutting off the fraction would turn 3.5 into 3 in this one.
  const TPoint Leftward[] = {{0, 0}, {4, 0}, {3, 2}, {0, 2}};
  Mask.FillPolygon(1, Leftward);
  EXPECT_EQ(Picture(Mask), (std::vector<std::string>{"####....", "####....", "........"}));
}

TEST(IEMask, SelfCrossingOutlinesFollowTheEvenOddRule) {
  TIEMask Mask;
  ASSERT_TRUE(Mask.AllocatePlane(10, 10, 1));
  // Row 2 meets the outline at 0, 2, 8 and 10, so columns 0 to 1 and 8 to 9 are filled. The
  // diagonals cross at row 5; in row 6 the crossings are 0, 4, 6 and 10, and they must be put in
  // ascending order before they are paired.
  const TPoint BowTie[] = {{0, 0}, {10, 10}, {10, 0}, {0, 10}};
  Mask.FillPolygon(1, BowTie);
  EXPECT_EQ(Picture(Mask)[2], "##......##");
  EXPECT_EQ(Picture(Mask)[6], "####..####") << "below the crossing the sides have changed order";
  EXPECT_EQ(Picture(Mask)[9], "#........#");
}

TEST(IEMask, PolygonsThatFillNothingLeaveTheBox) {
  TIEMask Mask;
  ASSERT_TRUE(Mask.AllocatePlane(20, 20, 1));
  Mask.WriteValue(5, 5, 1);
  // In order: no points, one point, a single line, three points on one line, a shape right of and
  // below the plane, one left of and above it, and two with a coordinate just past the allowed
  // limit on either side. The limit refuses the whole polygon instead of clamping the point.
  const std::vector<std::vector<TPoint>> Cases = {
      {},
      {{3, 3}},
      {{2, 2}, {12, 14}},
      {{0, 0}, {5, 5}, {10, 10}},
      {{30, 30}, {40, 30}, {40, 40}},
      {{-10, -10}, {-2, -10}, {-2, -2}},
      {{0, 0}, {IEMaxPolygonCoordinate + 1, 0}, {0, 10}},
      {{0, 0}, {10, 0}, {0, -IEMaxPolygonCoordinate - 1}},
  };
  for (const auto& Points : Cases) {
    SCOPED_TRACE(Points.size());
    Mask.FillPolygon(1, Points);
    EXPECT_EQ(BoxOf(Mask), (TBox{5, 5, 5, 5}));
    EXPECT_EQ(SelectedCount(Mask), 1);
  }
}

TEST(IEMask, RowsOutsideThePlaneAreNotFoldedOntoItsEdge) {
  // Above the plane this triangle is wider than in row 0; those rows must not
  // widen row 0.
  TIEMask Mask;
  ASSERT_TRUE(Mask.AllocatePlane(20, 4, 1));
  const TPoint Triangle[] = {{-10, -10}, {20, -10}, {5, 5}};
  // The sides run along X = Y and X = 10 - Y, so row 0 covers columns 0 to 9 and row 3 covers 3 to
  // 6. Row -10 would cover 0 to 19; since FillSpan moves outside rows to the edge, the polygon
  // fill has to skip such rows itself.
  Mask.FillPolygon(1, Triangle);
  EXPECT_EQ(Picture(Mask)[0], "##########..........");
  EXPECT_EQ(Picture(Mask)[3], "...####.............");
  EXPECT_EQ(BoxOf(Mask), (TBox{0, 0, 19, 3})) << "the box follows the points, limited to the plane";
}

TEST(IEMask, AZeroValueErasesAndLeavesTheBox) {
  TIEMask Mask;
  ASSERT_TRUE(Mask.AllocatePlane(10, 10, 8));
  const TPoint Outer[] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};
  const TPoint Inner[] = {{2, 2}, {4, 2}, {4, 4}, {2, 4}};
  Mask.FillPolygon(255, Outer);
  Mask.FillPolygon(0, Inner);
  // The outer square selects 8 * 8 = 64 pixels and the inner one clears 2 * 2 = 4 of them. The box
  // still covers the outer square, as erasing does not shrink it.
  EXPECT_EQ(SelectedCount(Mask), 60);
  EXPECT_EQ(Mask.ReadValue(3, 3), 0);
  EXPECT_EQ(BoxOf(Mask), (TBox{0, 0, 7, 7}));
}

TEST(IEMask, FillPolygonListFillsEveryPolygonAndUpdatesSolid) {
  TIEMask Mask;
  ASSERT_TRUE(Mask.AllocatePlane(12, 4, 1));
  // A point whose X is IEPolygonSeparator ends one polygon and starts the next. Without it the two
  // squares would be joined into a single outline.
  const TPoint TwoSquares[] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {IEPolygonSeparator, 0}, {6, 1}, {9, 1}, {9, 4}, {6, 4}};
  Mask.FillPolygonList(1, TwoSquares);
  EXPECT_EQ(Picture(Mask), (std::vector<std::string>{"##..........", "##....###...", "......###...", "......###..."}));
  EXPECT_EQ(BoxOf(Mask), (TBox{0, 0, 8, 3}));
  EXPECT_FALSE(Mask.Solid());

  // Separators at the start and the end only produce empty polygons, which are passed over. The
  // remaining outline covers the whole 12 × 4 plane, so the call has to leave Solid set.
  const TPoint Whole[] = {{IEPolygonSeparator, 0}, {0, 0}, {12, 0}, {12, 4}, {0, 4}, {IEPolygonSeparator, 0}};
  Mask.FillPolygonList(1, Whole);
  EXPECT_TRUE(Mask.Solid());
}

// Shifting: the content of a 3 × 2 block at (6, 1) of a 10 × 5 plane.
struct TShiftCase {
  // With Clip the content may leave the plane and is cut off there; without it the move is
  // shortened until the whole box still fits.
  bool Clip;
  std::int32_t DX, DY;
  // ShiftContent writes the move it really made back into its arguments. When clipping, they come
  // back unchanged.
  std::int32_t ExpectedDX, ExpectedDY;
  std::vector<std::string> Expected;
  TBox ExpectedBox;
};

TEST(IEMask, ShiftContentReducesOrCutsTheMove) {
  // The block spans columns 6 to 8 and rows 1 to 2, which leaves room for 1 column to the right, 1
  // row up and 2 rows down. An unclipped move of 5 therefore becomes 1, and 9 rows down become 2.
  // The INT32 limits would overflow if they were added to an edge in 32 bits.
  const TShiftCase Cases[] = {
      {false, 5, 0, 1, 0, {"..........", ".......###", ".......###", "..........", ".........."}, {7, 1, 9, 2}},
      {true, 2, 0, 2, 0, {"..........", "........##", "........##", "..........", ".........."}, {8, 1, 9, 2}},
      {false, -3, 9, -3, 2, {"..........", "..........", "..........", "...###....", "...###...."}, {3, 3, 5, 4}},
      {true, -7, -1, -7, -1, {"##........", "##........", "..........", "..........", ".........."}, {0, 0, 1, 1}},
      {true, 20, 0, 20, 0, {"..........", "..........", "..........", "..........", ".........."}, EmptyBox},
      {true, INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX, std::vector<std::string>(5, ".........."), EmptyBox},
      {false,
       INT32_MAX,
       INT32_MIN,
       1,
       -1,
       {".......###", ".......###", "..........", "..........", ".........."},
       {7, 0, 9, 1}},
  };
  for (const std::int32_t Depth : {1, 8}) {
    for (const TShiftCase& C : Cases) {
      SCOPED_TRACE(testing::Message() << Depth << " bits, clip " << C.Clip << ", " << C.DX << ", " << C.DY);
      TIEMask Mask;
      ASSERT_TRUE(Mask.AllocatePlane(10, 5, Depth));
      for (std::int32_t Y = 1; Y <= 2; ++Y) Mask.FillSpan(255, 6, 8, Y);
      // The spans above did not touch the box, so it is brought up to date here before the shift.
      Mask.UpdateBoundingBox();
      std::int32_t DX = C.DX;
      std::int32_t DY = C.DY;
      Mask.ShiftContent(DX, DY, C.Clip);
      EXPECT_EQ(DX, C.ExpectedDX);
      EXPECT_EQ(DY, C.ExpectedDY);
      EXPECT_EQ(Picture(Mask), C.Expected);
      EXPECT_EQ(BoxOf(Mask), C.ExpectedBox);
    }
  }
}

TEST(IEMask, ShiftContentFindsTheBoxAndMovesBitsAcrossBytes) {
  TIEMask Mask;
  ASSERT_TRUE(Mask.AllocatePlane(40, 3, 1));
  Mask.FillSpan(1, 3, 12, 0);
  Mask.WriteValue(30, 2, 1);
  Mask.SetBoundingBox(TIEMask::EmptyBox, 0, 0, 0);  // a stale box is found again first
  // A move by 5 is no whole number of bytes, so bits have to cross from one byte into the next:
  // columns 3 to 12 become 8 to 17 and pixel 30 becomes 35.
  std::int32_t DX = 5;
  std::int32_t DY = 0;
  Mask.ShiftContent(DX, DY, false);
  EXPECT_EQ(DX, 5);
  EXPECT_EQ(Picture(Mask), (std::vector<std::string>{"........##########......................",
                                                     "........................................",
                                                     "...................................#...."}));
  EXPECT_EQ(BoxOf(Mask), (TBox{8, 0, 35, 2}));

  TIEMask Blank;
  ASSERT_TRUE(Blank.AllocatePlane(8, 8, 1));
  DX = 3;
  // There is no content to find, so the mask simply stays blank.
  Blank.ShiftContent(DX, DY, false);
  EXPECT_TRUE(Blank.IsBlank());
}

TEST(IEMask, ResizePlaneKeepsTheTopLeftPartAndLimitsTheBox) {
  TIEMask Mask;
  ASSERT_TRUE(Mask.AllocatePlane(100, 100, 1));
  for (std::int32_t Y = 0; Y < 100; ++Y) Mask.WriteValue(80, Y, 1);
  Mask.WriteValue(10, 10, 1);
  Mask.UpdateBoundingBox();
  ASSERT_TRUE(Mask.ResizePlane(50, 50));
  EXPECT_EQ(Mask.Width(), 50);
  EXPECT_EQ(Mask.RowLength(), 8);
  EXPECT_EQ(Mask.BitsPerPixel(), 1);
  // The box is only cut to the new plane, not searched again: (10, 0, 80, 99) becomes (10, 0, 49,
  // 49) although a single pixel is left. It may be larger than the content but never misses any.
  EXPECT_EQ(BoxOf(Mask), (TBox{10, 0, 49, 49}));
  EXPECT_TRUE(Mask.Covers(10, 10));
  EXPECT_EQ(SelectedCount(Mask), 1);

  TIEMask Bytes;
  ASSERT_TRUE(Bytes.AllocatePlane(3, 2, 8));
  Bytes.FillPlane(255);
  ASSERT_TRUE(Bytes.ResizePlane(6, 4));
  // The added columns and rows are clear, so a plane that was solid stops being so when it grows.
  EXPECT_EQ(Picture(Bytes), (std::vector<std::string>{"###...", "###...", "......", "......"}));
  EXPECT_FALSE(Bytes.Solid());
  EXPECT_FALSE(Bytes.ResizePlane(0, 4));
  EXPECT_FALSE(Bytes.ResizePlane(IEMaxImageSide + 1, 4));
  EXPECT_EQ(Bytes.Width(), 6) << "a refused size keeps the plane";
  EXPECT_EQ(Bytes.ReadValue(2, 1), 255);
}

TEST(IEMask, SetBoundingBoxKeepsTheBoxInsideThePlane) {
  TIEMask Mask;
  ASSERT_TRUE(Mask.AllocatePlane(10, 8, 1));
  Mask.SetBoundingBox(-5, 2, 40, 3);
  EXPECT_EQ(BoxOf(Mask), (TBox{0, 2, 9, 3}));
  // EmptyBox as the left edge makes the whole box empty, and the other three values are then
  // replaced by those of the empty box.
  Mask.SetBoundingBox(TIEMask::EmptyBox, 1, 1, 1);
  EXPECT_EQ(BoxOf(Mask), EmptyBox);
}

// ScaleMaskRect: a plane of 8 × 4 with pixels 2 .. 5 of row 1 selected.
TEST(IEMask, ScaleMaskRectMapsTheBoxByNearestPixel) {
  TIEMask Source;
  ASSERT_TRUE(Source.AllocatePlane(8, 4, 1));
  Source.FillSpan(1, 2, 5, 1);
  // ScaleMaskRect gets the box as arguments and the spans do not maintain it, so it has to be
  // updated before the first scaling and again after the source is redrawn.
  Source.UpdateBoundingBox();
  TIEMask Scaled;
  auto Scale = [&](std::int32_t DstWidth, std::int32_t DstHeight, std::int32_t XSrc, std::int32_t YSrc,
                   std::int32_t SrcWidth, std::int32_t SrcHeight) {
    ASSERT_TRUE(Scaled.AllocatePlane(DstWidth, DstHeight, 1));
    Scaled.FillPlane(0xFF);  // the destination is zeroed first
    TIEMask::ScaleMaskRect(1, Scaled.Bits(), DstWidth, DstHeight, XSrc, YSrc, SrcWidth, SrcHeight, Source.Bits(),
                           Source.Width(), Source.Height(), Source.X1(), Source.Y1(), Source.X2(), Source.Y2());
  };
  // Doubling maps columns 2 to 5 onto 4 to 11 and row 1 onto rows 2 and 3.
  Scale(16, 8, 0, 0, 8, 4);
  EXPECT_EQ(Picture(Scaled),
            (std::vector<std::string>{"................", "................", "....########....", "....########....",
                                      "................", "................", "................", "................"}));
  // Halving reads source columns 0, 2, 4 and 6 and rows 1 and 3. Of those, columns 2 and 4 are
  // selected in row 1 and nothing is in row 3.
  Scale(4, 2, 0, 1, 8, 2);
  EXPECT_EQ(Picture(Scaled), (std::vector<std::string>{".##.", "...."}));
  // Columns 4 to 7 are taken one to one, and only 4 and 5 are selected; the rows read are 1 and 2.
  Scale(4, 2, 4, 1, 4, 2);
  EXPECT_EQ(Picture(Scaled), (std::vector<std::string>{"##..", "...."}));
  // A source reaching beyond the plane: its columns there stay clear.
  Source.FillSpan(1, 0, 7, 3);
  Source.UpdateBoundingBox();
  // The source rectangle asks for columns 4 to 9 but the plane ends at 7, so 4 pixels are selected
  // and 2 stay clear.
  Scale(6, 1, 4, 3, 6, 1);
  EXPECT_EQ(Picture(Scaled), (std::vector<std::string>{"####.."}));
  Scale(3, 2, 0, 0, 0, 4);
  EXPECT_EQ(SelectedCount(Scaled), 0) << "an empty source scales to nothing";
}

TEST(IEMask, ScaleStepsStayAboveZero) {
  // A step is the source size per destination pixel with 14 fractional bits: 10 * 16384 / 20 =
  // 8192, and 16384 / 3 is cut to 5461. For 1 to 20000 the quotient would be 0, which is raised to
  // 1 because the step is used as a divisor.
  EXPECT_EQ(TIEMask::ScaleStep(10, 20), 8192);
  EXPECT_EQ(TIEMask::ScaleStep(1, 3), 5461);
  EXPECT_EQ(TIEMask::ScaleStep(1, 20000), 1) << "a zoom beyond 16384 times must still divide";
  EXPECT_EQ(TIEMask::ScaleStep(0, 5), 1);
  // The expected value is shifted in 64 bits, so it does not depend on whether the largest side
  // still fits 32 bits afterwards.
  EXPECT_EQ(TIEMask::ScaleStep(IEMaxImageSide, 1), std::int64_t{IEMaxImageSide} << 14);
}

TEST(IEMask, ScaleMaskRectCopiesBytesOfAnEightBitPlane) {
  TIEMask Source;
  ASSERT_TRUE(Source.AllocatePlane(2, 2, 8));
  Source.WriteValue(0, 0, 10);
  Source.WriteValue(1, 1, 20);
  // The filler value shows that the bytes outside the mapped pixels are cleared too, not just left
  // alone. A width of 4 needs no row padding, so the 16 bytes are all pixels.
  std::vector<std::uint8_t> Dest(4 * 4, 0xEE);
  TIEMask::ScaleMaskRect(8, Dest.data(), 4, 4, 0, 0, 2, 2, Source.Bits(), 2, 2, 0, 0, 1, 1);
  // Rows bottom-up: the last row of Dest is the top row.
  EXPECT_EQ(Dest, (std::vector<std::uint8_t>{0, 0, 20, 20, 0, 0, 20, 20, 10, 10, 0, 0, 10, 10, 0, 0}));
}

// Copies through the mask.
void FillBytes(TIEBitmap& Bitmap, std::uint8_t Byte) {
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    // Fills whole rows including their padding, so every format gets the byte in each channel
    // whatever its pixel size.
    std::memset(Bitmap.GetRow(Y), Byte, static_cast<std::size_t>(Bitmap.GetRowLength()));
  }
}

TEST(IEMask, OneBitMasksCopyWholePixelsOfEqualFormats) {
  const struct {
    TIEBitmapPixelFormat Format;
    std::int32_t PixelBytes;
  } Cases[] = {{ie24RGB, 3}, {ie8g, 1}, {ie8p, 1}, {ieGray16, 2}, {ie32f, 4}, {ieCMYK, 4}, {ieRGB48, 6}, {ieCIELab, 3}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Format);
    TIEMask Mask;
    ASSERT_TRUE(Mask.AllocatePlane(4, 3, 1));
    Mask.WriteValue(1, 1, 1);
    Mask.WriteValue(3, 2, 1);
    Mask.WriteValue(2, 2, 0);
    // The box encloses (1, 1) and (3, 2) but also unselected pixels such as (2, 2), which must not
    // be copied: the box only limits the search and the mask bit decides.
    Mask.SetBoundingBox(1, 1, 3, 2);
    TIEBitmap Source(4, 3, C.Format);
    FillBytes(Source, 0xAB);
    TIEBitmap Dest(4, 3, C.Format);
    FillBytes(Dest, 0x00);
    Mask.CopyMaskedPixels(Dest, Source, false, false, false);
    for (std::int32_t Y = 0; Y < 3; ++Y) {
      for (std::int32_t X = 0; X < 4; ++X) {
        const bool Selected = (X == 1 && Y == 1) || (X == 3 && Y == 2);
        for (std::int32_t B = 0; B < C.PixelBytes; ++B) {
          ASSERT_EQ(Dest.GetRow(Y)[X * C.PixelBytes + B], Selected ? 0xAB : 0x00) << X << ", " << Y;
        }
      }
    }
  }
}

TEST(IEMask, OtherOrDifferingFormatsCopyNothing) {
  // The first pair is equal but its format is not copied at all. The other two have the same
  // number of bytes per pixel, which is not enough: the formats must match, as no conversion takes
  // place.
  const struct { TIEBitmapPixelFormat Source, Dest; } Cases[] = {{ieRGB32, ieRGB32}, {ie8g, ie8p}, {ie24RGB, ieCIELab}};
  for (const std::int32_t Depth : {1, 8}) {
    for (const auto& C : Cases) {
      SCOPED_TRACE(testing::Message() << Depth << ": " << C.Source << " into " << C.Dest);
      TIEMask Mask;
      ASSERT_TRUE(Mask.AllocatePlane(2, 2, Depth));
      Mask.FillPlane(255);
      Mask.SetBoundingBox(0, 0, 1, 1);
      TIEBitmap Source(2, 2, C.Source);
      FillBytes(Source, 0xAB);
      TIEBitmap Dest(2, 2, C.Dest);
      FillBytes(Dest, 0x11);
      Mask.CopyMaskedPixels(Dest, Source, false, false, false);
      EXPECT_EQ(Dest.GetRow(0)[0], 0x11);
      EXPECT_EQ(Dest.GetRow(1)[1], 0x11);
    }
  }
}

TEST(IEMask, EightBitMasksBlendByTheMaskValue) {
  const struct {
    std::uint8_t Weight, Dest, Source, Expected;
  } Cases[] = {{128, 0, 200, 100}, {0, 40, 200, 40}, {255, 0, 255, 254}, {255, 255, 0, 0},
               {128, 200, 0, 100}, {64, 10, 11, 10}, {64, 11, 10, 10}};
  for (const TIEBitmapPixelFormat Format : {ie24RGB, ie8g, ie8p}) {
    for (const auto& C : Cases) {
      SCOPED_TRACE(testing::Message() << Format << ": " << int{C.Weight} << ", " << int{C.Dest} << " <- "
                                      << int{C.Source});
      TIEMask Mask;
      ASSERT_TRUE(Mask.AllocatePlane(1, 1, 8));
      Mask.WriteValue(0, 0, C.Weight);
      Mask.SetBoundingBox(0, 0, 0, 0);
      TIEBitmap Source(1, 1, Format);
      FillBytes(Source, C.Source);
      TIEBitmap Dest(1, 1, Format);
      FillBytes(Dest, C.Dest);
      Mask.CopyMaskedPixels(Dest, Source, false, false, false);
      EXPECT_EQ(Dest.GetRow(0)[0], C.Expected);
      if (Format == ie24RGB) EXPECT_EQ(Dest.GetRow(0)[2], C.Expected);
    }
  }

  TIEMask Mask;
  ASSERT_TRUE(Mask.AllocatePlane(2, 1, 8));
  // A weight of 1 would hardly count in a blend, but single bits cannot be blended, so it is
  // enough to copy the pixel.
  Mask.WriteValue(0, 0, 1);
  Mask.WriteValue(1, 0, 0);
  Mask.SetBoundingBox(0, 0, 1, 0);
  TIEBitmap Source(2, 1, ie1g);
  FillBytes(Source, 0xFF);
  TIEBitmap Dest(2, 1, ie1g);
  FillBytes(Dest, 0x00);
  Mask.CopyMaskedPixels(Dest, Source, false, false, false);
  EXPECT_EQ(Dest.GetRow(0)[0], 0x80) << "an ie1g bit is copied where the value is not 0";
}

TEST(IEMask, CropsAreAddressedFromTheBoxCorner) {
  TIEMask Mask;
  ASSERT_TRUE(Mask.AllocatePlane(10, 10, 1));
  const TPoint Square[] = {{4, 5}, {7, 5}, {7, 7}, {4, 7}};
  Mask.FillPolygon(1, Square);  // box (4, 5, 6, 6)
  // The crop has the size of the box, 3 × 2, and holds 1 to 3 in its first row and 11 to 13 in its
  // second, so each value tells where it came from.
  TIEBitmap Crop(3, 2, ie8g);
  for (std::int32_t Y = 0; Y < 2; ++Y) {
    for (std::int32_t X = 0; X < 3; ++X) Crop.GetRow(Y)[X] = static_cast<std::uint8_t>(10 * Y + X + 1);
  }
  TIEBitmap Image(10, 10, ie8g);
  FillBytes(Image, 0);
  // The flags after the bitmaps say whether the destination and the source are crops. Here crop
  // pixel (0, 0) goes to the box corner (4, 5), and (2, 1) goes to (6, 6).
  Mask.CopyMaskedPixels(Image, Crop, false, true, false);
  EXPECT_EQ(Image.GetRow(5)[4], 1);
  EXPECT_EQ(Image.GetRow(6)[6], 13);
  EXPECT_EQ(Image.GetRow(5)[3], 0);
  EXPECT_EQ(Image.GetRow(7)[4], 0);

  TIEBitmap Back(3, 2, ie8g);
  FillBytes(Back, 0);
  // The reverse direction: the destination is now the crop, so image pixel (4, 5) comes back to
  // (0, 0).
  Mask.CopyMaskedPixels(Back, Image, true, false, false);
  EXPECT_EQ(Back.GetRow(0)[0], 1);
  EXPECT_EQ(Back.GetRow(1)[2], 13);
}

TEST(IEMask, CopiesStayInsideEveryBitmap) {
  // A box larger than both bitmaps, uncropped and cropped: under the
  // sanitizers any access outside them fails the test.
  TIEMask Mask;
  ASSERT_TRUE(Mask.AllocatePlane(64, 64, 8));
  Mask.FillPlane(255);
  Mask.SetBoundingBox(0, 0, 63, 63);
  for (const bool DestIsCrop : {false, true}) {
    for (const bool SourceIsCrop : {false, true}) {
      TIEBitmap Source(5, 3, ie24RGB);
      FillBytes(Source, 0xCC);
      TIEBitmap Dest(3, 7, ie24RGB);
      FillBytes(Dest, 0x00);
      Mask.CopyMaskedPixels(Dest, Source, DestIsCrop, SourceIsCrop, true);
      // The copy covers what both bitmaps have, 3 columns and 3 rows; byte 8 is the last one of
      // row 2. Weight 255 turns 0xCC into 204 * 255 / 256 = 203, which is 0xCB. Row 3 exists in
      // the destination only and stays untouched.
      EXPECT_EQ(Dest.GetRow(2)[8], 0xCB);
      EXPECT_EQ(Dest.GetRow(3)[0], 0x00);
    }
  }
  TIEBitmap Empty;
  TIEBitmap Dest(3, 3, ie8g);
  FillBytes(Dest, 0x00);
  // A source without pixels, and a bitmap copied onto itself, must both leave the destination as
  // it was.
  Mask.CopyMaskedPixels(Dest, Empty, false, false, true);
  Mask.CopyMaskedPixels(Dest, Dest, false, false, true);
  EXPECT_EQ(Dest.GetRow(0)[0], 0x00);
}

TEST(IEMask, WithAlphaTheMaskLimitsTheCopiedAlpha) {
  TIEMask Bits;
  ASSERT_TRUE(Bits.AllocatePlane(3, 1, 1));
  Bits.WriteValue(0, 0, 1);
  Bits.WriteValue(2, 0, 1);
  Bits.WriteValue(1, 0, 0);
  TIEBitmap Source(3, 1, ie24RGB);
  FillBytes(Source, 0x50);
  // Pixel 2 gets no alpha value of its own and reads as 255, which the last check on this
  // destination relies on.
  Source.SetAlphaAt(0, 0, 90);
  Source.SetAlphaAt(1, 0, 91);
  TIEBitmap Dest(3, 1, ie24RGB);
  FillBytes(Dest, 0x00);
  Bits.CopyMaskedPixels(Dest, Source, false, false, true);
  ASSERT_TRUE(Dest.HasAlpha());
  EXPECT_EQ(Dest.GetAlphaAt(0, 0), 90);
  EXPECT_EQ(Dest.GetAlphaAt(1, 0), 0) << "a clear bit makes the pixel transparent";
  EXPECT_EQ(Dest.GetAlphaAt(2, 0), 255);
  EXPECT_FALSE(Dest.GetAlphaBitmap()->Solid);

  TIEMask Bytes;
  ASSERT_TRUE(Bytes.AllocatePlane(3, 1, 8));
  Bytes.WriteValue(0, 0, 60);
  Bytes.WriteValue(1, 0, 200);
  TIEBitmap Opaque(3, 1, ie8g);
  FillBytes(Opaque, 0x50);  // no alpha: counts as 255
  TIEBitmap Target(3, 1, ie8g);
  FillBytes(Target, 0x00);
  // Pixel 2 was never written, so the box ends at column 1. Inside the box the mask value limits
  // the alpha, 60 and 200 against 255; outside it the new alpha channel keeps its opaque 255
  // instead of becoming transparent.
  Bytes.CopyMaskedPixels(Target, Opaque, false, false, true);
  EXPECT_EQ(Target.GetAlphaAt(0, 0), 60);
  EXPECT_EQ(Target.GetAlphaAt(1, 0), 200);
  EXPECT_EQ(Target.GetAlphaAt(2, 0), 255) << "outside the box";
  EXPECT_FALSE(Opaque.HasAlpha()) << "the source gains no alpha channel";
}

}  // namespace
