// Pixel-for-pixel equality of two bitmaps.
#pragma once

class TIEBitmap;

// False when widths, heights or the presence of an alpha channel differ; else
// whether every row (over the row length) and every alpha row are equal.
bool SameIEBitmaps(TIEBitmap& A, TIEBitmap& B);
