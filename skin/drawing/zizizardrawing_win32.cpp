/*
 * Draws with the canvas's own pen and brush, which are recoloured and not restored, so callers
 * must set their colours again afterwards. The arrow functions differ only in the corner points
 * they give DrawGlyph, which fills them through FillTriangle. DrawWindowBorder uses no canvas: it
 * takes the window's device context and makes a brush for each frame.
 */
#include <array>

#include "graphics.h"
#include "zizizardrawing.h"

namespace {

constexpr TColor DisabledGlyphColor = 0x808080;

using TTriangle = std::array<TPoint, 3>;

void FillTriangle(TCanvas& Canvas, const TTriangle& Corners, TColor Color) {
  // Polygon outlines with the pen and fills with the brush, so both need the colour.
  Canvas.Pen().SetColor(Color);
  Canvas.Brush().SetColor(Color);
  Canvas.Polygon(Corners);
}

// The glyph, and its white shadow when it is disabled.
void DrawGlyph(TCanvas& Canvas, const TTriangle& Glyph, const TTriangle& Shadow, bool Enabled) {
  if (Enabled) {
    FillTriangle(Canvas, Glyph, clBlack);
    return;
  }
  // The shadow goes first, so that the grey glyph covers it where they overlap and only a white
  // edge remains.
  FillTriangle(Canvas, Shadow, clWhite);
  FillTriangle(Canvas, Glyph, DisabledGlyphColor);
}

void FrameWithBrush(HDC DC, const RECT& Rect, TColor Color) {
  const HBRUSH Brush = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(Color)));
  FrameRect(DC, &Rect, Brush);
  DeleteObject(Brush);
}

}  // namespace

// (X, Y) is the left end of the top edge: from (10, 5) the corners are (10, 5), (16, 5) and (13,
// 8).
void DrawArrowDown(TCanvas& Canvas, std::int32_t X, std::int32_t Y, bool Enabled) {
  DrawGlyph(Canvas, {{{X, Y}, {X + 6, Y}, {X + 3, Y + 3}}}, {{{X + 1, Y + 1}, {X + 7, Y + 1}, {X + 4, Y + 4}}},
            Enabled);
}

// Here (X, Y) is the tip, so the glyph reaches three pixels to either side of X.
void DrawArrowUp(TCanvas& Canvas, std::int32_t X, std::int32_t Y, bool Enabled) {
  DrawGlyph(Canvas, {{{X, Y}, {X - 3, Y + 3}, {X + 3, Y + 3}}}, {{{X + 1, Y + 1}, {X - 2, Y + 4}, {X + 4, Y + 4}}},
            Enabled);
}

// (X, Y) is the tip again, with the glyph reaching from Y - 3 to Y + 3.
void DrawArrowLeft(TCanvas& Canvas, std::int32_t X, std::int32_t Y, bool Enabled) {
  DrawGlyph(Canvas, {{{X, Y}, {X + 3, Y + 3}, {X + 3, Y - 3}}}, {{{X + 1, Y + 1}, {X + 4, Y + 4}, {X + 4, Y - 2}}},
            Enabled);
}

// (X, Y) is the upper end of the upright edge, and the tip lies at (X + 3, Y + 3).
void DrawArrowRight(TCanvas& Canvas, std::int32_t X, std::int32_t Y, bool Enabled) {
  DrawGlyph(Canvas, {{{X, Y}, {X, Y + 6}, {X + 3, Y + 3}}}, {{{X + 1, Y + 1}, {X + 1, Y + 7}, {X + 4, Y + 4}}},
            Enabled);
}

void FrameRectColor(TCanvas& Canvas, const TRect& Rect, TColor Color) {
  Canvas.Brush().SetColor(Color);
  Canvas.FrameRect(Rect);
}

void FillRectColor(TCanvas& Canvas, const TRect& Rect, TColor Color) {
  Canvas.Brush().SetColor(Color);
  Canvas.FillRect(Rect);
}

void DrawComboDropButton(TCanvas& Canvas, const TRect& Button, TColor Face, TColor Line, bool Enabled) {
  FillRectColor(Canvas, Button, Face);
  Canvas.Pen().SetColor(Line);
  Canvas.MoveTo(Button.Left, Button.Top - 1);
  // LineTo leaves out its end point: for a button from 2 to 18 the line covers rows 1 to 18, while
  // the fill covers 2 to 17.
  Canvas.LineTo(Button.Left, Button.Bottom + 1);
  // Taking off 3, half the glyph's width, centres it: between 100 and 117 it starts at 105 and its
  // tip is at 108.
  DrawArrowDown(Canvas, Button.Left + (Button.Right - Button.Left) / 2 - 3, (Button.Bottom - Button.Top) / 2, Enabled);
}

void DrawMenuSeparatorLine(TCanvas& Canvas, const TRect& Rect, TColor Color, bool LeftToRight, std::int32_t Gutter) {
  Canvas.Pen().SetColor(Color);
  const std::int32_t Y = Rect.Top + 2;
  // With Rect from 0 to 200 and a gutter of 24, the line runs from 28 to 198 left to right, and
  // from 2 to 172 otherwise.
  Canvas.MoveTo(LeftToRight ? Rect.Left + Gutter + 4 : Rect.Left + 2, Y);
  Canvas.LineTo(LeftToRight ? Rect.Right - 2 : Rect.Right - Gutter - 4, Y);
}

void DrawWindowBorder(HWND Window, TColor OuterColor, TColor InnerColor, bool Double) {
  RECT Bounds;
  if (!GetWindowRect(Window, &Bounds)) return;
  const HDC DC = GetWindowDC(Window);
  if (DC == nullptr) return;
  // A window device context has its origin at the window's corner, so the screen rectangle is
  // reduced to its size.
  RECT Whole{0, 0, Bounds.right - Bounds.left, Bounds.bottom - Bounds.top};
  FrameWithBrush(DC, Whole, OuterColor);
  if (Double) {
    InflateRect(&Whole, -1, -1);
    FrameWithBrush(DC, Whole, InnerColor);
  }
  ReleaseDC(Window, DC);
}
