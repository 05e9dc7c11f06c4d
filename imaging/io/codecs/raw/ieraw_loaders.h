// The decoder that identification chose for a camera raw file, run on the
// context's allocated sensor image.
#pragma once

#include "ieraw.h"

// Fills the sensor image from the file's data with the context's decoder,
// from the stream position that identification left. What a decoder raises
// (a table it lacks or that overflows, a buffer that cannot be had) passes
// to the caller.
void LoadCameraRawSensorData(TCameraRawContext& Context);

// Whether the decoder can decode any file: those of the Canon heap files and
// the Kodak DC40 and DC50 lack their makers' tables and refuse every one, so
// that a read stops before anything is allocated for them.
bool CameraRawLoaderDecodes(TCameraRawLoader Loader);
