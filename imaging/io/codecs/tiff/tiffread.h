// What the TIFF reader gathers about one page and hands to the decoding of
// its strips, tiles and JPEG data.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "iebits.h"
#include "iepixelhelpers.h"
#include "iosettings.h"
#include "tiffifd.h"

class TIEBitmap;
class TIEMask;
class TIOParamsVals;
struct TCodecProgress;

// Planar pages with more sample planes than this are refused.
constexpr std::int32_t TiffMaxSamplePlanes = 10;
// Thumbnails are pages of at most this many pixels a side.
constexpr std::int32_t TiffThumbnailMaxSide = 400;

// T4Options bit 0: Group 3 rows may be coded in two dimensions. Bit 2 on a
// Group 4 page: its rows carry Group 3 EOL codes and fill bits.
constexpr std::int32_t TiffT4TwoDimensional = 1;
constexpr std::int32_t TiffT4FillBits = 4;

// The read state of one page; value-initialised at the start of every read.
struct TTIFFVars {
  std::int32_t ImageWidth = 0;
  std::int32_t ImageLength = 0;
  std::int32_t SamplesPerPixel = 1;
  std::int32_t BitsPerSample = 1;
  std::int32_t RowsPerStrip = 0;
  std::int32_t TileWidth = -1;
  std::int32_t TileLength = -1;
  std::int32_t Photometric = TiffPhotometricRGB;
  std::int32_t PlanarConfiguration = 1;
  std::int32_t Orientation = IEOrientationTopLeft;
  std::int32_t Compression = TiffCompressionNone;
  std::vector<std::int32_t> StripOffsets;
  std::vector<std::int32_t> StripByteCounts;
  std::vector<std::int32_t> TileOffsets;
  std::vector<std::int32_t> TileByteCounts;
  // The ColorMap palette, as B, G, R entries.
  std::vector<TIEColorBGR> Palette;
  std::int32_t Predictor = 1;
  std::int32_t ResolutionUnit = 2;
  double XResolution = 0;
  double YResolution = 0;
  std::int32_t T4Options = 0;
  std::int32_t T6Options = 0;
  std::int32_t FillOrder = 1;
  double XPosition = 0;
  double YPosition = 0;
  std::int32_t JPEGProc = 0;
  std::int32_t JPEGInterchangeFormat = 0;
  std::int32_t JPEGInterchangeFormatLength = 0;
  // The first ExtraSamples value, their count (at most 10) and values.
  std::int32_t ExtraSample = 0;
  std::int32_t ExtraSamplesCount = 0;
  std::array<std::int32_t, TiffMaxSamplePlanes> ExtraSamples{};
  std::array<std::int32_t, 2> YCbCrSubSampling{2, 2};
  // Tag 347: quantization and Huffman tables shared by the JPEG strips.
  std::vector<std::uint8_t> JPEGTables;
  TTiffLzwDecoder LzwDecoder = nullptr;
  bool IgnoreAlpha = false;
  // Decoding for a thumbnail: a page over TiffThumbnailMaxSide pixels a side
  // is refused, also when only its JPEG data declares that size.
  bool ThumbnailMode = false;
  // The page's alpha, filled by the decoder when the page has one; not owned.
  TIEMask* AlphaMask = nullptr;
  TIOParamsVals* Params = nullptr;
  bool LittleEndian = true;
};

// Decode the page's pixels into Bitmap, which the reader has allocated at
// ImageWidth x ImageLength in the chosen pixel format. Failure sets the flag
// of Progress.Aborting.
void ReadTiffStrips(const TTiffIfdContext& Context, TTIFFVars& Vars, TIEBitmap& Bitmap, TCodecProgress& Progress);
void ReadTiffTiles(const TTiffIfdContext& Context, TTIFFVars& Vars, TIEBitmap& Bitmap, TCodecProgress& Progress);
// Old-style JPEG pages (compression 6, or a JPEGInterchangeFormat offset).
void ReadTiffJpeg(const TTiffIfdContext& Context, TTIFFVars& Vars, TIEBitmap& Bitmap, TCodecProgress& Progress);
