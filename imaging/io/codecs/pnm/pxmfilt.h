// PNM codec (PBM, PGM and PPM).
#pragma once

#include <string>

class TIEBitmap;
class TIEByteReader;
class TIOParamsVals;
class TStream;
struct TCodecProgress;

// The next header token: a run of letters and digits, or "#" followed by the
// trimmed text of a comment (which runs to the end of the line); empty at the
// end of the window. Other bytes separate tokens; the one after a token is
// consumed. Texts longer than 4096 characters are cut there.
std::string ReadPxmToken(TIEByteReader& Header);
// Whether the first token other than comments is "P1" to "P6" and the width
// and height tokens after it are positive integers, within 501 tokens.
// The position is restored.
bool IsPxmStream(TStream& Stream);

// Reads a PBM, PGM or PPM, plain or binary, at the stream's position: ie1g
// for bitmaps, ie24RGB for the rest (samples scaled by the maximum value,
// except binary pixmaps), ieRGB48 for a 16-bit binary pixmap with
// Params.NativePixelFormat. Header comments go into PxmComments. A header
// without a positive size, a size beyond the limits, an unknown magic or a
// maximum value outside 1 .. 65535 sets Aborting; data that ends early
// leaves the rest of the image as allocated.
void ReadPxmStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress,
                   bool ParamsOnly);
// Writes a binary form: P4 for ie1g or 1-bit parameters, P5 for 8-bit grey
// parameters, P6 of 16 bits a sample for an ieRGB48 image or 16-bit colour
// parameters, else P6 of 8 bits. PxmComments become comment lines.
void WritePxmStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress);
