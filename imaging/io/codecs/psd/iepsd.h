// PSD codec.
#pragma once

class TStream;

// Whether the 26-byte header at the position is a PSD header: "8BPS",
// version 1, 1 to 24 channels, depth 1 to 16, colour mode below 10.
// The position is restored.
bool IsPsdStream(TStream& Stream);
