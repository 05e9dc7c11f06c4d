// The decoder that identification chose for a camera raw file, run on the
// context's allocated sensor image.
#pragma once

#include "ieraw.h"

// Fills the sensor image from the file's data with the context's decoder,
// from the stream position that identification left. What a decoder raises
// (a table it lacks or that overflows, a buffer that cannot be had) passes
// to the caller.
void LoadCameraRawSensorData(TCameraRawContext& Context);
