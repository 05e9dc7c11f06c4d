/*
 * Draws on a device context through GDI, selecting font, pen and brush only when a call needs
 * them. FSelected records which of the three the context holds. A drawing method names those it
 * depends on to RequiredState, which selects the missing ones; a change to a tool drops it through
 * Deselect, so the next drawing call selects it afresh. Colours and modes travel with the tools:
 * the text colour with the font, the raster operation with the pen, the background colour and mode
 * with the brush.
 */
#include <vector>

#include "graphics.h"

namespace {

RECT ToRECT(const TRect& Rect) { return RECT{Rect.Left, Rect.Top, Rect.Right, Rect.Bottom}; }

std::vector<POINT> ToPOINTs(std::span<const TPoint> Points) {
  std::vector<POINT> Corners;
  Corners.reserve(Points.size());
  for (const TPoint& Point : Points) Corners.push_back(POINT{Point.X, Point.Y});
  return Corners;
}

}  // namespace

// The handlers capture this, so they serve the canvas only at the address where it was built.
TCanvas::TCanvas(HDC DC) : FHandle(DC) {
  FFont.OnChange = [this](TGraphicsObject&) { Deselect(csFontValid); };
  FPen.OnChange = [this](TGraphicsObject&) { Deselect(csPenValid); };
  FBrush.OnChange = [this](TGraphicsObject&) { Deselect(csBrushValid); };
}

// The tools free their objects after this; the context must not hold them then.
TCanvas::~TCanvas() { Deselect(csFontValid | csPenValid | csBrushValid); }

// Selects what State asks for and FSelected lacks: asked for font and brush with the brush already
// in, it selects the font alone.
void TCanvas::RequiredState(std::uint8_t State) {
  const std::uint8_t Missing = State & ~FSelected;
  // Each flag is set as soon as its object is selected, so that an exception
  // from the next one never leaves a selected object unrecorded.
  if ((Missing & csFontValid) != 0) {
    SelectObject(FHandle, FFont.Handle());
    SetTextColor(FHandle, static_cast<COLORREF>(ColorToRGB(FFont.Color())));
    FSelected |= csFontValid;
  }
  if ((Missing & csPenValid) != 0) {
    // Indexed by the pen's mode, so the order of the entries must match the order of the mode
    // values.
    static const int Modes[] = {R2_BLACK,       R2_WHITE,      R2_NOP,         R2_NOT,
                                R2_COPYPEN,     R2_NOTCOPYPEN, R2_MERGEPENNOT, R2_MASKPENNOT,
                                R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN,    R2_NOTMERGEPEN,
                                R2_MASKPEN,     R2_NOTMASKPEN, R2_XORPEN,      R2_NOTXORPEN};
    SelectObject(FHandle, FPen.Handle());
    SetROP2(FHandle, Modes[FPen.Mode()]);
    FSelected |= csPenValid;
  }
  if ((Missing & csBrushValid) != 0) {
    SelectObject(FHandle, FBrush.Handle());
    SetBkColor(FHandle, static_cast<COLORREF>(ColorToRGB(FBrush.Color())));
    // Only a solid brush paints the gaps in text and in hatched or dashed drawing with the
    // background colour; other styles leave what is beneath.
    SetBkMode(FHandle, FBrush.Style() == bsSolid ? OPAQUE : TRANSPARENT);
    FSelected |= csBrushValid;
  }
}

// Stock objects take the place of the tools' own, because GDI does not delete a pen or brush that
// is still selected into a context. Colours stay as they are; RequiredState sets them again with
// the tool.
void TCanvas::Deselect(std::uint8_t State) {
  const std::uint8_t Selected = FSelected & State;
  if ((Selected & csFontValid) != 0) SelectObject(FHandle, GetStockObject(SYSTEM_FONT));
  if ((Selected & csPenValid) != 0) SelectObject(FHandle, GetStockObject(BLACK_PEN));
  if ((Selected & csBrushValid) != 0) SelectObject(FHandle, GetStockObject(HOLLOW_BRUSH));
  FSelected &= ~Selected;
}

void TCanvas::SetHandle(HDC DC) {
  // The tools must leave the old context before its handle is replaced; the cleared flags then
  // make the next drawing call select them into the new one.
  Deselect(csFontValid | csPenValid | csBrushValid);
  FHandle = DC;
}

void TCanvas::MoveTo(std::int32_t X, std::int32_t Y) { MoveToEx(FHandle, X, Y, nullptr); }

// GDI draws from the current position up to, but not including, the end point, which becomes the
// new position.
void TCanvas::LineTo(std::int32_t X, std::int32_t Y) {
  RequiredState(csPenValid);
  ::LineTo(FHandle, X, Y);
}

TPoint TCanvas::PenPos() const {
  POINT Position{};
  GetCurrentPositionEx(FHandle, &Position);
  return TPoint{Position.x, Position.y};
}

void TCanvas::Rectangle(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  RequiredState(csPenValid | csBrushValid);
  ::Rectangle(FHandle, X1, Y1, X2, Y2);
}

void TCanvas::Ellipse(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  RequiredState(csPenValid | csBrushValid);
  ::Ellipse(FHandle, X1, Y1, X2, Y2);
}

void TCanvas::RoundRect(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3,
                        std::int32_t Y3) {
  RequiredState(csPenValid | csBrushValid);
  ::RoundRect(FHandle, X1, Y1, X2, Y2, X3, Y3);
}

void TCanvas::Polygon(std::span<const TPoint> Points) {
  const std::vector<POINT> Corners = ToPOINTs(Points);
  RequiredState(csPenValid | csBrushValid);
  ::Polygon(FHandle, Corners.data(), static_cast<int>(Corners.size()));
}

