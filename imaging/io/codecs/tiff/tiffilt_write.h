// What the TIFF writer is made of: the page layout chosen from the parameters
// and the bitmap, the image data in strips, JPEG pages and the metadata tags.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "ieabortflag.h"
#include "iepixelhelpers.h"
#include "iequantizer.h"
#include "ioparamsfields.h"
#include "iosettings.h"
#include "tiffwritetags.h"

class TStream;
class TIEBitmap;
class TIOParamsVals;
struct TCodecProgress;

// Offsets and byte counts are 32-bit in the file.
constexpr bool FitsTiffOffset(std::int64_t Value) {
  return Value >= 0 && Value <= std::numeric_limits<std::uint32_t>::max();
}

// How the samples of a page are to be read (tag 262 gives the code).
// Fax pages are white-is-zero: their coders take black as 1 bits.
enum TTiffPhotometricKind : std::uint8_t { tpkGrey, tpkWhiteIsZero, tpkPalette, tpkRGB, tpkYCbCr, tpkCMYK, tpkCIELab };
std::uint16_t TiffPhotometricCode(TTiffPhotometricKind Kind);

// Everything one page needs to be written; the rows and the tags follow it,
// so that what the tags say is what the strips hold.
struct TTiffWriteState {
  std::uint16_t Compression = TiffCompressionNone;
  // Group 3 pages coded in two dimensions (T4Options bit 0).
  bool Group3TwoD = false;
  // Bit order of fax-coded bytes: 1 most significant bit first, 2 least.
  std::int32_t FillOrder = 1;
  TTiffPhotometricKind Kind = tpkRGB;
  std::int32_t BitsPerSample = 8;
  // Samples per pixel, the alpha sample included.
  std::int32_t SamplesPerPixel = 3;
  std::int32_t JpegQuality = 80;
  std::uint8_t JpegColorSpace = JpegColorSpaceYCbCr;
  // TZCompressionStream level.
  std::int32_t DeflateLevel = 2;
  // Grey and palette pages of colour bitmaps: the index of each pixel.
  std::unique_ptr<TIEQuantizer> Quantizer;
  std::vector<TIEColorBGR> Palette;
  TTiffLzwEncoder LzwEncoder = nullptr;
  std::uint16_t Predictor = 1;
  // An alpha sample follows R, G and B (ExtraSamples = unassociated alpha).
  bool Alpha = false;
};

// The bitmap a page is written from (the caller's or a converted copy) and
// the state chosen for it. Bitmap is nil when no copy could be made.
struct TTiffPage {
  std::unique_ptr<TIEBitmap> Copy;
  TIEBitmap* Bitmap = nullptr;
  TTiffWriteState State;
};

// Chooses samples, depth, photometric interpretation and compression for
// Bitmap from Params (whose TIFF fields may be changed to what is written)
// and converts the bitmap where its rows cannot be written as they are.
TTiffPage PrepareTiffPage(TIEBitmap& Bitmap, TIOParamsVals& Params);

// Writes the rows in strips at the stream's position and adds tags 273, 278
// and 279 (and 338 for an alpha sample). Stops when *Progress.Aborting is set.
void WriteTiffImageData(TStream& Stream, TIEBitmap& Bitmap, TTiffTagList& TagList, TTiffWriteState& State,
                        TCodecProgress& Progress);
// Compressions 2 to 4.
bool IsTiffFaxPage(const TTiffWriteState& State);
// Compression 7: the whole bitmap as one JPEG stream in one strip.
void WriteTiffJpegStrip(TStream& Stream, TIEBitmap& Bitmap, TTiffTagList& TagList, TTiffWriteState& State,
                        TCodecProgress& Progress);
// The whole bitmap as a JPEG interchange stream at the stream's position,
// pointed at by tags 513 and 514; the offset of its scan within it, -1 when
// *Progress.Aborting is set.
std::int64_t WriteTiffJpegInterchange(TStream& Stream, TIEBitmap& Bitmap, TTiffTagList& TagList, TTiffWriteState& State,
                                      TCodecProgress& Progress);
// Compression 6: the whole bitmap as a JPEG interchange stream, pointed at by
// tags 513 and 514, its scan data as the one strip.
void WriteTiffOldJpeg(TStream& Stream, TIEBitmap& Bitmap, TTiffTagList& TagList, TTiffWriteState& State,
                      TCodecProgress& Progress);
// PackBits of one row: runs of 4 to 128 equal bytes as (1 - length, byte),
// everything else as literals of at most 128 bytes.
void EncodePackBitsRow(const std::uint8_t* Row, std::int32_t Length, TStream& Stream, TIEAbortFlag& Aborting);

// Metadata tags of a page, each only when Params hold such data: IPTC (33723),
// XMP (700), the imaging annotations (32932) and the embedded ICC profile
// (34675) unless it was applied.
void AddTiffIptcTag(TTiffTagList& TagList, TStream& Stream, TIOParamsVals& Params, TIEAbortFlag& Aborting);
void AddTiffXmpTag(TTiffTagList& TagList, TStream& Stream, const TIOParamsVals& Params, TIEAbortFlag& Aborting);
void AddTiffAnnotationsTag(TTiffTagList& TagList, TStream& Stream, const TIOParamsVals& Params, TIEAbortFlag& Aborting);
void AddTiffIccTag(TTiffTagList& TagList, TStream& Stream, TIOParamsVals& Params, TIEAbortFlag& Aborting);
