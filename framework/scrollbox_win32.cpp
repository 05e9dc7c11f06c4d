/*
 * Scrolls child controls by moving them: FPosition is the offset of the view, and unaligned
 * children stand shifted back by it. Alignment leads to UpdateScrollBars, which measures the
 * children and sets the ranges, while the user's scrolling goes from Dispatch through Scroll. Both
 * end in ScrollTo, the one place where FPosition changes. FUpdating keeps UpdateScrollBars from
 * running again while bars or children are being changed.
 */
#include <algorithm>
#include <tuple>
#include <utility>

#include "extctrls.h"

namespace {

// Pixels of a scroll-bar arrow click.
constexpr std::int32_t LineStep = 8;

}  // namespace

TScrollBox::TScrollBox(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = csAcceptsControls | csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks;
  SetParentColor(true);
  SetBounds(0, 0, 185, 41);
}

void TScrollBox::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.WinClassName = L"TScrollBox";
  Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TScrollBox::AlignControls(TRect Rect) {
  TWinControl::AlignControls(Rect);
  UpdateScrollBars();
}

void TScrollBox::UpdateScrollBars() {
  if (!HandleAllocated() || FUpdating) return;
  FUpdating = true;
  // Showing one bar narrows the client area and may call for the other:
  // twice settles it.
  for (int Pass = 0; Pass < 2; ++Pass) {
    std::int32_t Right = 0, Bottom = 0;
    for (int Index = 0; Index < ControlCount(); ++Index) {
      const TControl* Child = Controls(Index);
      if (!Child->Visible()) continue;
      // Adding the offset undoes the shift: a child at -40, 100 wide, with the view at 50, ends at
      // 110 whatever the scrolling.
      Right = std::max(Right, Child->Left() + Child->Width() + FPosition.X);
      Bottom = std::max(Bottom, Child->Top() + Child->Height() + FPosition.Y);
    }
    RECT Client;
    GetClientRect(Handle(), &Client);
    for (const auto& [Bar, Extent, Page] :
         {std::tuple{SB_HORZ, Right, Client.right}, std::tuple{SB_VERT, Bottom, Client.bottom}}) {
      // The maximum is inclusive, hence the minus one. An extent of 300 in a client width of 200
      // gives maximum 299 and page 200, so the last position is 299 - 200 + 1 = 100. A page that
      // covers the range hides the bar.
      SCROLLINFO Info{sizeof Info,
                      SIF_RANGE | SIF_PAGE | SIF_POS,
                      0,
                      std::max(0, Extent - 1),
                      static_cast<UINT>(std::max<LONG>(0, Page)),
                      Bar == SB_HORZ ? FPosition.X : FPosition.Y,
                      0};
      SetScrollInfo(Handle(), Bar, &Info, TRUE);
    }
  }
  FUpdating = false;
  // The range may have shrunk below the position.
  SCROLLINFO Horz{sizeof Horz, SIF_POS, 0, 0, 0, 0, 0}, Vert = Horz;
  // SetScrollInfo has cut the position to the new range; reading it back shows whether the
  // children must follow.
  GetScrollInfo(Handle(), SB_HORZ, &Horz);
  GetScrollInfo(Handle(), SB_VERT, &Vert);
  if (Horz.nPos != FPosition.X || Vert.nPos != FPosition.Y) ScrollTo(Horz.nPos, Vert.nPos);
}

// Takes any position and cuts it to the range, so callers need not check. Without a window only
// the lower bound of 0 applies.
void TScrollBox::ScrollTo(std::int32_t X, std::int32_t Y) {
  X = std::max(0, X);
  Y = std::max(0, Y);
  if (HandleAllocated()) {
    // Within the bars' ranges.
    for (auto [Bar, Value] : {std::pair{SB_HORZ, &X}, std::pair{SB_VERT, &Y}}) {
      SCROLLINFO Info{sizeof Info, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
      GetScrollInfo(Handle(), Bar, &Info);
      *Value = std::min(*Value, std::max(0, Info.nMax - static_cast<int>(Info.nPage) + 1));
    }
  }
  // Old minus new: scrolling from 0 to 30 gives -30, which moves the children left or up.
  const std::int32_t DeltaX = FPosition.X - X, DeltaY = FPosition.Y - Y;
  if (DeltaX == 0 && DeltaY == 0) return;
  FPosition = TPoint{X, Y};
  // FPosition is already new while some children still stand at their old places, so measuring now
  // would give wrong extents.
  FUpdating = true;
  for (int Index = 0; Index < ControlCount(); ++Index) {
    TControl* Child = Controls(Index);
    // Aligned children get their place from the alignment, not from the offset.
    if (Child->Align() != alNone) continue;
    Child->SetBounds(Child->Left() + DeltaX, Child->Top() + DeltaY, Child->Width(), Child->Height());
  }
  FUpdating = false;
  if (HandleAllocated()) {
    SetScrollPos(Handle(), SB_HORZ, X, TRUE);
    SetScrollPos(Handle(), SB_VERT, Y, TRUE);
    Invalidate();
  }
}

void TScrollBox::Scroll(int Bar, WORD Code) {
  SCROLLINFO Info{sizeof Info, SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(Handle(), Bar, &Info);
  std::int32_t Position = Info.nPos;
  const auto Page = static_cast<std::int32_t>(Info.nPage);
  switch (Code) {
    case SB_LINEUP: Position -= LineStep; break;
    case SB_LINEDOWN: Position += LineStep; break;
    case SB_PAGEUP: Position -= Page; break;
    case SB_PAGEDOWN: Position += Page; break;
    case SB_THUMBTRACK:
    // The tracked position has 32 bits, the one in the message only 16.
    case SB_THUMBPOSITION: Position = Info.nTrackPos; break;
    case SB_TOP: Position = 0; break;
    // This lies beyond the last reachable position when there is a page; ScrollTo cuts it.
    case SB_BOTTOM: Position = Info.nMax; break;
    default: return;
  }
  if (Bar == SB_HORZ) {
    ScrollTo(Position, FPosition.Y);
  } else {
    ScrollTo(FPosition.X, Position);
  }
}

void TScrollBox::Dispatch(TMessage& Message) {
  // Its own bars; those of child controls come with the child's window.
  if ((Message.Msg == WM_HSCROLL || Message.Msg == WM_VSCROLL) && Message.LParam == 0) {
    Scroll(Message.Msg == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(Message.WParam));
    return;
  }
  TWinControl::Dispatch(Message);
}
