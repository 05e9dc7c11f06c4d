// The camera table of camera raw identification and the tests it runs.
#pragma once

#include "ieraw.h"

// Adjusts the context for the camera named by Make and Model (geometry,
// colour filter pattern, levels, multipliers and the decoder); false for a
// Kodak compression that no decoder reads.
bool ApplyCameraTable(TCameraRawContext& Context);

// Whether a Nikon file holds compressed data.
bool nikon_compression_test(TCameraRawContext& Context);
// Whether a 4771840-byte dump is an E990 (else an E995), by its histogram.
bool nikon_e990_test(TCameraRawContext& Context);
// Whether a 2940928-byte dump is an E2100 (else an E2500).
bool nikon_e2100_test(TCameraRawContext& Context);
// Whether a 5869568-byte dump is a DiMAGE Z2 (else a Nikon E4300).
bool nikon_z2_test(TCameraRawContext& Context);
