/*
 * Covers a control's scroll bars with overlay panels that show the skin's picture and pass presses
 * back. Each paint of the control asks the platform where its bars and thumbs are, places the
 * overlays there, and redraws a picture only when its look differs from the one last drawn.
 * Presses go to the control as non-client messages, so its own bar does the scrolling. Showing,
 * hiding or restacking makes the next paint raise the overlays again, and a change of skin makes
 * it redraw them.
 */
#include <algorithm>
#include <utility>

#include "forms.h"
#include "zizizarengine.h"
#include "zizizarscrollcontrol.h"
#include "zizizarslicing.h"
#include "zizizarwindowvcl.h"

TzizIzarInternalScrollBar::TzizIzarInternalScrollBar(TComponent* AOwner, TzizIzarScrollWinControl& Skin,
                                                     TzizIzarScrollBarKind Kind)
    : TzizIzarOverlayPanel(AOwner), FSkin(&Skin), FKind(Kind) {}

TzizIzarInternalScrollBar::~TzizIzarInternalScrollBar() {
  // The engine may destroy an overlay before the skin goes; clearing the skin's pointer keeps
  // FreeBars from deleting it again.
  if (FSkin->IsDetached()) return;
  (FKind == sbVertical ? FSkin->FVerticalBar : FSkin->FHorizontalBar) = nullptr;
}

void TzizIzarInternalScrollBar::Paint() {
  if (FPicture.Width() == 0 || FPicture.Height() == 0) {
    // An overlay without a picture hides itself until the next Cover shows it.
    SetVisible(false);
    TPanel::Paint();
    return;
  }
  Canvas().Draw(0, 0, FPicture);
}

void TzizIzarInternalScrollBar::Cover(HWND Control, const TRect& Place, bool Raise) {
  // Reading Handle would create a missing window, so it is asked for only when there is one.
  const HWND Own = HandleAllocated() ? Handle() : nullptr;
  if (Raise || !Visible() || Own == nullptr || FRaisedOver != Control || FRaisedAs != Own) BringToFront();
  SetVisible(true);
  SetBounds(Place.Left, Place.Top, Place.Right - Place.Left, Place.Bottom - Place.Top);
  FRaisedOver = Control;
  // Read afresh, since showing the overlay may have created its window; keeping the earlier null
  // would raise the overlay again at the next Cover.
  FRaisedAs = HandleAllocated() ? Handle() : nullptr;
}

void TzizIzarInternalScrollBar::PictureDrawn(const TzizIzarScrollBarLook& Look) {
  FShown = Look;
  // At once, with what the parent has pending: the new thumb shows together
  // with the control's scrolled content.
  Repaint();
}

void TzizIzarInternalScrollBar::PassPress(UINT Msg) {
  const HWND Control = FSkin->GetHandle();
  if (Control == nullptr) return;
  ReleaseCapture();
  POINT Cursor;
  GetCursorPos(&Cursor);
  // Non-client mouse messages carry screen coordinates, so the cursor's place is sent unconverted;
  // the hit code names the bar that is pressed.
  SendMessageW(Control, Msg == WM_LBUTTONDOWN ? WM_NCLBUTTONDOWN : WM_NCLBUTTONUP,
               FKind == sbVertical ? HTVSCROLL : HTHSCROLL, MAKELPARAM(Cursor.x, Cursor.y));
}

TzizIzarScrollWinControl::~TzizIzarScrollWinControl() { FreeBars(); }

void TzizIzarScrollWinControl::Init() {
  TControl* Scrolled = Control();
  // The second test lets a memo through even where it also counts as an edit box.
  if (dynamic_cast<TEdit*>(Scrolled) != nullptr && dynamic_cast<TMemo*>(Scrolled) == nullptr) return;
  TWinControl* Parent = Scrolled->Parent();
  // A control without a parent has its overlays put on the form of its window. Failing that too,
  // each new overlay is freed at the end of its loop pass and both pointers stay nullptr.
  if (Parent == nullptr) {
    if (auto* Form = dynamic_cast<TzizIzarWindowVCL*>(&Window())) Parent = &Form->Form();
  }
  for (const TzizIzarScrollBarKind Kind : {sbVertical, sbHorizontal}) {
    auto Bar = std::make_unique<TzizIzarInternalScrollBar>(&Engine(), *this, Kind);
    Bar->SetVisible(false);
    if (Parent == nullptr) continue;
    Bar->SetParent(Parent);
    (Kind == sbVertical ? FVerticalBar : FHorizontalBar) = Bar.release();
  }
}

void TzizIzarScrollWinControl::FreeBars() {
  for (TzizIzarInternalScrollBar** Bar : {&FVerticalBar, &FHorizontalBar}) {
    delete std::exchange(*Bar, nullptr);
  }
}

void TzizIzarScrollWinControl::Detached() {
  TzizIzarBorderWinControl::Detached();
  FreeBars();
}