void TCanvas::Polyline(std::span<const TPoint> Points) {
  const std::vector<POINT> Corners = ToPOINTs(Points);
  RequiredState(csPenValid);
  ::Polyline(FHandle, Corners.data(), static_cast<int>(Corners.size()));
}

// An arc encloses no area to fill, so the pen alone is needed. The first two points bound the
// ellipse; the last two give the radial lines where the arc starts and ends.
void TCanvas::Arc(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3, std::int32_t Y3,
                  std::int32_t X4, std::int32_t Y4) {
  RequiredState(csPenValid);
  ::Arc(FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

void TCanvas::FillRect(const TRect& Rect) {
  const RECT Area = ToRECT(Rect);
  RequiredState(csBrushValid);
  ::FillRect(FHandle, &Area, FBrush.Handle());
}

void TCanvas::FrameRect(const TRect& Rect) {
  const RECT Area = ToRECT(Rect);
  RequiredState(csBrushValid);
  ::FrameRect(FHandle, &Area, FBrush.Handle());
}

void TCanvas::TextOut(std::int32_t X, std::int32_t Y, const std::wstring& Text) {
  RequiredState(csFontValid | csBrushValid);
  ExtTextOutW(FHandle, X, Y, 0, nullptr, Text.data(), static_cast<UINT>(Text.size()), nullptr);
  // Leaves the pen position at the end of the text, so that a following LineTo or text can go on
  // from there.
  MoveTo(X + TextWidth(Text), Y);
}

void TCanvas::TextRect(const TRect& Rect, std::int32_t X, std::int32_t Y, const std::wstring& Text) {
  const RECT Clip = ToRECT(Rect);
  RequiredState(csFontValid | csBrushValid);
  // Unless the brush is clear, the whole rectangle is filled with the background colour, not just
  // the cells behind the characters.
  const UINT Options = ETO_CLIPPED | (FBrush.Style() != bsClear ? ETO_OPAQUE : 0);
  ExtTextOutW(FHandle, X, Y, Options, &Clip, Text.data(), static_cast<UINT>(Text.size()), nullptr);
}

void TCanvas::TextRect(const TRect& Rect, const std::wstring& Text, UINT Format) {
  RECT Area = ToRECT(Rect);
  RequiredState(csFontValid | csBrushValid);
  DrawTextW(FHandle, Text.data(), static_cast<int>(Text.size()), &Area, Format);
}

// DT_CALCRECT makes DrawTextW adjust the rectangle instead of drawing, so the brush is not needed.
// With word wrapping the width of Area sets where lines break.
TRect TCanvas::MeasureText(const TRect& Area, const std::wstring& Text, UINT Format) {
  RECT Measured = ToRECT(Area);
  RequiredState(csFontValid);
  DrawTextW(FHandle, Text.data(), static_cast<int>(Text.size()), &Measured, Format | DT_CALCRECT);
  return TRect{Measured.left, Measured.top, Measured.right, Measured.bottom};
}

TSize TCanvas::TextExtent(const std::wstring& Text) {
  RequiredState(csFontValid);
  SIZE Extent{};
  GetTextExtentPoint32W(FHandle, Text.data(), static_cast<int>(Text.size()), &Extent);
  return TSize{Extent.cx, Extent.cy};
}

// A point outside the clipping region gives CLR_INVALID, which is passed on as it is.
TColor TCanvas::Pixels(std::int32_t X, std::int32_t Y) const { return static_cast<TColor>(GetPixel(FHandle, X, Y)); }

void TCanvas::SetPixels(std::int32_t X, std::int32_t Y, TColor Color) {
  SetPixel(FHandle, X, Y, static_cast<COLORREF>(ColorToRGB(Color)));
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas& Source, const TRect& SourceRect) {
  // The font's colour and the brush's background colour take part when
  // monochrome and colour pixels meet, the brush in the pattern operations.
  RequiredState(csFontValid | csBrushValid);
  // When colour pixels go to a monochrome target, those matching the source context's background
  // colour become white, so the source needs its brush colour in place too.
  Source.RequiredState(csBrushValid);
  StretchBlt(FHandle, Dest.Left, Dest.Top, Dest.Right - Dest.Left, Dest.Bottom - Dest.Top, Source.FHandle,
             SourceRect.Left, SourceRect.Top, SourceRect.Right - SourceRect.Left, SourceRect.Bottom - SourceRect.Top,
             FCopyMode);
}

void TCanvas::Draw(std::int32_t X, std::int32_t Y, const TBitmap& Graphic) {
  // The rectangle has the bitmap's own size, so nothing is scaled: 32 by 16 pixels at 10, 5 fill
  // 10, 5 to 42, 21.
  StretchDraw(TRect{X, Y, X + Graphic.Width(), Y + Graphic.Height()}, Graphic);
}

void TCanvas::StretchDraw(const TRect& Rect, const TBitmap& Graphic) {
  if (Graphic.Handle() == nullptr) return;
  RequiredState(csBrushValid);
  const bool Monochrome = Graphic.Monochrome();
  COLORREF OldText = 0;
  COLORREF OldBackground = 0;
  // GDI paints a monochrome bitmap's 0 bits in the text colour and its 1 bits in the background
  // colour; black and white keep the picture as it is.
  if (Monochrome) {
    OldText = SetTextColor(FHandle, RGB(0, 0, 0));
    OldBackground = SetBkColor(FHandle, RGB(255, 255, 255));
  }
  StretchBlt(FHandle, Rect.Left, Rect.Top, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top, Graphic.FDC, 0, 0,
             Graphic.Width(), Graphic.Height(), FCopyMode);
  // FSelected still counts the font and brush as selected, so RequiredState would not put their
  // colours back; they are restored here.
  if (Monochrome) {
    SetTextColor(FHandle, OldText);
    SetBkColor(FHandle, OldBackground);
  }
}
