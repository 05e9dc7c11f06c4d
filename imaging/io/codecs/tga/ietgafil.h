// TGA codec.
#pragma once

#include <memory>

class TStream;
class TIEBitmap;
class TIEMask;
class TIOParamsVals;
struct TCodecProgress;

// Whether the 18-byte header at the position is a plausible Targa header:
// image type 1, 2, 3, 9, 10 or 11, depth 1, 4, 8, 16, 24 or 32, colour map
// type 0 or 1, and a size. The position is restored.
bool IsTgaStream(TStream& Stream);

// Reads the Targa image that starts at the stream's position (its footer and
// extension area at the stream's end) into Bitmap, ie1g for 1-bit files and
// ie24RGB for all others, and into the Tga fields and geometry of Params.
// Unless IgnoreAlpha, the alpha of 32-bit pixels or of a 32-bit colour map
// comes back in Mask (created when nil; freed and nil when every value is 0).
// ParamsOnly fills Params alone. A header, colour map or size the reader does
// not take, or pixel data that ends before the image, sets the flag of
// Progress.Aborting.
void ReadTgaStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress, bool ParamsOnly,
                   std::unique_ptr<TIEMask>& Mask, bool IgnoreAlpha);

// Writes an ie24RGB or ie1g Bitmap (any other format is skipped without a
// word) as a Targa 2.0 file at the stream's position: 1, 4 or 8 bits by
// BitsPerSample when SamplesPerPixel is 1, else 24 bits, or 32 bits with
// AlphaMask's values as alpha when a mask is given that is not solid; run-
// length coded by TgaCompressed (which the writer clears for 1, 4 and 32
// bits). A short write sets the flag of Progress.Aborting.
void WriteTgaStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress,
                    const TIEMask* AlphaMask);
