// Small pictures and lines of skinned controls and frames: arrow glyphs,
// rectangles in a colour, the menu separator and window borders.
#pragma once

#include <windows.h>

#include <cstdint>

#include "color.h"
#include "types.h"

class TCanvas;

// A small filled triangle pointing down, up, left or right from its corner
// (X, Y): black when Enabled, else grey over a white copy one pixel lower and
// to the right, as disabled glyphs look engraved.
void DrawArrowDown(TCanvas& Canvas, std::int32_t X, std::int32_t Y, bool Enabled);
void DrawArrowUp(TCanvas& Canvas, std::int32_t X, std::int32_t Y, bool Enabled);
void DrawArrowLeft(TCanvas& Canvas, std::int32_t X, std::int32_t Y, bool Enabled);
void DrawArrowRight(TCanvas& Canvas, std::int32_t X, std::int32_t Y, bool Enabled);

// The brush takes Color, then frames or fills Rect.
void FrameRectColor(TCanvas& Canvas, const TRect& Rect, TColor Color);
void FillRectColor(TCanvas& Canvas, const TRect& Rect, TColor Color);
// The drop button of a combo box over Button: filled with Face, a line in
// Line along its left edge reaching one pixel beyond its top and bottom, and
// the down arrow in its middle, measured from the top of the drawing.
void DrawComboDropButton(TCanvas& Canvas, const TRect& Button, TColor Face, TColor Line, bool Enabled);
// One line two pixels below Rect's top, clear of the gutter of Gutter pixels
// at the menu's reading start (the left when LeftToRight).
void DrawMenuSeparatorLine(TCanvas& Canvas, const TRect& Rect, TColor Color, bool LeftToRight, std::int32_t Gutter);
// Frames the whole window, non-client area included, in OuterColor, and when
// Double the rectangle one pixel inside it in InnerColor.
void DrawWindowBorder(HWND Window, TColor OuterColor, TColor InnerColor, bool Double);
