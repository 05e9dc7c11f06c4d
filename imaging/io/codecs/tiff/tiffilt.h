// TIFF codec.
#pragma once

#include <cstdint>
#include <memory>

class TStream;
class TIEBitmap;
class TIEMask;
class TIOParamsVals;
struct TCodecProgress;

// Whether the stream holds a TIFF header ("II", or "MM" not followed by the
// byte 0xBA) whose first IFD lies within the stream, loads (offsets counted
// from the start of the stream) and holds the image width and length tags.
// The position is restored.
bool IsTiffStream(TStream& Stream);
// Whether the TIFF at the position is a camera raw file in TIFF clothing: a
// DNG version tag, a CFA or linear-raw photometric interpretation, or sub-IFDs
// and a TIFF/EP standard id beside a first IFD under 200 x 200 pixels (a
// preview). The position is restored.
bool IsCameraRawTiffStream(TStream& Stream);

// How ReadTiffStream reads; every switch is off unless a caller names it.
struct TTiffReadOptions {
  // Only the parameters are filled; no pixel is decoded.
  bool ParamsOnly = false;
  // Offsets count from the stream's position at entry (a TIFF inside another
  // file), else from 0.
  bool OffsetsFromStart = false;
  // A page with alpha leaves Mask alone.
  bool IgnoreAlpha = false;
  // Pages over 400 pixels a side are refused, the bitmap is cleared first,
  // and a page without size (an EXIF block's first IFD) is no failure.
  bool ThumbnailMode = false;
};

// Reads page TiffImageIndex of Params (its sub-IFD TiffSubIndex when that is
// not negative) into Bitmap and Params; IfdCount receives the number of IFDs
// of the chain. Without Params only the chain is counted; without Bitmap
// nothing is decoded. A page with alpha gets Mask (created when nil). Failure
// sets the flag of Progress.Aborting.
void ReadTiffStream(TIEBitmap* Bitmap, TStream& Stream, std::int32_t& IfdCount, TIOParamsVals* Params,
                    TCodecProgress& Progress, std::unique_ptr<TIEMask>& Mask, const TTiffReadOptions& Options);
// The number of IFDs of the TIFF at the position.
std::int32_t GetTiffImageCount(TStream& Stream);

// Writes Bitmap (nil: the tags only) as one page: a new little-endian TIFF at
// the position, or, with Append, a page added to the little-endian TIFF that
// starts at the position, at index TiffImageIndex of Params (or the end).
// Returns the number of pages after the write; failure sets the flag of
// Progress.Aborting.
std::int32_t WriteTiffStream(TStream& Stream, bool Append, TIEBitmap* Bitmap, TIOParamsVals& Params,
                             TCodecProgress& Progress);
// Adds Thumbnail as the second page of the little-endian TIFF that starts at
// the position (an EXIF block's): a JPEG interchange stream (quality 80,
// YCbCr) with the directory that EXIF allows such a thumbnail, compression
// 6, the library's default resolution and tags 513 and 514. Returns the number of pages
// after the write; failure sets the flag of Progress.Aborting.
std::int32_t AppendExifThumbnailPage(TStream& Stream, TIEBitmap& Thumbnail, TCodecProgress& Progress);
