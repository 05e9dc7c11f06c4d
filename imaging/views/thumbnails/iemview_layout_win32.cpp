// The thumbnail view's grid of cells, its scroll origin and scroll bars, and
// the cell under a point.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "iegeometry.h"
#include "iemview.h"
#include "iesaturatingmath.h"
#include "iescrollrange.h"
#include "iewinhelpers.h"

namespace {

// Cell positions and content extents are computed in 64 bits from sizes and
// counts that may be huge, and kept within the 32-bit range.
constexpr std::int32_t MaxInt32 = std::numeric_limits<std::int32_t>::max();
// The lower limit is -MaxInt32, so the range is symmetric; 3,000,000,000 becomes 2,147,483,647.
std::int32_t Limited(std::int64_t Value) { return LimitToInt32(Value, -MaxInt32, MaxInt32); }

// Setting the bars can change the client size, which changes the bars again.
constexpr int MaxScrollBarPasses = 9;

}  // namespace

std::int32_t TImagingMView::ColumnsThatFit() {
  // A cell of no width fits no column, rather than dividing by zero.
  const std::int64_t Cell = std::int64_t{FHorizBorder} + FThumbWidth;
  // One border is taken off first because a row has a border before its first cell as well as
  // after each cell. With a client width of 430, a border of 10 and cells 100 wide, 420 / 110
  // gives 3 columns.
  return Cell <= 0 ? 0 : Limited((std::int64_t{ClientWidth()} - FHorizBorder) / Cell);
}

std::int32_t TImagingMView::EntryAtGridCell(std::int32_t Row, std::int32_t Column) {
  // A grid width of -1 means as many columns as fit the client area. Column is not checked against
  // that count, so column 3 of a three-column row 0 yields index 3, the first entry of row 1;
  // EntryAtPoint rejects it by comparing the point with that entry's cell.
  const std::int32_t Columns = FGridWidth == -1 ? ColumnsThatFit() : FGridWidth;
  return Limited(Column + std::int64_t{Row} * Columns);
}

// Cells are filled row by row. With three columns, cells 100 wide and a border of 10, entry 4
// lands in row 1, column 1, and its CellX in mdGrid is 110 + 10 = 120.
void TImagingMView::LayoutThumbnails() {
  std::int32_t Columns = FGridWidth;
  if (Columns == -1) Columns = std::max(ColumnsThatFit(), 0);
  std::int64_t ContentWidth = 0, ContentHeight = 0;
  std::int32_t C = 0, R = 0;
  for (auto& Entry : FEntries) {
    std::int64_t X = C * (std::int64_t{FThumbWidth} + FHorizBorder);
    std::int64_t Y = R * (std::int64_t{FThumbHeight} + FVertBorder);
    if (FDisplayMode == mdGrid) {
      X += FHorizBorder;
      Y += FVertBorder;
    }
    Entry->CellX = Limited(X);
    Entry->CellY = Limited(Y);
    Entry->Row = R;
    Entry->Column = C;
    ContentWidth = std::max(ContentWidth, X);
    ContentHeight = std::max(ContentHeight, Y);
    ++C;
    // In mdSingle the entries share the cell at 0, 0, so the content stays one cell large however
    // many there are.
    if (FDisplayMode == mdSingle) {
      C = 0;
      R = 0;
    } else if (C == Columns) {
      // With no column count this never happens: every cell is in one row.
      C = 0;
      ++R;
    }
  }
  // The maxima hold the left and top edges of the furthest cells, so one cell and its closing
  // border are added. An empty list still gets the extent of one cell.
  FContentWidth = Limited(ContentWidth + FThumbWidth + FHorizBorder);
  FContentHeight = Limited(ContentHeight + FThumbHeight + FVertBorder);
}

bool TImagingMView::RefreshAllowed() const {
  const TComponentState State = ComponentState();
  // FRefreshing stops a refresh from starting inside another, for example from a listener. Of the
  // component states, only none at all or exactly IEDesigning lets a refresh through.
  return FPaintLock == 0 && !FRefreshing && HandleAllocated() && (State == 0 || State == IEDesigning);
}

void TImagingMView::Refresh(bool DropCopies) {
  if (!RefreshAllowed() || !HasParentWindow()) return;
  // In the IEDesigning state there is no layout or notification, only the repaint below.
  if (ComponentState() != IEDesigning) {
    FRefreshing = true;
    if (DropCopies) DropAllDisplayCopies();
    LayoutThumbnails();
    for (int Pass = 0; Pass < MaxScrollBarPasses; ++Pass) {
      const std::int32_t W = ClientWidth(), H = ClientHeight();
      std::int32_t MaxX = 0, MaxY = 0;
      GetMaxScrollOrigin(MaxX, MaxY);
      // Content that shrank may leave the origin beyond its new limit. It is pulled back before
      // the bars are set, since their positions are computed from it.
      if (FOriginX > MaxX || FOriginY > MaxY) {
        FOriginX = std::min(FOriginX, MaxX);
        FOriginY = std::min(FOriginY, MaxY);
        ViewChange(0);
      }
      try {
        UpdateScrollBars();
      } catch (...) {
        // A bar that cannot be set leaves the view as it is.
      }
      // An unchanged client size means the bars have settled and another pass would give the same
      // result.
      if (ClientWidth() == W && ClientHeight() == H) break;
    }
    NotifyChangeListeners();
    FRefreshing = false;
  }
  Invalidate();
  RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_ALLCHILDREN | RDW_INVALIDATE);
}

