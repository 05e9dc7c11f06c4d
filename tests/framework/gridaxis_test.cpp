#include "gridaxis.h"

#include <gtest/gtest.h>

namespace {

// 20 rows of 24 pixels and a line, the first fixed, in a client area of
// 130: the fixed row takes 25, four scrolled rows fit in the 105 left.
constexpr TGridAxis Rows{20, 1, 24, 1, 130};

TEST(GridAxis, CellsFitWhenTheirOwnPixelsDoTheLastLineMayBeCutOff) {
  EXPECT_EQ(Rows.Capacity(), 4);
  // 1 + 4 cells and their lines but the last: still four.
  EXPECT_EQ((TGridAxis{20, 1, 24, 1, 124}).Capacity(), 4);
  EXPECT_EQ((TGridAxis{20, 1, 24, 1, 123}).Capacity(), 3);
  // Not even one fits: one at a time all the same.
  EXPECT_EQ((TGridAxis{20, 1, 24, 1, 30}).Capacity(), 1);
  EXPECT_EQ((TGridAxis{20, 0, 24, 1, 130}).Capacity(), 5);
  EXPECT_EQ(Rows.VisibleCount(1), 4);
  EXPECT_EQ(Rows.VisibleCount(18), 2);
}

TEST(GridAxis, TheViewStopsWhenTheLastCellShowsWhollyAndNeverReachesTheFixedCells) {
  EXPECT_EQ(Rows.MaxFirst(), 16);
  EXPECT_EQ(Rows.ClampFirst(0), 1);
  EXPECT_EQ(Rows.ClampFirst(9), 9);
  EXPECT_EQ(Rows.ClampFirst(17), 16);
  // Everything fits: no scrolling at all.
  constexpr TGridAxis Few{4, 1, 24, 1, 130};
  EXPECT_EQ(Few.MaxFirst(), 1);
  EXPECT_EQ(Few.ClampFirst(3), 1);
}

TEST(GridAxis, FixedCellsStayScrolledOnesFollowTheFirstShown) {
  EXPECT_EQ(Rows.CellStart(0, 5), 0);
  EXPECT_EQ(Rows.CellStart(4, 5), -1);
  EXPECT_EQ(Rows.CellStart(5, 5), 25);
  EXPECT_EQ(Rows.CellStart(7, 5), 75);
  constexpr TGridAxis TwoFixed{20, 2, 24, 1, 130};
  EXPECT_EQ(TwoFixed.CellStart(1, 9), 25);
  EXPECT_EQ(TwoFixed.CellStart(9, 9), 50);
}

TEST(GridAxis, APointBelongsToTheCellWhoseLineOrPixelsItIsOn) {
  struct TCase {
    std::int32_t Position, First, Cell;
  };
  for (const TCase& Case : {TCase{0, 5, 0},
                            {23, 5, 0},
                            {24, 5, 0},
                            {25, 5, 5},
                            {49, 5, 5},
                            {50, 5, 6},
                            {129, 5, 9},
                            {-1, 5, -1},
                            {129, 16, -1}}) {
    EXPECT_EQ(Rows.CellAt(Case.Position, Case.First), Case.Cell) << Case.Position << " from " << Case.First;
  }
  // Beyond the last cell there is none.
  constexpr TGridAxis Few{3, 1, 24, 1, 130};
  EXPECT_EQ(Few.CellAt(74, 1), 2);
  EXPECT_EQ(Few.CellAt(75, 1), -1);
}

TEST(GridAxis, ShowingACellScrollsTheLeastThatShowsItWholly) {
  struct TCase {
    std::int32_t Index, First, Expected;
  };
  for (const TCase& Case :
       {TCase{0, 7, 7}, {7, 7, 7}, {10, 7, 7}, {11, 7, 8}, {15, 7, 12}, {6, 7, 6}, {2, 7, 2}, {19, 1, 16}}) {
    EXPECT_EQ(Rows.FirstShowing(Case.Index, Case.First), Case.Expected) << Case.Index << " from " << Case.First;
  }
}

}  // namespace
