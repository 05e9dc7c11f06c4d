// The part of a bitmap that its alpha channel does not hide completely.
#pragma once

#include "iebitmap.h"
#include "types.h"

// Rect receives the inclusive bounds of the pixels whose alpha is not 0: the
// first and last such column (Left, Right) and row (Top, Bottom). Without an
// alpha channel that is the whole bitmap (0, 0, width - 1, height - 1); a
// fully transparent bitmap gives the inverted (width, height, -1, -1).
void GetOpaqueBounds(TIEBitmap& Bitmap, TRect& Rect);
