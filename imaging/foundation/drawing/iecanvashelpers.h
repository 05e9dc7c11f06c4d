// Small drawing routines of the image views: one-pixel bevel frames and two
// hint boxes.
#pragma once

#include <cstdint>
#include <string>

#include "graphics.h"
#include "iecanvas.h"

// A one-pixel bevel with a solid copy pen of width 1: TopLeftColor from
// (X1, Y2) up to (X1, Y1) and on to (X2, Y1), then BottomRightColor from
// (X1, Y2) to (X2, Y2) and up to (X2, Y1), each line leaving out its end
// point; so (X1, Y2) takes BottomRightColor and (X2, Y1) stays as it was.
void Draw3DFrame(TCanvas& Canvas, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                 TColor TopLeftColor, TColor BottomRightColor);
// The same lines through the pen of a GDI+ canvas (solid, copy mode).
void Draw3DFrameIE(TIECanvas& Canvas, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                   TColor TopLeftColor, TColor BottomRightColor);

// Writes Text in a bevelled box filled with Brush. The box, w = text width + 12
// by h = text height + 12 pixels in Font, goes at X, Y moved to at least 0 and
// then to at most MaxX - w - 1, MaxY - h - 1; X and Y come back so moved.
// SaveBitmap becomes a 24-bit copy of the w × h pixels at X, Y as they were,
// which drawn back at X, Y removes the box. The canvas keeps Font and Brush.
void DrawTextHintBox(TCanvas& Canvas, std::int32_t& X, std::int32_t& Y, const std::wstring& Text, const TFont& Font,
                     const TBrush& Brush, TBitmap& SaveBitmap, std::int32_t MaxX, std::int32_t MaxY,
                     TColor TopLeftColor, TColor BottomRightColor);
// Writes Text in black 9-point Arial in a translucent yellow box (half
// opaque where GDI+ draws), as wide as the wider of Text and WidthText plus
// 12 pixels, at X, Y moved to at least 0 (they come back so moved), with a
// white and grey bevel. The canvas keeps the font and a clear brush.
void DrawInfoHintBox(TCanvas& Canvas, std::int32_t& X, std::int32_t& Y, const std::wstring& Text,
                     const std::wstring& WidthText);
