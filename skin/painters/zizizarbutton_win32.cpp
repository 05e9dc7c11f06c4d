/*
 * Draws a button from the skin and turns presses into clicks itself. Left-button presses and
 * painting are answered in PreHandler, while a release is tested for its position in PostHandler.
 * MouseDown captures the mouse and marks a click as pending; MouseUp clicks only if that mark is
 * set and the release was inside. Losing the skin or the control drops a pending click.
 */
#include <windows.h>
#include <windowsx.h>

#include "buttons.h"
#include "forms.h"
#include "stdctrls.h"
#include "zizizarbutton.h"
#include "zizizardrawing.h"
#include "zizizarengine.h"
#include "zizizarforms.h"
#include "zizizarglyphs.h"
#include "zizizarslicing.h"

namespace {

constexpr std::int32_t ButtonFrames = 3;
constexpr std::int32_t FocusInset = 5;

}  // namespace

void TzizIzarButton::Init() { FClickPending = false; }

void TzizIzarButton::SkinStateChanged() {
  if (!Engine().IsSkinning()) CancelPress();
}

void TzizIzarButton::Detached() {
  CancelPress();
  TzizIzarControlVCL::Detached();
}

void TzizIzarButton::CancelPress() {
  // The capture is let go only if this button still holds it, so one that another window has taken
  // since stays there. The mark is cleared in either case, so a release arriving later cannot
  // click.
  if (FClickPending && GetHandle() != nullptr && GetCapture() == GetHandle()) ReleaseCapture();
  FClickPending = false;
  SetPressed(false);
}

TButton& TzizIzarButton::Button() const { return static_cast<TButton&>(*Control()); }

bool TzizIzarButton::PreHandler(TMessage& Message) {
  switch (Message.Msg) {
    // The keys held back here click elsewhere: Return in PostHandler on WM_CHAR, Space in KeyUp.
    case WM_KEYDOWN: return !IsPressKey(Message.WParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      SetPressed(true);
      Repaint();
      return false;
    case WM_PAINT: {
      PAINTSTRUCT Painting;
      // BeginPaint validates the update region; without it Windows would keep sending WM_PAINT.
      // EndPaint has to match it on both ways out, hence the call before the rethrow.
      BeginPaint(GetHandle(), &Painting);
      try {
        Paint();
      } catch (...) {
        EndPaint(GetHandle(), &Painting);
        throw;
      }
      EndPaint(GetHandle(), &Painting);
      Message.Result = 0;
      return false;
    }
    case WM_ERASEBKGND: Message.Result = 1; return false;
    default: return true;
  }
}

void TzizIzarButton::PostHandler(TMessage& Message) {
  if (Message.Msg == WM_LBUTTONUP) {
    const TRect Client = GetBounds();
    // The macros keep the sign: under capture a release can lie left of or above the button, at
    // negative coordinates. PtInRect leaves out the right and bottom edges, so with Right = 75 an
    // x of 74 is inside and 75 is not.
    const POINT At{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
    const RECT Area{Client.Left, Client.Top, Client.Right, Client.Bottom};
    FReleasedInside = PtInRect(&Area, At) != FALSE;
  }
  // The inside test is stored before the base handling, so a MouseUp called from there reads this
  // release and not the last one.
  TzizIzarControlVCL::PostHandler(Message);
  // The focus change reaches the button's own handling (its OnEnter and
  // OnExit) first; then the focus rectangle follows.
  if (Message.Msg == WM_SETFOCUS || Message.Msg == WM_KILLFOCUS) {
    Repaint();
  } else if (Message.Msg == WM_CHAR && (Message.WParam == VK_RETURN || Message.WParam == 0)) {
    SetPressed(false);
    Repaint();
    Button().Click();
  }
}

void TzizIzarButton::KeyUp(WPARAM Key) {
  if (Key != VK_SPACE || !Button().Focused() || !GetEnabled() || !Engine().IsSkinning()) return;
  SetPressed(false);
  Repaint();
  Button().Click();
}

void TzizIzarButton::MouseDown() {
  TCustomForm* Form = Button().ParentForm();
  // A press on an inactive form marks no click as pending and takes no capture.
  if (Form == nullptr || !IsFormActive(*Form)) return;
  if (Button().CanFocus() && Button().Enabled() && Button().Visible()) {
    try {
      Button().SetFocus();
    } catch (...) {
      // A button that cannot take the focus still clicks.
    }
  }
  // As the platform's buttons do, the button hears the release wherever it
  // happens, so that a release elsewhere cancels the click.
  SetCapture(GetHandle());
  FClickPending = true;
}

void TzizIzarButton::MouseUp() {
  // Capture and mark are cleared before Click, whose handler may show a dialog and run other
  // messages.
  if (GetCapture() == GetHandle()) ReleaseCapture();
  const bool Clicks = FClickPending && FReleasedInside;
  FClickPending = false;
  if (Clicks) Button().Click();
}

TRect TzizIzarButton::DrawGlyph(TBitmap& Picture, const TRect& Client) {
  auto* Glyphed = dynamic_cast<TBitBtn*>(&Button());
  if (Glyphed == nullptr) return Client;
  const TGlyphButtonLook Look{Glyphed->Glyph(), Glyphed->NumGlyphs(), Glyphed->Layout(), Glyphed->Margin(),
                              Glyphed->Spacing()};
  Picture.Canvas().Font().Assign(&Glyphed->Font());
  const TGlyphPlacement Place = PlaceGlyphAndCaption(*Glyphed, Look, Picture.Canvas(), Client);
  // The glyph moves one pixel right and down while pressed, in step with the focus rectangle; the
  // caption's rectangle is returned unshifted.
  const std::int32_t Shift = Pressed() ? 1 : 0;
  DrawGlyphFrame(Picture.Canvas(), Look, GetEnabled() ? 1 : 2, {Place.Glyph.X + Shift, Place.Glyph.Y + Shift});
  return Place.Text;
}

void TzizIzarButton::Paint() {
  TButton& Shown = Button();
  TBitmap Picture;
  Picture.SetPixelFormat(pf24bit);
  Picture.SetSize(Shown.Width(), Shown.Height());
  const TRect Client = GetBounds();
  FillRectColor(Picture.Canvas(), Client, Engine().GetFormBackgroundColor());
  // Pressed wins over hot, as a button held under the cursor is both.
  TBitmap& Face = Engine().SkinBitmap("ButtonImage", Pressed() ? 3 : Hot() ? 2 : 1, ButtonFrames);
  DrawNineSlice(Face, Picture.Canvas(), Client, Engine().GetSkinBoolean("ButtonTransparentBool"));
  if (Shown.Focused()) {
    // A client area of 75 x 25 gives a rectangle from (5, 5) to (70, 20), or (6, 6) to (71, 21)
    // while pressed.
    RECT Focus{Client.Left + FocusInset, Client.Top + FocusInset, Client.Right - FocusInset,
               Client.Bottom - FocusInset};
    if (Pressed()) OffsetRect(&Focus, 1, 1);
    DrawFocusRect(Picture.Canvas().Handle(), &Focus);
  }
  const TRect TextRect = DrawGlyph(Picture, Client);
  DrawBitmapAndText(Picture, Shown.Caption(), TextRect, &Shown.Font());
}
