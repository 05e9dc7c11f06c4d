// Raw pixel copies between framework bitmaps and the expansion of a 1-bit
// framework bitmap to 24 bits (Windows only).
#pragma once

#include <memory>

#include "iebilevel.h"

class TBitmap;

// Dest becomes a 24-bit bitmap of Source's size with Source's set bits white
// and clear bits black, reporting progress after each row.
void ConvertTBitmap1To24(TBitmap& Source, TBitmap& Dest, const TIEProgressRecord& Progress = {});
// Dest takes Source's size and pixel format, and its pixel memory in one block.
// An empty Source makes Dest 1 × 1 in Source's format.
void CopyTBitmap(TBitmap& Source, TBitmap& Dest);
std::unique_ptr<TBitmap> CloneTBitmap(TBitmap& Source);
