// PNG codec.
#pragma once

class TStream;

// Whether the stream starts with the first four bytes of the PNG signature.
// The position is restored.
bool IsPngStream(TStream& Stream);