void TImagingMView::UpdateScrollBars() {
  std::int32_t MaxX = 0, MaxY = 0;
  GetMaxScrollOrigin(MaxX, MaxY);
  const auto Place = [this](int Bar, std::int32_t Max, std::int32_t ClientExtent, std::int32_t Origin, double& Scale) {
    // The content fits in this direction, so the bar is hidden and its scale keeps the last value.
    if (Max < 1) {
      IEShowScrollBar(Handle(), Bar, false, FFlatScrollBars);
      return;
    }
    // Scale is the number of pixels per scroll bar unit. Page and position are divided by it here,
    // and ScrollMessage multiplies by it to get back to pixels, so both sides must use the same
    // value.
    Scale = static_cast<double>((static_cast<long double>(ClientExtent) + Max - 1) / ScrollThumbUnits);
    IESetScrollRange(Handle(), Bar, 0, ScrollThumbRange, false, FFlatScrollBars);
    IESetScrollPage(Handle(), Bar, TruncLimited(ClientExtent / static_cast<long double>(Scale)), false,
                    FFlatScrollBars);
    IESetScrollPos(Handle(), Bar, TruncLimited(Origin / static_cast<long double>(Scale)), true, FFlatScrollBars);
    IEEnableScrollBar(Handle(), Bar, ESB_ENABLE_BOTH, FFlatScrollBars);
    IEShowScrollBar(Handle(), Bar, true, FFlatScrollBars);
  };
  if (ShowsHorizontal(FScrollBars)) Place(SB_HORZ, MaxX, ClientWidth(), FOriginX, FScrollScaleX);
  if (ShowsVertical(FScrollBars)) Place(SB_VERT, MaxY, ClientHeight(), FOriginY, FScrollScaleY);
}

void TImagingMView::SetScrollBars(TScrollStyle Value) {
  FScrollBars = Value;
  if (!HandleAllocated() || !HasParentWindow()) return;
  // Bars dropped from the style are hidden here because UpdateScrollBars touches only those the
  // style includes.
  if (!ShowsHorizontal(Value)) IEShowScrollBar(Handle(), SB_HORZ, false, FFlatScrollBars);
  if (!ShowsVertical(Value)) IEShowScrollBar(Handle(), SB_VERT, false, FFlatScrollBars);
  Refresh(false);
}

void TImagingMView::GetMaxScrollOrigin(std::int32_t& MaxX, std::int32_t& MaxY) {
  // Content 1000 wide in a client area of 400 can scroll to 600; content that fits gives 0.
  MaxX = std::max(FContentWidth - ClientWidth(), 0);
  MaxY = std::max(FContentHeight - ClientHeight(), 0);
}

void TImagingMView::SetScrollOrigin(std::int32_t X, std::int32_t Y) {
  if (X == FOriginX && Y == FOriginY) return;
  std::int32_t MaxX = 0, MaxY = 0;
  GetMaxScrollOrigin(MaxX, MaxY);
  // Callers may pass targets outside the content, such as a line up from the top; they are clamped
  // here. Without a window the origin is still kept, and only the bar positions are skipped.
  FOriginX = std::clamp(X, 0, MaxX);
  FOriginY = std::clamp(Y, 0, MaxY);
  Invalidate();
  if (!HandleAllocated()) return;
  if (ShowsHorizontal(FScrollBars)) {
    IESetScrollPos(Handle(), SB_HORZ, TruncLimited(FOriginX / static_cast<long double>(FScrollScaleX)), true,
                   FFlatScrollBars);
  }
  if (ShowsVertical(FScrollBars)) {
    IESetScrollPos(Handle(), SB_VERT, TruncLimited(FOriginY / static_cast<long double>(FScrollScaleY)), true,
                   FFlatScrollBars);
  }
}

void TImagingMView::SetScrollOriginX(std::int32_t X) { SetScrollOrigin(X, FOriginY); }
void TImagingMView::SetScrollOriginY(std::int32_t Y) { SetScrollOrigin(FOriginX, Y); }

