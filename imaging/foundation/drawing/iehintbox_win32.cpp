/*
 * Draws small bevelled text boxes on a canvas, sized from the measured text plus a margin. One
 * variant keeps the box inside given limits and first saves the pixels beneath it; the other
 * paints a half-transparent box through TIECanvas. Both write the adjusted position back through X
 * and Y.
 */
#include <algorithm>

#include "iecanvashelpers.h"

namespace {

// The box's text sits 9 pixels in from X, Y; its fill and bevel start 6 in.
constexpr std::int32_t BoxInset = 6;
constexpr std::int32_t TextInset = 9;
// The 9 pixels before the text plus 3 after it: a text 50 wide gives W = 62 and ends at X + 59.
constexpr std::int32_t BoxMargin = 12;

}  // namespace

void DrawTextHintBox(TCanvas& Canvas, std::int32_t& X, std::int32_t& Y, const std::wstring& Text, const TFont& Font,
                     const TBrush& Brush, TBitmap& SaveBitmap, std::int32_t MaxX, std::int32_t MaxY,
                     TColor TopLeftColor, TColor BottomRightColor) {
  Canvas.Font().Assign(&Font);
  Canvas.Brush().Assign(&Brush);
  const std::int32_t W = Canvas.TextWidth(Text) + BoxMargin;
  const std::int32_t H = Canvas.TextHeight(Text) + BoxMargin;
  // With MaxX = 200 and W = 62, an X of 180 becomes 137. The upper limit is applied last, so it
  // wins over zero.
  X = std::min(std::max(X, 0), MaxX - W - 1);
  Y = std::min(std::max(Y, 0), MaxY - H - 1);
  SaveBitmap.SetPixelFormat(pf24bit);
  SaveBitmap.SetSize(W, H);
  SaveBitmap.Canvas().SetCopyMode(cmSrcCopy);
  // Must precede the drawing, so that SaveBitmap holds the untouched background.
  SaveBitmap.Canvas().CopyRect(TRect{0, 0, W, H}, Canvas, TRect{X, Y, X + W, Y + H});
  Canvas.FillRect(TRect{X + BoxInset, Y + BoxInset, X + W, Y + H});
  Draw3DFrame(Canvas, X + BoxInset, Y + BoxInset, X + W - 1, Y + H - 1, TopLeftColor, BottomRightColor);
  Canvas.TextOut(X + TextInset, Y + TextInset, Text);
}

void DrawInfoHintBox(TCanvas& Canvas, std::int32_t& X, std::int32_t& Y, const std::wstring& Text,
                     const std::wstring& WidthText) {
  TIECanvas Box(Canvas, true, true);
  TFont& Font = Box.GetFont();
  Font.SetName(L"Arial");
  Font.SetSize(9);
  Font.SetColor(clBlack);
  TIEBrush& Brush = Box.Brush();
  Brush.SetColor(static_cast<TColor>(RGB(255, 255, 96)));
  Brush.SetStyle(bsSolid);
  Brush.SetAlpha(128);
  // WidthText sets a minimum width, so the box can keep its size while a shorter Text changes.
  const std::int32_t W = std::max(Box.TextWidth(Text), Box.TextWidth(WidthText)) + BoxMargin;
  const std::int32_t H = Box.TextHeight(Text) + BoxMargin;
  X = std::max(X, 0);
  Y = std::max(Y, 0);
  Box.FillRect(TRect{X + BoxInset, Y + BoxInset, X + W, Y + H});
  Draw3DFrameIE(Box, X + BoxInset, Y + BoxInset, X + W - 1, Y + H - 1, static_cast<TColor>(RGB(255, 255, 255)),
                static_cast<TColor>(RGB(128, 128, 128)));
  // Keeps the text output from filling its background over the box.
  Brush.SetStyle(bsClear);
  Box.TextOut(X + TextInset, Y + TextInset, Text);
}
