// Signature tests of the view's layers stream and layers-and-objects stream.
#pragma once

class TStream;

// "IMAGINGLAYERS" and a version above 0 in the 25-byte header.
// The position is restored.
bool IsLayersStream(TStream& Stream);
// A 32-bit offset of the objects part within the stream, then a layers
// stream, and an objects stream at that offset. The position is restored.
bool IsLayersAndObjectsStream(TStream& Stream);