std::int32_t TImagingMView::EntryAtPoint(std::int32_t X, std::int32_t Y) {
  const std::int64_t CellWidth = std::int64_t{FHorizBorder} + FThumbWidth;
  const std::int64_t CellHeight = std::int64_t{FVertBorder} + FThumbHeight;
  if (CellWidth <= 0 || CellHeight <= 0) return -1;
  // The origin turns the client point into a content point. With a border of 10 and cells 100
  // wide, X = 115 at origin 0 gives column 1, but that cell starts at 120 in mdGrid, so the point
  // lies in the border and the result is -1.
  const std::int32_t Column = Limited((std::int64_t{X} + FOriginX) / CellWidth);
  const std::int32_t Row = Limited((std::int64_t{Y} + FOriginY) / CellHeight);
  const std::int32_t Index = EntryAtGridCell(Row, Column);
  if (Index >= GetEntryCount()) return -1;
  // A point far left of or above the content can give an index below -1, so callers should test
  // for a negative result rather than for -1.
  if (Index < 0) return Index;
  const TIEMViewEntry& Entry = *FEntries[static_cast<std::size_t>(Index)];
  const std::int64_t Left = std::int64_t{Entry.CellX} - FOriginX, Top = std::int64_t{Entry.CellY} - FOriginY;
  // The borders between cells belong to no cell.
  const bool Inside = Left <= X && X <= Left + FThumbWidth - 1 && Top <= Y && Y <= Top + FThumbHeight;
  return Inside ? Index : -1;
}

std::int32_t TImagingMView::GetThumbnailVisibility(std::int32_t Index) {
  const TIEMViewEntry* Entry = GetEntry(Index);
  if (Entry == nullptr) return 0;
  const std::int32_t Left = Entry->CellX - FOriginX, Top = Entry->CellY - FOriginY;
  // Both rectangles are passed with inclusive corners, hence the subtracted ones.
  return RectRelation(0, 0, ClientWidth() - 1, ClientHeight() - 1, Left, Top, Left + FThumbWidth - 1,
                      Top + FThumbHeight - 1);
}

void TImagingMView::ViewChange(std::int32_t) {
  // The handler is called only while FUserInput is set, so origin changes made by code at other
  // times stay silent.
  if (OnViewChange && FUserInput) OnViewChange(this, 0);
}

void TImagingMView::ScrollMessage(TMessage& Message, bool Horizontal) {
  const TIEScrollBarParams& Params = Horizontal ? HorizontalScrollParams : VerticalScrollParams;
  const std::int64_t Origin = Horizontal ? FOriginX : FOriginY;
  // A setting of -1 selects the natural step: one cell with its border for a line, the client
  // extent for a page.
  const std::int64_t Line = Params.LineUnits == -1 ? (Horizontal ? std::int64_t{FThumbWidth} + FHorizBorder
                                                                 : std::int64_t{FThumbHeight} + FVertBorder)
                                                   : Params.LineUnits;
  const std::int64_t Page = Params.PageUnits == -1 ? (Horizontal ? ClientWidth() : ClientHeight()) : Params.PageUnits;
  const long double Scale = Horizontal ? FScrollScaleX : FScrollScaleY;
  // The message carries only 16 bits of position, which is why the bars work in scaled units
  // rather than pixels.
  const std::int32_t Position = HIWORD(Message.WParam);
  // Codes not handled below keep the current origin, and SetScrollOrigin then returns early.
  std::int32_t Target = Limited(Origin);
  // The horizontal codes, such as SB_LINELEFT, have the same values as the vertical ones, so one
  // switch serves both bars.
  switch (LOWORD(Message.WParam)) {
    case SB_LINEUP: Target = Limited(Origin - Line); break;
    case SB_LINEDOWN: Target = Limited(Origin + Line); break;
    case SB_PAGEUP: Target = Limited(Origin - Page); break;
    case SB_PAGEDOWN: Target = Limited(Origin + Page); break;
    case SB_THUMBTRACK:
      // Without FollowThumb the view stays put during the drag and moves on SB_THUMBPOSITION.
      if (!Params.FollowThumb) return;
      Target = TruncLimited(Position * Scale);
      break;
    case SB_THUMBPOSITION: Target = TruncLimited(Position * Scale); break;
    case SB_TOP: Target = 0; break;
    case SB_BOTTOM: {
      std::int32_t MaxX = 0, MaxY = 0;
      GetMaxScrollOrigin(MaxX, MaxY);
      Target = Horizontal ? MaxX : MaxY;
      break;
    }
    default: break;
  }
  if (Horizontal) {
    SetScrollOriginX(Target);
  } else {
    SetScrollOriginY(Target);
  }
  ViewChange(0);
}

void TImagingMView::WheelMessage(TMessage& Message) {
  const bool WasUserInput = FUserInput;
  // Raised so that ViewChange reaches the handler; the earlier value is put back in case a caller
  // had already set it.
  FUserInput = true;
  const std::int64_t Step = std::int64_t{FThumbHeight} + FVertBorder;
  // The high word is signed: 0xFF88 is -120 and scrolls down. Only the sign counts, so a message
  // moves the view by one row whatever its delta.
  const auto Delta = static_cast<short>(HIWORD(Message.WParam));
  SetScrollOriginY(Limited(Delta > 0 ? FOriginY - Step : FOriginY + Step));
  ViewChange(0);
  FUserInput = WasUserInput;
}