void TzizIzarScrollWinControl::ShowBars(bool Visible) {
  for (TzizIzarInternalScrollBar* Bar : {FVerticalBar, FHorizontalBar}) {
    if (Bar == nullptr) continue;
    Bar->SetVisible(Visible);
    Bar->ForgetStacking();
  }
}

void TzizIzarScrollWinControl::SkinStateChanged() {
  ShowBars(Engine().IsSkinning());
  // Another skin draws other pictures.
  for (TzizIzarInternalScrollBar* Bar : {FVerticalBar, FHorizontalBar}) {
    if (Bar != nullptr) Bar->ForgetPicture();
  }
}

void TzizIzarScrollWinControl::PostHandler(TMessage& Message) {
  TzizIzarBorderWinControl::PostHandler(Message);
  if (Message.Msg == WM_HSCROLL || Message.Msg == WM_VSCROLL) Repaint();
  if (Message.Msg == WM_SHOWWINDOW) ShowBars(Message.WParam != 0);
  // The control's window restacked may now lie over its overlays.
  if (Message.Msg == WM_WINDOWPOSCHANGED &&
      (reinterpret_cast<const WINDOWPOS*>(Message.LParam)->flags & SWP_NOZORDER) == 0) {
    for (TzizIzarInternalScrollBar* Bar : {FVerticalBar, FHorizontalBar}) {
      if (Bar != nullptr) Bar->ForgetStacking();
    }
  }
}

void TzizIzarScrollWinControl::Paint() {
  TzizIzarBorderWinControl::Paint();
  if (GetHandle() != nullptr) DrawScrollBars();
}

void TzizIzarScrollWinControl::DrawScrollBars() {
  if (!Engine().DrawScrollBar()) return;
  for (TzizIzarInternalScrollBar* Bar : {FVerticalBar, FHorizontalBar}) {
    if (Bar != nullptr) DrawScrollBar(*Bar);
  }
}

void TzizIzarScrollWinControl::DrawScrollBar(TzizIzarInternalScrollBar& Bar) {
  const bool Vertical = Bar.Kind() == sbVertical;
  SCROLLBARINFO Info{};
  Info.cbSize = sizeof Info;
  // The first state entry describes the bar as a whole; when the platform hides its bar, the
  // overlay goes with it.
  if (!GetScrollBarInfo(GetHandle(), Vertical ? OBJID_VSCROLL : OBJID_HSCROLL, &Info) ||
      (Info.rgstate[0] & STATE_SYSTEM_INVISIBLE) != 0) {
    Bar.SetVisible(false);
    return;
  }
  RECT Place = Info.rcScrollBar;
  // The bar's rectangle comes in screen coordinates and is mapped as two points into the parent's
  // client area, where the overlay is placed.
  MapWindowPoints(nullptr, Bar.Parent()->Handle(), reinterpret_cast<POINT*>(&Place), 2);
  if (Place.right <= Place.left || Place.bottom <= Place.top) return;
  // These are offsets from the bar's own start and so fit the picture as they are: a thumb from 30
  // to 60 is drawn there wherever the bar lies in its parent.
  const std::int32_t Start = Info.xyThumbTop, End = Info.xyThumbBottom;
  // A disabled bar keeps its arrows and track but shows no thumb.
  const bool HasThumb = (Info.rgstate[0] & STATE_SYSTEM_UNAVAILABLE) == 0;
  const TzizIzarScrollBarLook Look{{Place.left, Place.top, Place.right, Place.bottom}, Start, End, HasThumb};
  // The control paints on both erasing and painting, and the overlay paints
  // itself whenever its area needs it: an unchanged picture is left alone,
  // and its overlay raised only where it may lie under the control.
  const bool Unchanged = Bar.Shows(Look);
  Bar.Cover(GetHandle(), Look.Place, !Unchanged);
  if (Unchanged) return;
  // The size is read after Cover, which has just set it from the bar's place.
  const std::int32_t W = Bar.Width(), H = Bar.Height();
  const TzizIzarScrollBtnRes& Images = Engine().ScrollButtons();
  DrawScrollBarWithoutThumb(Images, Engine().GetSkinInteger("ScrollBarBackgroundColor"), Bar.Picture(), W, H, Vertical);
  TCanvas& Canvas = Bar.Picture().Canvas();
  // The thumb is at most as thick as an arrow is long.
  if (Vertical) {
    if (TBitmap* Thumb = Images.TurnedSliderImage(); Thumb != nullptr && HasThumb) {
      DrawThreeSliceV(*Thumb, Canvas, {0, Start, std::min(Thumb->Width(), ScrollArrowLength), End});
    }
  } else {
    if (TBitmap* Thumb = Images.SliderImage(); Thumb != nullptr && HasThumb) {
      DrawThreeSliceH(*Thumb, Canvas, {Start, 0, End, std::min(Thumb->Height(), ScrollArrowLength)}, false);
    }
  }
  // Recorded only once the drawing is complete, so if it throws, the old look stands and the next
  // paint tries again.
  Bar.PictureDrawn(Look);
}
