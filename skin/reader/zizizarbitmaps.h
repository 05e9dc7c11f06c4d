// Cutting frames out of skin bitmaps and turning them by quarter turns. The
// results are 24-bit bitmaps of the same colours.
#pragma once

#include <cstdint>

class TBitmap;

// Target becomes frame Index (from 1) of Count frames laid side by side in
// Source: (W div Count) x H, from the columns (W div Count) x (Index - 1) on.
// The columns left over at the right are in no frame. With Count below 1 the
// frame is empty.
void ExtractFrame(TBitmap& Source, TBitmap& Target, std::int32_t Count, std::int32_t Index);
// The pixel at (x, y) of a W x H bitmap moves to (y, W - 1 - x).
void RotateCounterClockwise(TBitmap& Bitmap);
// The pixel at (x, y) moves to (W - 1 - x, H - 1 - y).
void Rotate180(TBitmap& Bitmap);
// The pixel at (x, y) moves to (H - 1 - y, x).
void RotateClockwise(TBitmap& Bitmap);
