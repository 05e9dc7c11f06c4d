/*
 * Draws a push button that shows a picture beside its caption. The window is created owner-drawn
 * and kept so when its style is reset, so each repaint arrives as CN_DRAWITEM and ends in
 * DrawItem. That method paints from back to front: frame, glyph, caption and focus rectangle, with
 * the positions coming from CalcGlyphLayout. The property setters only store a value and
 * invalidate, leaving the new look to the next paint.
 */
#include <algorithm>
#include <memory>
#include <type_traits>

#include "buttons.h"

namespace {

using TBitmapHandle = std::unique_ptr<std::remove_pointer_t<HBITMAP>, decltype(&DeleteObject)>;
using TMemoryDC = std::unique_ptr<std::remove_pointer_t<HDC>, decltype(&DeleteDC)>;

// DT_CALCRECT makes DrawTextW widen the empty rectangle to the text without drawing. The result
// depends on the font selected in DC, so the caller selects the button's font first.
TSize TextSize(HDC DC, const std::wstring& Text) {
  if (Text.empty()) return TSize{0, 0};
  RECT Rect{0, 0, 0, 0};
  // Measured as drawn: an '&' marks the underlined letter and takes no room.
  DrawTextW(DC, Text.c_str(), static_cast<int>(Text.size()), &Rect, DT_CALCRECT | DT_SINGLELINE);
  return TSize{Rect.right - Rect.left, Rect.bottom - Rect.top};
}

}  // namespace

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner) {}

// The drawing code divides the glyph's width by this count, so it is kept at 1 or more: 0 and -3
// are both stored as 1.
void TBitBtn::SetNumGlyphs(std::int32_t Value) {
  FNumGlyphs = std::max<std::int32_t>(1, Value);
  Invalidate();
}

void TBitBtn::SetSpacing(std::int32_t Value) {
  FSpacing = Value;
  Invalidate();
}

void TBitBtn::SetLayout(TButtonLayout Value) {
  FLayout = Value;
  Invalidate();
}

void TBitBtn::SetMargin(std::int32_t Value) {
  FMargin = Value;
  Invalidate();
}

void TBitBtn::CreateParams(TCreateParams& Params) {
  TButton::CreateParams(Params);
  Params.WinClassName = L"TBitBtn";
  // The button draws itself; Default shows in its drawing, not its style.
  Params.Style = (Params.Style & ~static_cast<DWORD>(BS_TYPEMASK)) | BS_OWNERDRAW;
}

void TBitBtn::WndProc(TMessage& Message) {
  // A quick second click is a click, as on a plain push button, rather than
  // the double click an owner-drawn button would report.
  if (Message.Msg == WM_LBUTTONDBLCLK) Message.Msg = WM_LBUTTONDOWN;
  TButton::WndProc(Message);
}

void TBitBtn::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case BM_SETSTYLE:
      // Setting Default restyles the window as a default push button; it
      // stays owner-drawn and paints the default frame itself.
      Message.WParam = (Message.WParam & ~static_cast<WPARAM>(BS_TYPEMASK)) | BS_OWNERDRAW;
      DefaultHandler(Message);
      Invalidate();
      return;
    case CN_DRAWITEM:
      DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam));
      Message.Result = TRUE;
      return;
    default: TButton::Dispatch(Message);
  }
}

// The frames lie side by side in one picture: with a 32 by 16 glyph and two frames, W is 16 and
// frame 1 is copied from x = 16. The bottom left pixel of the whole picture gives the transparent
// colour for every frame, so a frame's own corner has no say.
void TBitBtn::DrawGlyphFrame(HDC DC, std::int32_t Frame, std::int32_t X, std::int32_t Y) {
  const std::int32_t W = FGlyph.Width() / FNumGlyphs, H = FGlyph.Height();
  const TColor Key = FGlyph.Canvas().Pixels(0, H - 1);
  TransparentBlt(DC, X, Y, W, H, FGlyph.Canvas().Handle(), Frame * W, 0, W, H, static_cast<UINT>(Key));
}

