// TGA codec.
#pragma once

class TStream;

// Whether the 18-byte header at the position is a plausible Targa header:
// image type 1, 2, 3, 9, 10 or 11, depth 1, 4, 8, 16, 24 or 32, colour map
// type 0 or 1, and a size. The position is restored.
bool IsTgaStream(TStream& Stream);
