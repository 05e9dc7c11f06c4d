// The JPEG path.
#pragma once

#include <cstdint>

class TStream;

// The absolute position of the first start of image followed by a marker
// prefix (FF D8 FF) at one of the next 150 positions, or -1. The position is
// restored.
std::int64_t FindJpegStart(TStream& Stream);
