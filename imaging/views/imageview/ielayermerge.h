// Merging one layer over another at full resolution: position, opacity,
// alpha, blend operation and an optional mask layer, into a 24-bit bitmap
// (over an ieCMYK layer, an ieCMYK one that keeps its ink where nothing
// covers it) whose alpha channel is dropped when the result is fully opaque.
#pragma once

#include "color.h"
#include "iebitmap.h"
#include "ieresamplefilter.h"

class TIELayer;

// True when the merge of Upper over Lower covers exactly Lower's bitmap, in
// the merge's pixel format, at its displayed size: MergeLayerPair may then write the result over it.
bool MergeFitsLowerBitmap(const TIELayer& Lower, const TIELayer& Upper, bool UseMinPosition);

// A layer whose bitmap differs from its displayed size is resampled in place
// to that size with Filter first, and keeps it. UseMinPosition: the result
// starts at the smaller of the two positions, else at 0. Target may be the
// lower layer's bitmap.
void MergeLayerPair(TIELayer& Lower, TIELayer& Upper, TIELayer* Mask, bool UseMinPosition, TColor Background,
                    TResampleFilter Filter, TIEBitmap& Target);
