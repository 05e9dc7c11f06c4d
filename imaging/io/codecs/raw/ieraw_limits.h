// The limits gate of camera raw reading: what identification found is held
// against the library's limits and against the data the file holds, before
// anything is allocated for it.
#pragma once

#include "ieraw.h"

// Whether the picture and the stored sensor sizes are within the library's
// limits, and the picture at least 3 pixels each way: development drops a
// pixel at each edge, so that a smaller one would leave nothing.
bool CameraRawSizesAllowed(const TCameraRawContext& Context);

// Whether the sensor image that AllocateImage makes for the context's size
// and Shrink may be allocated, and whether the data from where the decoder starts can fill
// the decoder's layout: a file cannot ask for more than its data, coded at
// their densest, could hold.
bool CameraRawImageAllowed(const TCameraRawContext& Context);
