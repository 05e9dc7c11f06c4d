// The JPEG path: reading a JPEG data stream into a bitmap and parameters,
// writing one from them, and the stream helpers that format detection and the
// TIFF reader share.
#pragma once

#include <cstdint>

class TStream;
class TIEBitmap;
class TIOParamsVals;
struct TCodecProgress;

// The absolute position of the first start of image followed by a marker
// prefix (FF D8 FF) at one of the next 150 positions, or -1. The position is
// restored.
std::int64_t FindJpegStart(TStream& Stream);

// Reads the JPEG data stream at the stream's position into Bitmap and Params
// (only Params when ParamsOnly). TablesStream, when given and not Stream,
// holds a tables-only stream read first. MaxRows below 0 means the bitmap's
// height. Returns the rows decoded (0 for a parameters-only read and when the
// EXIF thumbnail is returned); failure sets the flag of Progress.Aborting.
std::int32_t ReadJpegStream(TStream& Stream, TStream* TablesStream, TIEBitmap& Bitmap, TIOParamsVals& Params,
                            TCodecProgress& Progress, bool ParamsOnly, bool RawYCbCr, bool ReadMetadataMarkers,
                            bool InvertCMYK, bool DropAppliedIccMarkers, bool GatherIcc, std::int32_t MaxRows,
                            bool NativePixelFormat);
// Encodes Bitmap at the stream's position with the JPEG options of Params and
// writes the markers of its marker list (sorted into save order). Failure
// sets the flag of Progress.Aborting; errors of the library raise
// EIEJpegException.
void WriteJpegStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress);

// Bytes from the position to the end of the JPEG stream there (its end of
// image marker, or the end of data). The position is restored.
std::int32_t GetJpegStreamLength(TStream& Stream);
// Joins the ICC profile chunks of the APP2 markers from the position on and
// loads the profile into Params' input profile. The position is restored.
void GatherJpegIcc(TStream& Stream, TIOParamsVals& Params);
