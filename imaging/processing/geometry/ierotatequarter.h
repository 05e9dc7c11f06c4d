// Exact quarter and half turns of a bitmap into a new one, for every pixel
// format.
#pragma once

#include "iebitmap.h"

// Target is allocated at the swapped size in Source's format (in memory or a
// temporary file, as its size decides) and takes Source's palette; packed
// 1-bit rows and whole-byte pixels are moved exactly. Neither alpha channel is
// touched. With W, H the source size: clockwise, target (x, y) = source
// (y, H - 1 - x); counter-clockwise, target (x, y) = source (W - 1 - y, x).
// Raises EOutOfMemory when Target cannot be allocated; an empty Source leaves
// Target alone.
void RotateQuarterCW(TIEBitmap& Source, TIEBitmap& Target);
void RotateQuarterCCW(TIEBitmap& Source, TIEBitmap& Target);
// Target is allocated at Source's size and format and takes its palette;
// target (x, y) = source (W - 1 - x, H - 1 - y), bits and whole-byte pixels
// alike. Neither alpha channel is touched. Raises EOutOfMemory when Target
// cannot be allocated; an empty Source leaves Target alone.
void RotateHalf(TIEBitmap& Source, TIEBitmap& Target);