void TBitBtn::DrawDisabledGlyph(HDC DC, std::int32_t X, std::int32_t Y) {
  const std::int32_t W = FGlyph.Width() / FNumGlyphs, H = FGlyph.Height();
  const HDC Source = FGlyph.Canvas().Handle();
  // The shape as a monochrome picture: the transparent colour white, the
  // rest black, which the platform then draws embossed.
  const TBitmapHandle Shape{CreateBitmap(W, H, 1, 1, nullptr), &DeleteObject};
  const TMemoryDC ShapeDC{CreateCompatibleDC(Source), &DeleteDC};
  const HGDIOBJ Previous = SelectObject(ShapeDC.get(), Shape.get());
  // A copy from a colour context to a monochrome one turns pixels of the source's background
  // colour white and the others black. Setting that background to the glyph's corner colour is
  // what cuts out the shape; the old value is put back because the context belongs to the glyph's
  // canvas.
  const COLORREF Background = SetBkColor(Source, static_cast<COLORREF>(FGlyph.Canvas().Pixels(0, H - 1)));
  BitBlt(ShapeDC.get(), 0, 0, W, H, Source, 0, 0, SRCCOPY);
  SetBkColor(Source, Background);
  // A bitmap can be in only one memory context at a time, so the shape leaves this one before
  // DrawStateW has to use it.
  SelectObject(ShapeDC.get(), Previous);
  DrawStateW(DC, nullptr, nullptr, reinterpret_cast<LPARAM>(Shape.get()), 0, X, Y, W, H, DST_BITMAP | DSS_DISABLED);
}

void TBitBtn::DrawItem(const DRAWITEMSTRUCT& Item) {
  const HDC DC = Item.hDC;
  const bool Pressed = (Item.itemState & ODS_SELECTED) != 0;
  const bool Disabled = (Item.itemState & ODS_DISABLED) != 0;
  RECT Frame = Item.rcItem;
  if (Default()) {
    FrameRect(DC, &Frame, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&Frame, -1, -1);
  }
  DrawFrameControl(DC, &Frame, DFC_BUTTON, DFCS_BUTTONPUSH | (Pressed ? DFCS_PUSHED : 0));

  const HGDIOBJ PreviousFont = SelectObject(DC, Font().Handle());
  const std::wstring Text = Caption();
  const TSize TextExtent = TextSize(DC, Text);
  const bool HasGlyph = FGlyph.Width() > 0 && FGlyph.Height() > 0;
  const std::int32_t GlyphWidth = HasGlyph ? FGlyph.Width() / FNumGlyphs : 0;
  const std::int32_t GlyphHeight = HasGlyph ? FGlyph.Height() : 0;
  // The pressed button's content moves down and right by a pixel.
  const std::int32_t Shift = Pressed ? 1 : 0;
  // The layout works on the full item rectangle, not on Frame, so the content stays in place when
  // the button gains or loses the default frame.
  const TRect Client{Item.rcItem.left, Item.rcItem.top, Item.rcItem.right, Item.rcItem.bottom};
  const TGlyphPlacement Place = CalcGlyphLayout(Client, {GlyphWidth, GlyphHeight}, TextExtent, FLayout, FMargin,
                                                FSpacing, UseRightToLeftReading());
  if (GlyphWidth > 0) {
    const std::int32_t X = Place.Glyph.X + Shift, Y = Place.Glyph.Y + Shift;
    // A disabled button takes its second frame if the glyph has one; with a single frame the
    // greyed picture is derived from the shape.
    if (!Disabled) {
      DrawGlyphFrame(DC, 0, X, Y);
    } else if (FNumGlyphs > 1) {
      DrawGlyphFrame(DC, 1, X, Y);
    } else {
      DrawDisabledGlyph(DC, X, Y);
    }
  }
  if (TextExtent.cx > 0) {
    const std::int32_t TextX = Place.Text.Left + Shift;
    const std::int32_t TextY = Place.Text.Top + Shift;
    if (Disabled) {
      DrawStateW(DC, nullptr, nullptr, reinterpret_cast<LPARAM>(Text.c_str()), static_cast<WPARAM>(Text.size()), TextX,
                 TextY, TextExtent.cx, TextExtent.cy, DST_PREFIXTEXT | DSS_DISABLED);
    } else {
      RECT Area{TextX, TextY, TextX + TextExtent.cx, TextY + TextExtent.cy};
      const int PreviousMode = SetBkMode(DC, TRANSPARENT);
      const COLORREF PreviousColor = SetTextColor(DC, static_cast<COLORREF>(ColorToRGB(Font().Color())));
      DrawTextW(DC, Text.c_str(), static_cast<int>(Text.size()), &Area,
                DT_SINGLELINE | DrawTextBiDiModeFlagsReadingOnly());
      SetTextColor(DC, PreviousColor);
      SetBkMode(DC, PreviousMode);
    }
  }
  SelectObject(DC, PreviousFont);

  // Drawn last, as DrawFocusRect inverts the pixels under it. On a 75 by 25 button the rectangle
  // runs from (4, 4) to (71, 21).
  if ((Item.itemState & ODS_FOCUS) != 0 && (Item.itemState & ODS_NOFOCUSRECT) == 0) {
    RECT Focus = Item.rcItem;
    InflateRect(&Focus, -4, -4);
    DrawFocusRect(DC, &Focus);
  }
}
