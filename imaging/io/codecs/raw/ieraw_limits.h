// The limits gate of camera raw reading: what identification found is held
// against the library's limits and against the data the file holds, before
// anything is allocated for it.
#pragma once

#include <cstdint>

#include "ieraw.h"

// Whether the picture and the stored sensor sizes are within the library's
// limits, and the picture at least 3 pixels each way: development drops a
// pixel at each edge, so that a smaller one would leave nothing.
bool CameraRawSizesAllowed(const TCameraRawContext& Context);

// Whether the sensor image that AllocateImage makes for the context's size
// and Shrink, and beside it the developed picture (OutputBitCount bits a
// pixel, rows aligned to OutputRowAlignment bits, each pixel repeated by the
// magnifications), may be allocated; whether the picture lies within what
// the decoder's rows can reach; and whether the data from where the decoder
// starts can fill what the decoder reads for the picture: a file cannot ask
// for more than its data, coded at their densest, could hold.
bool CameraRawImageAllowed(const TCameraRawContext& Context, std::int32_t OutputBitCount,
                           std::int32_t OutputRowAlignment);
