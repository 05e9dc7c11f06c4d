/*
 * Drives a draw grid in a real window and checks its geometry, scrolling, selection and painting.
 * The fixture builds a form and a grid for each test; input goes in as window messages, and the
 * results are read back from the grid's properties, its scroll bars or its pixels. Expected values
 * come from the pitch of 65 pixels a column and 25 a row, together with the client size at run
 * time, because the scroll bars' thickness depends on the system. Calls within a test build on
 * each other: the view and selection left by one step are the start of the next.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "forms.h"
#include "framework/guitesting.h"
#include "grids.h"

namespace {

using TCell = std::pair<std::int32_t, std::int32_t>;

// A borderless grid of 10 columns and 30 rows, one of each fixed, 300 x 200
// on a shown form: both scroll bars show.
class Grids : public GuiTest {
 protected:
  // The base creates Application, which the form needs as its owner, so it runs first. Deleting
  // Application in the base's TearDown takes the form and the grid with it, and the window count
  // is checked after that.
  void SetUp() override {
    GuiTest::SetUp();
    Form = new TForm(Application);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 400, 300);
    Grid = new TDrawGrid(Form);
    Grid->SetParent(Form);
    Grid->SetBorderStyle(bsNone);
    Grid->SetBounds(0, 0, 300, 200);
    Grid->SetColCount(10);
    Grid->SetRowCount(30);
    Form->Show();
  }

  // Scrolled rows and columns that fit wholly: 25 and 65 pixels each after
  // the fixed one.
  std::int32_t RowPage() const { return (Grid->ClientHeight() - 25 + 1) / 25; }
  // A cell needs its 64 pixels but not the line after it, hence the + 1. With a bar 17 pixels wide
  // the client width is 283, and (283 - 65 + 1) / 65 gives 3 columns.
  std::int32_t ColPage() const { return (Grid->ClientWidth() - 65 + 1) / 65; }

  // SendMessageW returns only after the grid's window procedure has run, so a test can check the
  // effect on the next line without a message loop.
  LRESULT Send(UINT Msg, WPARAM WParam, LPARAM LParam = 0) { return SendMessageW(Grid->Handle(), Msg, WParam, LParam); }
  void Key(WORD Key) {
    Send(WM_KEYDOWN, Key);
    Send(WM_KEYUP, Key);
  }
  TCell Selected() const { return {Grid->Col(), Grid->Row()}; }
  TCell View() const { return {Grid->LeftCol(), Grid->TopRow()}; }
  // UpdateWindow has WM_PAINT handled before it returns, but only when some area is invalid, so
  // the whole client area is invalidated first.
  void PaintNow() {
    InvalidateRect(Grid->Handle(), nullptr, FALSE);
    UpdateWindow(Grid->Handle());
  }
  // Reads the screen contents of the grid's client area, so the grid must be shown and painted.
  // The result is a plain RGB value; that is why the tests pass system colours through ColorToRGB
  // before comparing.
  TColor Pixel(std::int32_t X, std::int32_t Y) {
    const HDC DC = GetDC(Grid->Handle());
    const auto Color = static_cast<TColor>(GetPixel(DC, X, Y));
    ReleaseDC(Grid->Handle(), DC);
    return Color;
  }

  TForm* Form = nullptr;
  TDrawGrid* Grid = nullptr;
};

TEST_F(Grids, CellsLieInRowsAndColumnsAndTheScrollBarsSpanTheScrolledOnes) {
  auto* Fresh = new TDrawGrid(Form);
  EXPECT_EQ(Fresh->ColCount(), 5);
  EXPECT_EQ(Fresh->RowCount(), 5);
  EXPECT_EQ(Fresh->FixedCols(), 1);
  EXPECT_EQ(Fresh->FixedRows(), 1);
  EXPECT_EQ(Fresh->DefaultColWidth(), 64);
  EXPECT_EQ(Fresh->DefaultRowHeight(), 24);
  EXPECT_EQ(Fresh->FixedColor(), clBtnFace);
  EXPECT_EQ((TCell{Fresh->Col(), Fresh->Row()}), (TCell{1, 1}));

  // With fewer than three whole rows, row 3 would not be fully in view for the rectangle checked
  // below.
  ASSERT_GE(RowPage(), 3);
  EXPECT_EQ(Grid->CellRect(0, 0), (TRect{0, 0, 64, 24}));
  // Column 2 starts at 2 * 65 = 130 and row 3 at 3 * 25 = 75. The right and bottom edges leave out
  // the line: 130 + 64 = 194 and 75 + 24 = 99.
  EXPECT_EQ(Grid->CellRect(2, 3), (TRect{130, 75, 194, 99}));
  Grid->SetTopRow(5);
  EXPECT_EQ(Grid->TopRow(), 5);
  // Row 4 has just scrolled out under the fixed row, and a cell out of view has an empty
  // rectangle. Row 5 takes the first place after the fixed row, at 25.
  EXPECT_EQ(Grid->CellRect(2, 4), (TRect{0, 0, 0, 0}));
  EXPECT_EQ(Grid->CellRect(2, 5), (TRect{130, 25, 194, 49}));
  EXPECT_EQ(Grid->CellRect(2, 0), (TRect{130, 0, 194, 24}));
  // Rows 5 to 5 + RowPage() - 1 show wholly and the one after them may show in part, so the first
  // row certain to be out of view is one further.
  EXPECT_EQ(Grid->CellRect(2, 5 + RowPage() + 1), (TRect{0, 0, 0, 0}));
  std::int32_t Col = 0, Row = 0;
  Grid->MouseToCell(131, 30, Col, Row);
  EXPECT_EQ((TCell{Col, Row}), (TCell{2, 5}));
  Grid->MouseToCell(10, 10, Col, Row);
  EXPECT_EQ((TCell{Col, Row}), (TCell{0, 0}));

  EXPECT_EQ(Grid->VisibleRowCount(), RowPage());
  SCROLLINFO Info{sizeof Info, SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(Grid->Handle(), SB_VERT, &Info);
  EXPECT_EQ(Info.nMin, 0);
  // The bar counts scrolled rows from zero: 29 of them give 0 to 28, and top row 5 is position 4.
  EXPECT_EQ(Info.nMax, 28);
  EXPECT_EQ(static_cast<std::int32_t>(Info.nPage), RowPage());
  EXPECT_EQ(Info.nPos, 4);

  // No further than where the last row shows.
  Grid->SetTopRow(100);
  EXPECT_EQ(Grid->TopRow(), 30 - RowPage());
  EXPECT_EQ(Grid->VisibleRowCount(), RowPage());
  // All rows fit: the bar goes and the view is back at the top.
  Grid->SetRowCount(4);
  EXPECT_EQ(Grid->TopRow(), 1);
  EXPECT_EQ(GetWindowLongW(Grid->Handle(), GWL_STYLE) & WS_VSCROLL, 0);
  EXPECT_NE(GetWindowLongW(Grid->Handle(), GWL_STYLE) & WS_HSCROLL, 0);
  // Cells that fit only without bars: the bars shown while more rows
  // overflowed do not keep each other shown once they fit.
  Grid->SetRowCount(30);
  // Four columns need 259 of the 265 pixels and eight rows 199 of the 200, so both fit without
  // bars. While 30 rows need a vertical bar, the width it takes makes the columns overflow too.
  Grid->SetBounds(0, 0, 4 * 65 + 5, 8 * 25);
  Grid->SetColCount(4);
  EXPECT_NE(GetWindowLongW(Grid->Handle(), GWL_STYLE) & WS_HSCROLL, 0);
  Grid->SetRowCount(8);
  EXPECT_EQ(GetWindowLongW(Grid->Handle(), GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), 0);
  EXPECT_EQ(Grid->VisibleColCount(), 3);
  EXPECT_EQ(Grid->VisibleRowCount(), 7);
}

TEST_F(Grids, ScrollBarsAndTheWheelMoveTheViewButNotTheSelection) {
  const std::int32_t Last = 30 - RowPage();
  // Every step starts from the view the previous one left. The SB_ codes for down, bottom and page
  // up have the same values as those for right, rightmost and page left, so they serve both bars.
  const struct {
    UINT Msg;
    WORD Code;
    TCell View;
  } Steps[] = {
      {WM_VSCROLL, SB_LINEDOWN, {1, 2}},
      {WM_VSCROLL, SB_PAGEDOWN, {1, 2 + RowPage()}},
      {WM_VSCROLL, SB_BOTTOM, {1, Last}},
      {WM_VSCROLL, SB_LINEDOWN, {1, Last}},
      {WM_VSCROLL, SB_LINEUP, {1, Last - 1}},
      {WM_VSCROLL, SB_TOP, {1, 1}},
      {WM_VSCROLL, SB_LINEUP, {1, 1}},
      {WM_HSCROLL, SB_LINEDOWN, {2, 1}},
      {WM_HSCROLL, SB_BOTTOM, {10 - ColPage(), 1}},
      {WM_HSCROLL, SB_PAGEUP, {std::max(1, 10 - 2 * ColPage()), 1}},
  };
  for (const auto& Step : Steps) {
    Send(Step.Msg, Step.Code);
    EXPECT_EQ(View(), Step.View) << (Step.Msg == WM_VSCROLL ? "vertical " : "horizontal ") << Step.Code;
    SCROLLINFO Info{sizeof Info, SIF_POS, 0, 0, 0, 0, 0};
    GetScrollInfo(Grid->Handle(), Step.Msg == WM_VSCROLL ? SB_VERT : SB_HORZ, &Info);
    EXPECT_EQ(Info.nPos, (Step.Msg == WM_VSCROLL ? Step.View.second : Step.View.first) - 1);
  }
  EXPECT_EQ(Selected(), (TCell{1, 1}));

  // A notch towards the user scrolls down the platform's wheel lines; half
  // notches add up.
  UINT Lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &Lines, 0);
  // Two notches must end short of the last possible top row, or clamping would hide how far the
  // wheel moved the view.
  ASSERT_LT(static_cast<std::int32_t>(2 * Lines), Last);
  Send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)));
  EXPECT_EQ(Grid->TopRow(), 1 + static_cast<std::int32_t>(Lines));
  // Half a notch moves nothing yet but is remembered. With three lines a notch the top row goes 1,
  // 4, 4, 7; the three notches back would be nine lines and stop at row 1.
  Send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA / 2)));
  EXPECT_EQ(Grid->TopRow(), 1 + static_cast<std::int32_t>(Lines));
  Send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA / 2)));
  EXPECT_EQ(Grid->TopRow(), 1 + static_cast<std::int32_t>(2 * Lines));
  Send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(3 * WHEEL_DELTA)));
  EXPECT_EQ(Grid->TopRow(), 1);
  EXPECT_EQ(Selected(), (TCell{1, 1}));
}

TEST_F(Grids, KeysMoveTheSelectionAndTheViewFollowsIt) {
  const std::int32_t P = RowPage(), Q = ColPage();
  // Two pages down from row 1 must stay above the last row, 29, so that paging is not cut short.
  ASSERT_LT(1 + 2 * P, 29);
  Key(VK_UP);
  Key(VK_LEFT);
  EXPECT_EQ(Selected(), (TCell{1, 1})) << "the fixed cells are never selected";
  for (std::int32_t Step = 0; Step < P; ++Step) Key(VK_DOWN);
  EXPECT_EQ(Selected(), (TCell{1, 1 + P}));
  EXPECT_EQ(View(), (TCell{1, 2})) << "one row past the last one shown";
  Key(VK_NEXT);
  EXPECT_EQ(Selected(), (TCell{1, 1 + 2 * P}));
  EXPECT_EQ(View(), (TCell{1, 2 + P}));
  Key(VK_PRIOR);
  EXPECT_EQ(Selected(), (TCell{1, 1 + P}));
  // Paging moves the view by a page along with the selection. Scrolling only as far as needed
  // would have left row 1 + P at the top instead of row 2.
  EXPECT_EQ(View(), (TCell{1, 2}));
  Key(VK_RIGHT);
  EXPECT_EQ(Selected(), (TCell{2, 1 + P}));
  Key(VK_END);
  EXPECT_EQ(Selected(), (TCell{9, 1 + P}));
  EXPECT_EQ(View(), (TCell{10 - Q, 2}));
  Key(VK_HOME);
  EXPECT_EQ(Selected(), (TCell{1, 1 + P}));
  EXPECT_EQ(View(), (TCell{1, 2}));
  {
    // The keys are sent, not typed, so Ctrl has to be put into the thread's key state. The block
    // ends its life before the plain keys that follow.
    const TCtrlHeld Ctrl;
    Key(VK_END);
    EXPECT_EQ(Selected(), (TCell{9, 29}));
    EXPECT_EQ(View(), (TCell{10 - Q, 30 - P}));
    Key(VK_HOME);
    EXPECT_EQ(Selected(), (TCell{1, 1}));
    EXPECT_EQ(View(), (TCell{1, 1}));
  }
  Key(VK_PRIOR);
  EXPECT_EQ(Selected(), (TCell{1, 1}));
  // A key the grid's own handler takes away does not move it.
  Grid->OnKeyDown = [](TObject*, WORD& Pressed, TShiftState) { Pressed = 0; };
  Key(VK_DOWN);
  EXPECT_EQ(Selected(), (TCell{1, 1}));
}

TEST_F(Grids, SelectingACellScrollsItIntoViewAndTheSelectionStaysAmongTheCells) {
  const std::int32_t P = RowPage();
  Grid->SetRow(20);
  // The least scrolling puts row 20 last in view, so the top row is 20 - P + 1; with P = 6 rows 15
  // to 20 show. A row above the view becomes the top row instead.
  EXPECT_EQ(View(), (TCell{1, 21 - P}));
  Grid->SetRow(3);
  EXPECT_EQ(View(), (TCell{1, 3}));
  Grid->SetCol(8);
  EXPECT_EQ(View(), (TCell{9 - ColPage(), 3}));
  // Brings the view back to the left so that column 3 is shown and has a rectangle to click in
  // below.
  Grid->SetCol(1);
  EXPECT_THROW(Grid->SetRow(0), EInvalidGridOperation);
  EXPECT_THROW(Grid->SetRow(30), EInvalidGridOperation);
  EXPECT_THROW(Grid->SetCol(10), EInvalidGridOperation);
  EXPECT_EQ(Selected(), (TCell{1, 3}));

  // A press on a cell selects it; one on a fixed cell does not.
  const TRect Cell = Grid->CellRect(3, 4);
  Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(Cell.Left + 5, Cell.Top + 5));
  Send(WM_LBUTTONUP, 0, MAKELPARAM(Cell.Left + 5, Cell.Top + 5));
  EXPECT_EQ(Selected(), (TCell{3, 4}));
  Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, Cell.Top + 5));
  Send(WM_LBUTTONUP, 0, MAKELPARAM(5, Cell.Top + 5));
  EXPECT_EQ(Selected(), (TCell{3, 4}));

  // Fewer cells take the selection and the view along.
  Grid->SetRow(25);
  // The ten columns still overflow, so the horizontal bar stays and P still holds for the top row
  // checked below.
  Grid->SetRowCount(10);
  EXPECT_EQ(Grid->Row(), 9);
  EXPECT_EQ(Grid->TopRow(), 10 - P);
  Grid->SetColCount(2);
  EXPECT_EQ(Grid->Col(), 1);
  EXPECT_EQ(Grid->LeftCol(), 1);
  // At least one cell that is not fixed each way.
  EXPECT_THROW(Grid->SetFixedRows(10), EInvalidGridOperation);
  EXPECT_THROW(Grid->SetColCount(1), EInvalidGridOperation);
  EXPECT_THROW(Grid->SetFixedCols(-1), EInvalidGridOperation);
  // Nine fixed rows out of ten leave just row 9 to select, the least that is allowed.
  Grid->SetFixedRows(9);
  EXPECT_EQ(Grid->Row(), 9);
}

TEST_F(Grids, EachCellShownIsDrawnThroughTheEventOnTheBackgroundOfItsKind) {
  struct TDrawn {
    TRect Rect;
    TGridDrawState State;
    TColor TextColor;
  };
  std::map<TCell, TDrawn> Drawn;
  Grid->OnDrawCell = [&](TObject* Sender, std::int32_t ACol, std::int32_t ARow, const TRect& Rect,
                         TGridDrawState State) {
    TCanvas& Canvas = static_cast<TDrawGrid*>(Sender)->Canvas();
    Drawn[{ACol, ARow}] = {Rect, State, Canvas.Font().Color()};
    // Marks one cell to show that drawing by the handler reaches the window. The square covers
    // offsets 2 to 5, clear of the pixel at offset 10 that is read for the background.
    if (ACol == 3 && ARow == 7) {
      Canvas.Brush().SetColor(clBlack);
      Canvas.FillRect({Rect.Left + 2, Rect.Top + 2, Rect.Left + 6, Rect.Top + 6});
    }
    // As for text on the cell's background; the next cell's is filled all the same.
    Canvas.Brush().SetStyle(bsClear);
  };
  Grid->SetCol(2);
  Grid->SetRow(6);
  // Set after the selection, because selecting a cell can scroll the view. Row 6 stays in view
  // below top row 5.
  Grid->SetTopRow(5);
  Drawn.clear();
  PaintNow();
  // Whether the grid has the focus can depend on the desktop the test runs on, so the expected
  // state follows what is found.
  const bool HasFocus = GetFocus() == Grid->Handle();

  // The fixed row and column, and the scrolled cells from the view's first
  // on to those cut by the client area's edge.
  std::set<TCell> Expected;
  // Counts each row with at least one pixel in view, unlike RowPage(). A client height of 183
  // gives 5 + 157 / 25 = 11: row 11 starts at 175 and is cut off.
  const std::int32_t LastRow = 5 + (Grid->ClientHeight() - 25 - 1) / 25;
  const std::int32_t LastCol = 1 + (Grid->ClientWidth() - 65 - 1) / 65;
  for (std::int32_t Row = 0; Row <= LastRow; ++Row) {
    if (Row > 0 && Row < 5) continue;
    for (std::int32_t Col = 0; Col <= LastCol; ++Col) Expected.insert({Col, Row});
  }
  std::set<TCell> Cells;
  for (const auto& [Cell, Drawing] : Drawn) {
    Cells.insert(Cell);
    EXPECT_EQ(Drawing.Rect, Grid->CellRect(Cell.first, Cell.second));
    const bool Fixed = Cell.first == 0 || Cell.second == 0;
    const bool Chosen = Cell == TCell{2, 6};
    EXPECT_EQ(Drawing.State, (Fixed ? GridDrawBit(gdFixed) : 0) | (Chosen ? GridDrawBit(gdSelected) : 0) |
                                 (Chosen && HasFocus ? GridDrawBit(gdFocused) : 0))
        << Cell.first << "," << Cell.second;
    EXPECT_EQ(Drawing.TextColor, Chosen ? clHighlightText : Grid->Font().Color());
  }
  // Comparing whole sets finds cells that were left out as well as cells drawn though out of view.
  EXPECT_EQ(Cells, Expected);

  // Inside the cells, away from the focus rectangle, and on the lines.
  const TRect Fixed = Grid->CellRect(0, 6), Plain = Grid->CellRect(3, 7), Chosen = Grid->CellRect(2, 6);
  EXPECT_EQ(Pixel(Fixed.Left + 10, Fixed.Top + 10), ColorToRGB(clBtnFace));
  EXPECT_EQ(Pixel(Plain.Left + 10, Plain.Top + 10), ColorToRGB(clWindow));
  EXPECT_EQ(Pixel(Chosen.Left + 10, Chosen.Top + 10), ColorToRGB(clHighlight));
  EXPECT_EQ(Pixel(Plain.Left + 3, Plain.Top + 3), ColorToRGB(clBlack));
  // Right and Bottom lie just outside the cell, so these two pixels are on the grid lines.
  EXPECT_EQ(Pixel(Plain.Right, Plain.Top + 10), ColorToRGB(clBtnShadow));
  EXPECT_EQ(Pixel(Plain.Left + 10, Plain.Bottom), ColorToRGB(clBtnShadow));
  Grid->SetFixedColor(clRed);
  PaintNow();
  EXPECT_EQ(Pixel(Fixed.Left + 10, Fixed.Top + 10), ColorToRGB(clRed));
}

// The area beyond the last cell keeps the grid's colour.
TEST_F(Grids, BeyondTheLastCellIsTheGridsColour) {
  Grid->SetColCount(3);
  Grid->SetRowCount(3);
  PaintNow();
  // Three columns end at 195 and three rows at 75, so both points lie five pixels beyond the
  // cells.
  EXPECT_EQ(Pixel(3 * 65 + 5, 10), ColorToRGB(clWindow));
  EXPECT_EQ(Pixel(10, 3 * 25 + 5), ColorToRGB(clWindow));
  EXPECT_EQ(Pixel(64, 10), ColorToRGB(clBtnShadow));
}

}  // namespace
