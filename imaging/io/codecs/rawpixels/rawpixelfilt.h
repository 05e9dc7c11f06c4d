// Headerless raw pixels: rows of samples with no header of their own, read
// into a bitmap that the caller has already given its width, height and
// pixel format.
#pragma once

class TStream;
class TIEBitmap;
class TIOParamsVals;
struct TCodecProgress;

// Fills Bitmap from the stream's position after skipping RawPixelHeaderSize
// bytes, top row first. Each stored row is padded to RawPixelRowAlign bits.
// ie1g, ie8p, ie8g, ieGray16 and ie32f are read as interleaved rows; ie24RGB,
// ieCMYK and ieRGB48 with RawPixelPlanar 0 as interleaved rows and with 1 as
// one plane of rows per channel (any other value reads nothing). 24-bit and
// 48-bit samples are stored red first unless RawPixelBgr; samples keep their
// stored byte order. Other formats read nothing. Progress goes by rows, or by planes; a stream that
// ends early leaves the rest of the bitmap as it was, and nothing fails.
void ReadRawPixelStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress);
