// Whole-image statistics of any pixel format: the mean colour and the grey histogram.
#pragma once

#include <array>
#include <cstdint>

#include "iebitmap.h"

// The mean colour, each channel 0 .. 255: per row the channel sums divided by
// the width are added up, and the totals divided by the height. A bitmap
// whose rows cannot be read, or that has no pixels, answers grey 128.
void ImageMeanColor(TIEBitmap& Bitmap, std::int32_t& R, std::int32_t& G, std::int32_t& B);

// Pixels counted by grey level; an ie1g image counts clear bits in bin 0 and
// set bits in bin 1.
std::array<std::int64_t, 256> GreyHistogram(TIEBitmap& Bitmap);
