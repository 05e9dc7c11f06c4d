/*
 * Wraps the system scroll bar and keeps range, page and position in its own fields, which
 * UpdateScrollInfo copies to the window. A user's move enters at Dispatch, becomes a position in
 * Scrolled, passes OnScroll and ends in SetParams, the same path the program's changes of position
 * take. OnChange is therefore fired in one place.
 */
#include <windows.h>

#include <algorithm>

#include "exceptions.h"
#include "stdctrls.h"

TScrollBar::TScrollBar(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = csCaptureMouse | csDoubleClicks;
  SetTabStop(true);
  SetBounds(0, 0, 121, 17);
}

void TScrollBar::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.WinClassName = L"TScrollBar";
  Params.SubClassOf = L"SCROLLBAR";
  Params.Style |= FKind == sbVertical ? SBS_VERT : SBS_HORZ;
}

void TScrollBar::InitializeWindow() {
  TWinControl::InitializeWindow();
  UpdateScrollInfo();
}

void TScrollBar::SetKind(TScrollBarKind Value) {
  if (Value == FKind) return;
  FKind = Value;
  // A bar across becomes one along: the sizes change places.
  if ((ComponentState() & csLoading) == 0) SetBounds(Left(), Top(), Height(), Width());
  // The direction is a style chosen in CreateParams, so the window is built anew.
  if (HandleAllocated()) RecreateWnd();
}

void TScrollBar::UpdateScrollInfo() {
  if (!HandleAllocated()) return;
  SCROLLINFO Info{};
  Info.cbSize = sizeof Info;
  // SIF_DISABLENOSCROLL greys the bar when there is nothing to scroll instead of hiding it.
  Info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  Info.nMin = FMin;
  Info.nMax = FMax;
  Info.nPage = static_cast<UINT>(FPageSize);
  Info.nPos = FPosition;
  SetScrollInfo(Handle(), SB_CTL, &Info, TRUE);
}

// With Min 0, Max 100 and a page of 10 this gives 91, where the thumb covers 91 to 100.
std::int32_t TScrollBar::TopPosition() const { return FPageSize > 0 ? std::max(FMin, FMax - FPageSize + 1) : FMax; }

void TScrollBar::SetParams(std::int32_t APosition, std::int32_t AMin, std::int32_t AMax) {
  // Checked before any field is written, so a throw leaves the bar unchanged.
  if (AMax < AMin || APosition < AMin || APosition > AMax) throw Exception("Scroll bar property out of range");
  const bool Moved = APosition != FPosition;
  FMin = AMin;
  FMax = AMax;
  // A narrower range cuts the page: 0 to 9 leaves at most 10.
  FPageSize = std::min(FPageSize, AMax - AMin + 1);
  FPosition = APosition;
  UpdateScrollInfo();
  if (Moved && OnChange) OnChange(this);
}

void TScrollBar::SetPageSize(std::int32_t Value) {
  if (Value < 0 || Value > FMax - FMin + 1) throw Exception("Scroll bar property out of range");
  FPageSize = Value;
  UpdateScrollInfo();
}

void TScrollBar::Scrolled(WORD Code, std::int32_t TrackPosition) {
  // Indexed by the SB_ code of the message, so the order must follow those constants.
  static constexpr TScrollCode Codes[] = {scLineUp, scLineDown, scPageUp, scPageDown, scPosition,
                                          scTrack,  scTop,      scBottom, scEndScroll};
  if (Code >= std::size(Codes)) return;
  const TScrollCode ScrollCode = Codes[Code];
  std::int32_t Position = FPosition;
  switch (ScrollCode) {
    case scLineUp: Position -= FSmallChange; break;
    case scLineDown: Position += FSmallChange; break;
    case scPageUp: Position -= FLargeChange; break;
    case scPageDown: Position += FLargeChange; break;
    case scPosition:
    case scTrack: Position = TrackPosition; break;
    case scTop: Position = FMin; break;
    case scBottom: Position = FMax; break;
    case scEndScroll: break;
  }
  // From 85, a page of 10 down gives 95, cut to 91 if that is the top position.
  Position = std::clamp(Position, FMin, TopPosition());
  if (OnScroll) OnScroll(this, ScrollCode, Position);
  // The handler may have set any value, and SetPosition throws outside Min to Max. Even an
  // unchanged position is sent to the window again.
  SetPosition(std::clamp(Position, FMin, FMax));
}

void TScrollBar::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_HSCROLL || Message.Msg == CN_VSCROLL) {
    // The 16-bit position of the message cuts larger ranges; the bar's own is whole.
    SCROLLINFO Info{};
    Info.cbSize = sizeof Info;
    Info.fMask = SIF_TRACKPOS;
    GetScrollInfo(Handle(), SB_CTL, &Info);
    Scrolled(LOWORD(Message.WParam), Info.nTrackPos);
    Message.Result = 0;
    return;
  }
  TWinControl::Dispatch(Message);
}
