// The text control's life, painting and mouse.
#include <algorithm>

#include "ieedit.h"
#include "iesaturatingmath.h"
#include "ietextc.h"
#include "ietextcanvassurface.h"

namespace {

std::string AnsiFromWide(const std::wstring& Text) {
  std::string Result;
  for (const wchar_t C : Text) Result += AnsiFromWideChar(C);
  return Result.substr(0, TIETextFormat::MaxFontNameLength);
}

// Only the four font fields are written. Alignment, background and brush keep their values, so a
// font change on a selection leaves them as they were for each character.
void CopyFontToFormat(const TFont& Font, TIETextFormat& Format) {
  Format.FontName = AnsiFromWide(Font.Name());
  Format.FontHeight = Font.Height();
  Format.FontStyle = Font.Style();
  Format.FontColor = Font.Color();
}

}  // namespace

TIETextControl::TIETextControl(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle |= csOpaque;
  SetCursor(crIBeam);
  FOffscreen.SetPixelFormat(pf24bit);
}

void TIETextControl::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.WinClassName = L"TIETextControl";
  // The control paints all of itself, from its off-screen bitmap.
  Params.ClassStyle &= ~static_cast<UINT>(CS_HREDRAW | CS_VREDRAW);
}

// The format for characters whose own is missing or out of range, and the first typing format
// after BeginEdit.
TIETextFormat TIETextControl::DefaultFormat() const {
  TIETextFormat Format;
  CopyFontToFormat(FDefaultFont, Format);
  Format.BackColor = FTextBrush.Color();
  Format.BrushStyle = FTextBrush.Style();
  Format.Alignment = FSettings.DefaultAlignment;
  return Format;
}

// Run this once the text is handed in and before editing: it builds the per-character lists that
// inserting and deleting index.
void TIETextControl::BeginEdit() {
  FDocument.BeginEdit(DefaultFormat());
  PaintBox();
}

void TIETextControl::SetSingleFormat(bool Value) {
  FSettings.SingleFormat = Value;
  UpdateLayout();
}

// This only marks the layout stale; the work is done by the next Paint or EnsureLayout. The extra
// 1 covers the place after the last character, where the caret can stand.
void TIETextControl::UpdateLayout() {
  FDocument.InvalidateMetrics(0, FDocument.Count() + 1);
  Invalidate();
}

// Nothing is repainted here. RunShortcut does that after ChooseFont returns.
void TIETextControl::SetSelectionFont(const TFont& Font) {
  FDocument.ChangeSelectionFormat([&Font](TIETextFormat& Format) { CopyFontToFormat(Font, Format); });
}

void TIETextControl::LayoutAndDraw(TIECanvas& Canvas, std::int32_t X, std::int32_t Y, std::int32_t Width,
                                   std::int32_t Height) {
  const TIETextPaintTools Tools{FDefaultFont, FTextBrush,      FBoxBrush,
                                FBorderPen,   FSuppressColors, FSettings.SingleFormat};
  // The surface lives for this one pass, and its destructor restores the device context before the
  // canvas is used for anything else.
  TIETextCanvasSurface Surface(Canvas, FDocument, Tools, FFonts, this);
  LayoutAndDrawText(FDocument, Surface, FSettings, X, Y, Width, Height, FPlainText);
}

void TIETextControl::PaintBox() {
  const std::int32_t W = FOffscreen.Width();
  const std::int32_t H = FOffscreen.Height();
  // The bitmap has no size until the first LayOut.
  if (W == 0 || H == 0) return;
  TCanvas& Canvas = FOffscreen.Canvas();
  // A box that is not solid lets the background through. The bitmap is addressed in the parent's
  // coordinates: a control at 40, 10 of size 100 x 20 copies the rectangle from 40, 10 to 140, 30.
  if (FBoxBrush.Style() != bsSolid && FBackgroundBitmap != nullptr) {
    Canvas.CopyRect(TRect{0, 0, W, H}, FBackgroundBitmap->Canvas(), TRect{Left(), Top(), Left() + W, Top() + H});
  }
  // A hatched brush is drawn over the copied background, and a clear one leaves it as it is.
  if (FBoxBrush.Style() != bsClear) {
    Canvas.Brush().Assign(&FBoxBrush);
    Canvas.FillRect(TRect{0, 0, W, H});
  }
}

