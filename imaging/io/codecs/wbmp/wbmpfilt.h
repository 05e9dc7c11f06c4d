// Wireless bitmap (WBMP type 0) codec.
#pragma once

#include <cstdint>

class TIEBitmap;
class TIEByteReader;
class TIOParamsVals;
class TStream;
struct TCodecProgress;

// A multi-byte integer: up to 4 bytes, 7 bits each, most significant group
// first, bit 7 set on every byte but the last. Bytes past the window read as 0.
std::uint32_t ReadWbmpMultiByteInt(TIEByteReader& Reader);
// Reads the image at the stream's position into an ie1g Bitmap (1 = white
// in both). A type or fixed header other than 0, an empty size or one beyond
// the limits sets Aborting; data that ends early leaves the rest as allocated.
void ReadWbmpStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress,
                    bool ParamsOnly);
// Writes Bitmap (converted to 1 bit when it is not) as a type 0 WBMP. A side
// above 255 pixels is cut to 255, the other side in proportion, the top-left
// part kept.
void WriteWbmpStream(TStream& Stream, TIEBitmap& Bitmap, TCodecProgress& Progress);
