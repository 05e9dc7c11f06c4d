/*
 * Paints a scroll bar control over its whole window. The platform reports where the thumb is;
 * track, arrows and thumb are put together in a bitmap and copied over at once. The bar's tab stop
 * is switched off while the skin shows and put back afterwards.
 */
#include "stdctrls.h"
#include "zizizarengine.h"
#include "zizizarscrollbar.h"
#include "zizizarslicing.h"

TzizIzarScrollBar::TzizIzarScrollBar(TControl& Control, TzizIzarWindow& Window)
    : TzizIzarControlVCL(Control, Window),
      FTabStop([this] { return Bar().TabStop(); }, [this](bool Value) { Bar().SetTabStop(Value); }) {}

TScrollBar& TzizIzarScrollBar::Bar() const { return static_cast<TScrollBar&>(*Control()); }

void TzizIzarScrollBar::SkinStateChanged() {
  if (Engine().IsSkinning()) {
    FTabStop.Replace(false);
  } else {
    FTabStop.Restore();
  }
}

void TzizIzarScrollBar::Detached() {
  TzizIzarControlVCL::Detached();
  if (Control() != nullptr) FTabStop.Restore();
}

void TzizIzarScrollBar::PostHandler(TMessage& Message) {
  TzizIzarControlVCL::PostHandler(Message);
  if (Message.Msg == CN_HSCROLL || Message.Msg == CN_VSCROLL || Message.Msg == SBM_SETSCROLLINFO) Repaint();
}

void TzizIzarScrollBar::Paint() {
  const HWND Window = GetHandle();
  if (Window == nullptr || !Engine().DrawScrollBar()) return;
  SCROLLBARINFO Info{};
  Info.cbSize = sizeof Info;
  // OBJID_CLIENT asks for a scroll bar that is the window itself, not one along a window's edge.
  if (!GetScrollBarInfo(Window, OBJID_CLIENT, &Info)) return;
  RECT Bounds;
  GetWindowRect(Window, &Bounds);
  const std::int32_t W = Bounds.right - Bounds.left, H = Bounds.bottom - Bounds.top;
  TBitmap Picture;
  Picture.SetPixelFormat(pf24bit);
  const TzizIzarScrollBtnRes& Images = Engine().ScrollButtons();
  const bool Vertical = Bar().Kind() == sbVertical;
  DrawScrollBarWithoutThumb(Images, Engine().GetSkinInteger("ScrollBarBackgroundColor"), Picture, W, H, Vertical);
  TCanvas& Canvas = Picture.Canvas();
  // Both ends are measured along the bar from its own start, so they serve as Y on a vertical bar
  // and as X on a horizontal one.
  const std::int32_t Start = Info.xyThumbTop, End = Info.xyThumbBottom;
  if (Vertical) {
    if (TBitmap* Thumb = Images.TurnedSliderImage()) DrawThreeSliceV(*Thumb, Canvas, {0, Start, W, End});
  } else {
    if (TBitmap* Thumb = Images.SliderImage()) Canvas.StretchDraw({Start, 0, End, H}, *Thumb);
  }
  // A window DC starts at the window's corner, which matches the size taken from GetWindowRect.
  const HDC DC = GetWindowDC(Window);
  if (DC == nullptr) return;
  BitBlt(DC, 0, 0, W, H, Canvas.Handle(), 0, 0, SRCCOPY);
  ReleaseDC(Window, DC);
}
