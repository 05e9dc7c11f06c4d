/*
 * Runs a grid of equal cells: selection, scrolling, scroll bars and painting. Columns and Rows
 * build a fresh TGridAxis from the fields and the current client size at each call, so no layout
 * is cached. Selecting goes through MoveTo, which then scrolls by ScrollTo; the scroll bars and
 * the wheel go straight to ScrollTo. A change of counts, cell sizes or client area goes through
 * Reshape, which brings selection and view back into range before UpdateScrollBars tells the
 * platform.
 */
#include <windowsx.h>

#include <algorithm>
#include <string>
#include <tuple>

#include "grids.h"

namespace {

// Pixels of the line after each cell.
constexpr std::int32_t GridLineWidth = 1;
// Rows a wheel notch scrolls when the platform cannot say.
constexpr UINT DefaultWheelLines = 3;

// The setters call this before they store anything, so a refused value leaves the grid as it was.
// Fixed < Count also keeps the bounds of the clamps in MoveTo and Reshape in order. With 5
// columns, 4 may be fixed but not 5; to fix 6, raise the count first.
void CheckAxis(std::int32_t Count, std::int32_t Fixed, const char* Cells) {
  if (Fixed < 0 || Fixed >= Count) {
    throw EInvalidGridOperation(std::string("A grid's fixed ") + Cells + " must be at least none and fewer than its " +
                                Cells);
  }
}

bool IsEmpty(const TRect& Rect) { return Rect.Right <= Rect.Left || Rect.Bottom <= Rect.Top; }

}  // namespace

TDrawGrid::TDrawGrid(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = csCaptureMouse | csClickEvents | csDoubleClicks | csOpaque;
  SetColor(clWindow);
  SetTabStop(true);
  SetBounds(0, 0, 320, 120);
}

