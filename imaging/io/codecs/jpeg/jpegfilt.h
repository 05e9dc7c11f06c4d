// The JPEG path: reading a JPEG data stream into a bitmap and parameters,
// writing one from them, and the stream helpers that format detection and the
// TIFF reader share.
#pragma once

#include <cstdint>

class TStream;
class TIEBitmap;
class TIOParamsVals;
struct TCodecProgress;

// Every marker starts with this byte.
constexpr std::uint8_t JpegMarkerPrefix = 0xFF;

// Markers without a length field, which the JPEG library passes over: the
// temporary marker and the restart markers.
constexpr bool JpegMarkerStandsAlone(std::uint8_t Marker) {
  return Marker == 0x01 || (Marker >= 0xD0 && Marker <= 0xD7);
}

// The segments the library reads or passes over by their length around a
// frame's scans: tables, restart interval, application data, comments and
// the line count.
constexpr bool JpegSegmentPassed(std::uint8_t Marker) {
  return Marker == 0xC4 || Marker == 0xCC || Marker == 0xDB || Marker == 0xDC || Marker == 0xDD ||
         (Marker >= 0xE0 && Marker <= 0xEF) || Marker == 0xFE;
}

// The absolute position of the first start of image followed by a marker
// prefix (FF D8 FF) at one of the next 150 positions, or -1. The position is
// restored.
std::int64_t FindJpegStart(TStream& Stream);

// How ReadJpegStream reads; every switch is off unless a caller names it.
struct TJpegReadOptions {
  // Only Params is filled; no pixel is decoded.
  bool ParamsOnly = false;
  // Rows of Y, Cb, Cr samples as stored, without colour conversion.
  bool RawYCbCr = false;
  // IPTC, EXIF and XMP are parsed from the kept markers into Params.
  bool ReadMetadataMarkers = false;
  // CMYK samples are inverted before their conversion.
  bool InvertCMYK = false;
  // Once the embedded profile has been applied to the rows, its APP2 markers
  // go, so that a save does not apply it twice.
  bool DropAppliedIccMarkers = false;
  // The profile of the APP2 markers is loaded into Params' input profile first.
  bool GatherIcc = false;
  // Rows to decode; below 0 the bitmap's height.
  std::int32_t MaxRows = -1;
  // Grey and CMYK files keep their pixel format instead of becoming ie24RGB.
  bool NativePixelFormat = false;
};

// Reads the JPEG data stream at the stream's position into Bitmap and Params.
// TablesStream, when given and not Stream, holds a tables-only stream read
// first. Returns the rows decoded (0 for a parameters-only read and when the
// EXIF thumbnail is returned); failure sets the flag of Progress.Aborting.
std::int32_t ReadJpegStream(TStream& Stream, TStream* TablesStream, TIEBitmap& Bitmap, TIOParamsVals& Params,
                            TCodecProgress& Progress, const TJpegReadOptions& Options);
// Encodes Bitmap at the stream's position with the JPEG options of Params and
// writes the markers of its marker list (sorted into save order). Failure
// sets the flag of Progress.Aborting; errors of the library raise
// EIEJpegException.
void WriteJpegStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress);

// Whether WriteJpegStream codes an ieCMYK bitmap's own ink for JpegColorSpace
// (CMYK or YCCK), rather than colours converted to B,G,R and separated
// again, which would change every ink value of a print-ready picture.
bool JpegCodesInkOf(const TIEBitmap& Bitmap, std::uint8_t JpegColorSpace);

// What the decoder's warnings (Params' JpegWarningTotal and JpegWarningCode,
// the last one's code, and JpegDataEnded) say of the picture: its data ended
// early (the file is cut short; the rows past the end are filled from
// nothing), its data was corrupt (rows decoded wrongly or lost; the image
// data may also end at a marker inside the file), or neither: an unknown JFIF revision or a bad profile
// leaves every pixel right. Stray bytes before a marker are corrupt data only
// after another warning: a bad code makes the decoder skip the rest of the
// image data as such bytes, while stray bytes alone, which some cameras
// write, lose nothing.
enum TJpegWarningDamage : std::uint8_t { jwdNone, jwdDataEndsEarly, jwdCorruptData };
TJpegWarningDamage JpegWarningDamage(std::int32_t Total, std::int32_t Code, bool DataEnded);

// Bytes from the position to the end of the JPEG stream there (its end of
// image marker, or the end of data). The position is restored.
std::int32_t GetJpegStreamLength(TStream& Stream);
// Joins the ICC profile chunks of the APP2 markers from the position on and
// loads the profile into Params' input profile. The position is restored.
void GatherJpegIcc(TStream& Stream, TIOParamsVals& Params);
