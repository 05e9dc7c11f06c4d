// The codecs of the built-in formats in the codec table (codectable.h), which
// the I/O component's wrappers and parameter-only reads reach by file type.
// Each format family joins here when its codec exists; a type without a
// codec makes those wrappers fail with Aborting.
#pragma once

class TStream;
class TIEBitmap;
class TIOParamsVals;
struct TCodecProgress;

// Run by the I/O start-up and shut-down.
void RegisterBuiltinCodecs();
void UnregisterBuiltinCodecs();

// The JPEG reader as every load and parameter read of the I/O component runs
// it: no tables stream, no raw YCbCr, metadata markers kept, CMYK not
// inverted, ICC markers that were applied dropped, the ICC profile gathered,
// every row, and the native pixel format switch of Params.
void ReadJpegAsLoaded(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress,
                      bool ParamsOnly);