void TDrawGrid::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.WinClassName = L"TDrawGrid";
  Params.Style |= WS_HSCROLL | WS_VSCROLL;
  if (FBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

// UpdateScrollBars does nothing without a window, so the bars get their first range here.
void TDrawGrid::InitializeWindow() {
  TCustomControl::InitializeWindow();
  Reshape();
}

TGridAxis TDrawGrid::Columns() const { return {FColCount, FFixedCols, FDefaultColWidth, GridLineWidth, ClientWidth()}; }

TGridAxis TDrawGrid::Rows() const { return {FRowCount, FFixedRows, FDefaultRowHeight, GridLineWidth, ClientHeight()}; }

void TDrawGrid::SetColCount(std::int32_t Value) {
  CheckAxis(Value, FFixedCols, "columns");
  FColCount = Value;
  Reshape();
}

void TDrawGrid::SetRowCount(std::int32_t Value) {
  CheckAxis(Value, FFixedRows, "rows");
  FRowCount = Value;
  Reshape();
}

void TDrawGrid::SetFixedCols(std::int32_t Value) {
  CheckAxis(FColCount, Value, "columns");
  FFixedCols = Value;
  Reshape();
}

void TDrawGrid::SetFixedRows(std::int32_t Value) {
  CheckAxis(FRowCount, Value, "rows");
  FFixedRows = Value;
  Reshape();
}

void TDrawGrid::SetDefaultColWidth(std::int32_t Value) {
  // At least 1, because TGridAxis divides by the cell size plus its line.
  FDefaultColWidth = std::max(1, Value);
  Reshape();
}

void TDrawGrid::SetDefaultRowHeight(std::int32_t Value) {
  FDefaultRowHeight = std::max(1, Value);
  Reshape();
}

void TDrawGrid::SetFixedColor(TColor Value) {
  if (Value == FFixedColor) return;
  FFixedColor = Value;
  Invalidate();
}

void TDrawGrid::SetBorderStyle(TBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  // The edge is a window style that CreateParams picks, so the window is made again to show it.
  RecreateWnd();
}

void TDrawGrid::SetCol(std::int32_t Value) {
  if (Value < FFixedCols || Value >= FColCount) throw EInvalidGridOperation("Grid index out of range");
  MoveTo(Value, FRow);
}

void TDrawGrid::SetRow(std::int32_t Value) {
  if (Value < FFixedRows || Value >= FRowCount) throw EInvalidGridOperation("Grid index out of range");
  MoveTo(FCol, Value);
}

void TDrawGrid::SetLeftCol(std::int32_t Value) { ScrollTo(Value, FTopRow); }

void TDrawGrid::SetTopRow(std::int32_t Value) { ScrollTo(FLeftCol, Value); }

std::int32_t TDrawGrid::VisibleColCount() const { return Columns().VisibleCount(FLeftCol); }

std::int32_t TDrawGrid::VisibleRowCount() const { return Rows().VisibleCount(FTopRow); }

// The rectangle leaves out the grid line and may reach past the client area; only a cell that
// starts outside it counts as not shown. With the default sizes and FLeftCol at 3, column 3 spans
// 65 to 129 and column 1 gives an empty rectangle.
TRect TDrawGrid::CellRect(std::int32_t ACol, std::int32_t ARow) const {
  if (ACol < 0 || ACol >= FColCount || ARow < 0 || ARow >= FRowCount) return {0, 0, 0, 0};
  const std::int32_t X = Columns().CellStart(ACol, FLeftCol), Y = Rows().CellStart(ARow, FTopRow);
  if (X < 0 || Y < 0 || X >= ClientWidth() || Y >= ClientHeight()) return {0, 0, 0, 0};
  return {X, Y, X + FDefaultColWidth, Y + FDefaultRowHeight};
}

void TDrawGrid::MouseToCell(std::int32_t X, std::int32_t Y, std::int32_t& ACol, std::int32_t& ARow) const {
  ACol = Columns().CellAt(X, FLeftCol);
  ARow = Rows().CellAt(Y, FTopRow);
}

// Clamping lets the keys ask for a cell beyond the edge and stay on the last one. The scrolling
// runs even when the selection stays the same, so a selected cell that was scrolled away comes
// back into view.
void TDrawGrid::MoveTo(std::int32_t ACol, std::int32_t ARow) {
  ACol = std::clamp(ACol, FFixedCols, FColCount - 1);
  ARow = std::clamp(ARow, FFixedRows, FRowCount - 1);
  if (ACol != FCol || ARow != FRow) {
    FCol = ACol;
    FRow = ARow;
    Invalidate();
  }
  ScrollTo(Columns().FirstShowing(FCol, FLeftCol), Rows().FirstShowing(FRow, FTopRow));
}

void TDrawGrid::ScrollTo(std::int32_t ALeftCol, std::int32_t ATopRow) {
  ALeftCol = Columns().ClampFirst(ALeftCol);
  ATopRow = Rows().ClampFirst(ATopRow);
  if (ALeftCol == FLeftCol && ATopRow == FTopRow) return;
  FLeftCol = ALeftCol;
  FTopRow = ATopRow;
  UpdateScrollBars();
  Invalidate();
}

void TDrawGrid::Reshape() {
  FCol = std::clamp(FCol, FFixedCols, FColCount - 1);
  FRow = std::clamp(FRow, FFixedRows, FRowCount - 1);
  // This fits the view to the client area as it is now; UpdateScrollBars clamps again for the area
  // left by the bars it decides on.
  FLeftCol = Columns().ClampFirst(FLeftCol);
  FTopRow = Rows().ClampFirst(FTopRow);
  UpdateScrollBars();
  Invalidate();
}

void TDrawGrid::UpdateScrollBars() {
  // Showing or hiding a bar can send WM_SIZE from within SetScrollInfo, which comes back here
  // through Reshape; the flag ends that inner call.
  if (!HandleAllocated() || FUpdatingScrollBars) return;
  FUpdatingScrollBars = true;
  // Which bars show is decided on the client area without any, so that
  // bars once shown do not keep each other shown: a bar narrows the room
  // for the cells and may call for the other.
  const LONG_PTR Style = GetWindowLongPtrW(Handle(), GWL_STYLE);
  const std::int32_t BarWidth = GetSystemMetrics(SM_CXVSCROLL), BarHeight = GetSystemMetrics(SM_CYHSCROLL);
  TGridAxis Across = Columns(), Down = Rows();
  const std::int32_t BareWidth = Across.ClientExtent + ((Style & WS_VSCROLL) != 0 ? BarWidth : 0);
  const std::int32_t BareHeight = Down.ClientExtent + ((Style & WS_HSCROLL) != 0 ? BarHeight : 0);
  const auto Overflows = [](const TGridAxis& Axis) { return Axis.Capacity() < Axis.Count - Axis.Fixed; };
  bool Horizontal = false, Vertical = false;
  // The second pass is for a bar that only the other one calls for. With columns of 65 pixels, one
  // of them fixed, a bare width of 330 holds four scrolled columns; a vertical bar of 17 leaves
  // 313 and room for three, so the fourth now needs a horizontal bar.
  for (int Pass = 0; Pass < 2; ++Pass) {
    Across.ClientExtent = BareWidth - (Vertical ? BarWidth : 0);
    Horizontal = Overflows(Across);
    Down.ClientExtent = BareHeight - (Horizontal ? BarHeight : 0);
    Vertical = Overflows(Down);
  }
  Across.ClientExtent = BareWidth - (Vertical ? BarWidth : 0);
  FLeftCol = Across.ClampFirst(FLeftCol);
  FTopRow = Down.ClampFirst(FTopRow);
  // The range is the scrolled cells and a page the cells that fit, so the
  // platform shows a bar exactly when they overflow.
  for (const auto& [Bar, Axis, First] : {std::tuple{SB_HORZ, Across, FLeftCol}, {SB_VERT, Down, FTopRow}}) {
    SCROLLINFO Info{sizeof Info,
                    SIF_RANGE | SIF_PAGE | SIF_POS,
                    0,
                    Axis.Count - Axis.Fixed - 1,
                    static_cast<UINT>(Axis.Capacity()),
                    First - Axis.Fixed,
                    0};
    SetScrollInfo(Handle(), Bar, &Info, TRUE);
  }
  FUpdatingScrollBars = false;
}

// Bar positions count from the first scrolled cell, so Axis.Fixed is added to get a column or row.
// The thumb's position is read from GetScrollInfo because the message itself carries only 16 bits
// of it. Targets may lie out of range, as ScrollTo clamps them.
void TDrawGrid::Scroll(int Bar, WORD Code) {
  SCROLLINFO Info{sizeof Info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
  GetScrollInfo(Handle(), Bar, &Info);
  const TGridAxis Axis = Bar == SB_HORZ ? Columns() : Rows();
  const std::int32_t First = Bar == SB_HORZ ? FLeftCol : FTopRow;
  std::int32_t NewFirst = First;
  switch (Code) {
    case SB_LINEUP: NewFirst = First - 1; break;
    case SB_LINEDOWN: NewFirst = First + 1; break;
    case SB_PAGEUP: NewFirst = First - Axis.Capacity(); break;
    case SB_PAGEDOWN: NewFirst = First + Axis.Capacity(); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: NewFirst = Axis.Fixed + Info.nTrackPos; break;
    case SB_TOP: NewFirst = Axis.Fixed; break;
    case SB_BOTTOM: NewFirst = Axis.MaxFirst(); break;
    default: return;
  }
  if (Bar == SB_HORZ) {
    ScrollTo(NewFirst, FTopRow);
  } else {
    ScrollTo(FLeftCol, NewFirst);
  }
}

void TDrawGrid::WheelScroll(std::int16_t Delta) {
  UINT Lines = DefaultWheelLines;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &Lines, 0);
  // Fine wheels send parts of a notch. Three turns of 50 add up to 150: one notch of 120 is
  // scrolled and 30 is kept. Division towards zero treats both directions alike.
  FWheelRemainder += Delta;
  const std::int32_t Notches = FWheelRemainder / WHEEL_DELTA;
  FWheelRemainder %= WHEEL_DELTA;
  if (Notches == 0) return;
  // Turning the wheel away from the user scrolls up.
  const std::int32_t PerNotch = Lines == WHEEL_PAGESCROLL ? Rows().Capacity() : static_cast<std::int32_t>(Lines);
  ScrollTo(FLeftCol, FTopRow - Notches * PerNotch);
}

void TDrawGrid::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_HSCROLL:
    case WM_VSCROLL:
      // Its own bars; none of its children has any.
      if (Message.LParam == 0) {
        Scroll(Message.Msg == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(Message.WParam));
        Message.Result = 0;
        return;
      }
      break;
    case WM_MOUSEWHEEL:
      WheelScroll(static_cast<std::int16_t>(GET_WHEEL_DELTA_WPARAM(Message.WParam)));
      Message.Result = 0;
      return;
    // Without this, a dialog's keyboard handling would use the arrow keys to move between
    // controls.
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS; return;
    case WM_SIZE:
      TCustomControl::Dispatch(Message);
      Reshape();
      return;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

void TDrawGrid::MouseDown(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) {
  if (Button == mbLeft) {
    if (CanFocus()) SetFocus();
    std::int32_t ACol = -1, ARow = -1;
    MouseToCell(X, Y, ACol, ARow);
    // A point outside the cells gives -1, which is below any fixed count, so it leaves the
    // selection alone, as a press on a fixed cell does.
    if (ACol >= FFixedCols && ARow >= FFixedRows) MoveTo(ACol, ARow);
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TDrawGrid::KeyDown(WORD& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  // A key that is 0 after the inherited handling moves nothing here.
  if (Key == 0) return;
  const bool Ctrl = HasShift(Shift, ssCtrl);
  const std::int32_t Page = Rows().Capacity();
  switch (Key) {
    case VK_LEFT: MoveTo(FCol - 1, FRow); break;
    case VK_RIGHT: MoveTo(FCol + 1, FRow); break;
    case VK_UP: MoveTo(FCol, FRow - 1); break;
    case VK_DOWN: MoveTo(FCol, FRow + 1); break;
    case VK_PRIOR:
      // Scrolling first keeps the selection at its place in the view: with a page of 4, top row 9
      // and row 10 become 5 and 6. MoveTo alone would scroll only as far as needed and leave row 6
      // at the top.
      ScrollTo(FLeftCol, FTopRow - Page);
      MoveTo(FCol, FRow - Page);
      break;
    case VK_NEXT:
      ScrollTo(FLeftCol, FTopRow + Page);
      MoveTo(FCol, FRow + Page);
      break;
    case VK_HOME: MoveTo(FFixedCols, Ctrl ? FFixedRows : FRow); break;
    case VK_END: MoveTo(FColCount - 1, Ctrl ? FRowCount - 1 : FRow); break;
    default: break;
  }
}

TColor TDrawGrid::CellColor(TGridDrawState State) const {
  if ((State & GridDrawBit(gdFixed)) != 0) return FFixedColor;
  if ((State & GridDrawBit(gdSelected)) != 0) return clHighlight;
  return Color();
}

void TDrawGrid::Paint() {
  TCanvas& Surface = Canvas();
  const TGridAxis Across = Columns(), Down = Rows();
  const std::int32_t Width = ClientWidth(), Height = ClientHeight();
  // The lines run up to the last cell shown; beyond it, the grid's colour.
  const std::int32_t LastCol = std::min(FColCount, FLeftCol + Across.Capacity() + 1);
  // One row more than fits wholly, for the one cut off at the edge: from row 1 with room for 3,
  // rows 1 to 3 fit, row 4 may be cut, and the loop stops before 5.
  const std::int32_t LastRow = std::min(FRowCount, FTopRow + Down.Capacity() + 1);
  const std::int32_t CellsRight = std::min(Width, Across.CellStart(LastCol - 1, FLeftCol) + Across.Step());
  const std::int32_t CellsBottom = std::min(Height, Down.CellStart(LastRow - 1, FTopRow) + Down.Step());
  // Solid each time, whatever a cell's drawing left in the brush.
  const auto Fill = [&Surface](const TRect& Rect, TColor Color) {
    Surface.Brush().SetStyle(bsSolid);
    Surface.Brush().SetColor(Color);
    Surface.FillRect(Rect);
  };
  Fill({0, 0, Width, Height}, Color());
  // Each cell later fills only its own pixels, so this colour stays visible between them as the
  // grid lines.
  Fill({0, 0, CellsRight, CellsBottom}, clBtnShadow);

  const bool HasFocus = Focused();
  // The fixed rows and columns, then the scrolled ones from the first shown.
  for (std::int32_t ARow = 0; ARow < LastRow; ++ARow) {
    // Jumps over the rows scrolled out of view: with one fixed row and FTopRow at 6, the loop
    // visits 0, 6, 7 and on. FTopRow is never below FFixedRows, so the jump cannot go back.
    if (ARow == FFixedRows) ARow = FTopRow;
    for (std::int32_t ACol = 0; ACol < LastCol; ++ACol) {
      if (ACol == FFixedCols) ACol = FLeftCol;
      const TRect Cell = CellRect(ACol, ARow);
      if (IsEmpty(Cell)) continue;
      TGridDrawState State = 0;
      if (ACol < FFixedCols || ARow < FFixedRows) {
        State |= GridDrawBit(gdFixed);
      } else if (ACol == FCol && ARow == FRow) {
        State |= GridDrawBit(gdSelected);
        if (HasFocus) State |= GridDrawBit(gdFocused);
      }
      Fill(Cell, CellColor(State));
      // Set again for each cell, since the selected cell's text colour or a handler may have
      // changed the canvas font.
      Surface.Font().Assign(&Font());
      if ((State & GridDrawBit(gdSelected)) != 0) Surface.Font().SetColor(clHighlightText);
      if (OnDrawCell) OnDrawCell(this, ACol, ARow, Cell, State);
      if ((State & GridDrawBit(gdFocused)) != 0) {
        const RECT Focus{Cell.Left, Cell.Top, Cell.Right, Cell.Bottom};
        // Drawn last, over the cell's content. The platform inverts pixels here, so a second call
        // on the same rectangle would remove the mark; the fill above starts each painting afresh.
        DrawFocusRect(Surface.Handle(), &Focus);
      }
    }
  }
}