void TIETextControl::LayOut() {
  const std::int32_t W = ClientWidth();
  const std::int32_t H = ClientHeight();
  if (W <= 0 || H <= 0) return;
  if (FOffscreen.Width() != W || FOffscreen.Height() != H) FOffscreen.SetSize(W, H);
  PaintBox();
  TIECanvas Canvas(FOffscreen.Canvas(), false);
  const long double Zoom = FSettings.Zoom;
  // The layout gets its size in unzoomed units: a client width of 400 at zoom 2 is laid out as
  // 200.
  LayoutAndDraw(Canvas, 0, 0, TruncToInt32(W / Zoom), TruncToInt32(H / Zoom));
}

void TIETextControl::EnsureLayout() {
  if (!FDocument.LaidOut()) LayOut();
}

void TIETextControl::Paint() {
  if (!Visible() || Parent() == nullptr) return;
  // The caret is the thread's: only the control with the focus may take it.
  const bool HasCaret = Focused();
  // The old caret goes before drawing, so that it is not left on the picture. The new one is made
  // after LayOut, which settles its height and position.
  if (HasCaret) DestroyCaret();
  LayOut();
  Canvas().Draw(0, 0, FOffscreen);
  if (HasCaret) {
    CreateCaret(Handle(), nullptr, 0, FDocument.CaretHeight);
    SetCaretPos(FDocument.CaretX, FDocument.CaretY);
    ShowCaret(Handle());
  }
}

void TIETextControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE: {
      // The clipboard messages run as the matching Ctrl shortcuts, so that both ways share the
      // same code and the same layout update.
      WORD Key = Message.Msg == WM_CUT ? 'X' : Message.Msg == WM_COPY ? 'C' : 'V';
      KeyDown(Key, ShiftBit(ssCtrl));
      return;
    }
    case CM_WANTSPECIALKEY: Message.Result = IsEditorSpecialKey(Message.WParam) ? 1 : 0; return;
    case WM_KILLFOCUS:
      HideCaret(Handle());
      DestroyCaret();
      break;
    case WM_SIZE:
      // The base class takes in the new size first; the text is then laid out for it.
      TCustomControl::Dispatch(Message);
      UpdateLayout();
      return;
    // The background is not erased, because Paint covers the client area from the bitmap; erasing
    // first would flicker.
    case WM_ERASEBKGND: Message.Result = 0; return;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

void TIETextControl::MouseDown(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  // The second press of a double click leaves the word it selected.
  if ((Shift & ShiftBit(ssDouble)) != 0) return;
  if (!Focused() && CanFocus()) SetFocus();
  // Finding a character from a point needs valid places.
  EnsureLayout();
  if ((Shift & ShiftBit(ssShift)) != 0) {
    // The anchor is kept as a point, so its character is looked up again in the current layout.
    // The selection then runs from there to the new point, which becomes the next anchor.
    FDocument.CaretFromPoint(FAnchor.X, FAnchor.Y);
    const std::int32_t Old = FDocument.Caret();
    FDocument.CaretFromPoint(X, Y);
    if (FDocument.Caret() != Old) FDocument.ExtendSelection(Old, true);
    FAnchor = TPoint{X, Y};
  } else {
    FAnchor = TPoint{X, Y};
    FDocument.ClearSelection();
    FDocument.CaretFromPoint(X, Y);
  }
  UpdateLayout();
  if (OnChange) OnChange(this);
}

void TIETextControl::MouseMove(TShiftState Shift, std::int32_t X, std::int32_t Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if ((Shift & ShiftBit(ssLeft)) == 0) return;
  EnsureLayout();
  // Each move rebuilds the selection from the anchor, so dragging back shrinks it: with the anchor
  // at 3, moving to 8 selects 3 to 8, and returning to 5 selects 3 to 5.
  FDocument.ClearSelection();
  FDocument.CaretFromPoint(FAnchor.X, FAnchor.Y);
  const std::int32_t Old = FDocument.Caret();
  FDocument.CaretFromPoint(X, Y);
  if (FDocument.Caret() != Old) {
    FDocument.SetSelection(Old, FDocument.Caret());
    UpdateLayout();
  }
  if (OnChange) OnChange(this);
}

void TIETextControl::DblClick() {
  TCustomControl::DblClick();
  if (FDocument.Count() == 0) return;
  FDocument.SelectWordAtCaret();
  UpdateLayout();
}
