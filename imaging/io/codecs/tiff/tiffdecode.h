// The pieces that turn a TIFF page's strips and tiles into bitmap rows: the
// row geometry, the row decompressor, the predictor, the sample conversion
// and the strip decoder that drives them. Only the TIFF decoding uses them.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "iebitmap.h"
#include "iecolorconvert.h"
#include "tiffread.h"

class TIEMask;
class TIOParamsVals;
class TZDecompressionStream;
class TIEMemStream;

// Photometric interpretations.
constexpr std::int32_t TiffPhotometricMinIsWhite = 0;
constexpr std::int32_t TiffPhotometricMinIsBlack = 1;
constexpr std::int32_t TiffPhotometricRGB = 2;
constexpr std::int32_t TiffPhotometricPalette = 3;
constexpr std::int32_t TiffPhotometricSeparated = 5;
constexpr std::int32_t TiffPhotometricYCbCr = 6;
constexpr std::int32_t TiffPhotometricCIELab = 8;

// Pages with more samples per pixel are refused: no layout that is converted
// has that many, and it bounds the row buffers.
constexpr std::int32_t TiffMaxDecodedSamples = 16;

// Whether the page's compression has a row decompressor (JPEG strips go to
// the JPEG reader as a whole instead).
bool IsTiffRowCompressionSupported(std::int32_t Compression);

// YCbCr pages subsampled 2 × 1, whose rows come in units of two pixels: Y0,
// Y1, Cb, Cr.
bool IsTiffYCbCr422(const TTIFFVars& Vars);

// Bytes of one stored row and of the same row once samples narrower than a
// byte are one byte each.
struct TTiffRowGeometry {
  std::int32_t Width = 0;
  std::int32_t SamplesPerPixel = 1;
  std::int32_t PackedLength = 0;
  std::int32_t UnpackedLength = 0;
};

// The geometry of rows of Width pixels of SamplesPerPixel samples of the
// page's depth; false when such a row is refused by the limits gate.
bool ComputeTiffRowGeometry(const TTIFFVars& Vars, std::int32_t Width, std::int32_t SamplesPerPixel,
                            bool UnpackSingleBits, TTiffRowGeometry& Geometry);

// Produces the rows of one strip, tile or sample plane, one after the other,
// by the page's compression: uncompressed, PackBits or deflate. Samples
// narrower than a byte come out one byte each (1-bit samples only when asked
// for); grey samples of 2, 4 and 7 bits are scaled to 8 bits on the way.
class TTiffRowDecompressor {
 public:
  // Data stays owned by the caller and must outlive this object.
  TTiffRowDecompressor(const TTIFFVars& Vars, const TTiffRowGeometry& Geometry, bool UnpackSingleBits,
                       std::span<std::uint8_t> Data);
  ~TTiffRowDecompressor();
  TTiffRowDecompressor(const TTiffRowDecompressor&) = delete;
  TTiffRowDecompressor& operator=(const TTiffRowDecompressor&) = delete;

  // The next row (UnpackedLength bytes, which the caller may change), or
  // nullptr when the data holds none: its end, or damaged compressed data
  // (then Damaged answers true). A row that the data holds only in part is
  // completed with zeros.
  std::uint8_t* NextRow();
  bool Damaged() const { return FDamaged; }

 private:
  // Each fills FPacked with one stored row; false when no byte was left.
  bool ReadUncompressedRow();
  bool ReadPackBitsRow();
  bool ReadDeflateRow();
  std::uint8_t NextPackBitsByte();
  void Unpack(const std::uint8_t* Packed);

  const TTIFFVars& FVars;
  TTiffRowGeometry FGeometry;
  bool FUnpack;
  std::span<std::uint8_t> FData;
  std::size_t FConsumed = 0;
  std::vector<std::uint8_t> FPacked;
  std::vector<std::uint8_t> FUnpacked;
  std::unique_ptr<TIEMemStream> FDeflateSource;
  std::unique_ptr<TZDecompressionStream> FInflater;
  bool FDamaged = false;
};

// Undoes horizontal differencing (predictor 2) of LZW and deflate rows of 8
// or 16-bit samples, in the file's byte order; other rows are left as they are.
void UndoTiffPredictor(const TTIFFVars& Vars, std::uint8_t* Row, std::int32_t Width, std::int32_t SamplesPerPixel);

// Turns rows of unpacked samples into bitmap pixels (and alpha values) by the
// page's photometric interpretation, samples per pixel and depth.
class TTiffSampleConverter {
 public:
  // False when the page's layout, or the bitmap's pixel format for it, is not
  // one that can be converted.
  bool Prepare(const TTiffIfdContext& Context, const TTIFFVars& Vars, TIEBitmapPixelFormat PixelFormat);
  // Rows of 1-bit samples are copied packed into ie1g bitmaps.
  bool WantsPackedBits() const { return FKind == TKind::Bilevel; }
  // Whether rows gathered from one plane per sample can be converted.
  bool SupportsPlanar() const;
  // Width pixels from Samples into row Y of Bitmap, from pixel X on; alpha
  // goes to the page's mask at the same place.
  void Convert(std::uint8_t* Samples, std::int32_t Width, TIEBitmap& Bitmap, std::int32_t X, std::int32_t Y);

 private:
  enum class TKind : std::uint8_t {
    RGBWithExtraSamples,
    RGB48,
    RGB555,
    PaletteWithAlpha,
    Palette,
    Gray,
    GrayWithAlpha,
    Gray16,
    Bilevel,
    CMYK,
    CMYK16,
    CIELab,
    YCbCr422,
    RGB
  };

  bool ChooseKind(const TTiffIfdContext& Context);
  bool TargetAllowed() const;
  void ConvertRow(std::uint8_t* Samples, std::int32_t Width, std::uint8_t* Pixels, std::int32_t X, std::int32_t Y);
  void ConvertRGBWithExtraSamples(const std::uint8_t* Samples, std::int32_t Width, std::uint8_t* Pixels, std::int32_t X,
                                  std::int32_t Y);
  void ConvertRGB48(std::uint8_t* Samples, std::int32_t Width, std::uint8_t* Pixels);
  void ConvertPalette(const std::uint8_t* Samples, std::int32_t Width, std::uint8_t* Pixels, std::int32_t X,
                      std::int32_t Y);
  void ConvertGray(const std::uint8_t* Samples, std::int32_t Width, std::uint8_t* Pixels, std::int32_t X,
                   std::int32_t Y);
  void ConvertGray16(const std::uint8_t* Samples, std::int32_t Width, std::uint8_t* Pixels);
  void ConvertBilevel(const std::uint8_t* Samples, std::int32_t Width, std::uint8_t* Pixels);
  void ConvertCMYK(const std::uint8_t* Samples, std::int32_t Width, std::uint8_t* Pixels);
  void ConvertYCbCr422(const std::uint8_t* Samples, std::int32_t Width, std::uint8_t* Pixels);
  void ConvertRGB(std::uint8_t* Samples, std::int32_t Width, std::uint8_t* Pixels, std::int32_t X, std::int32_t Y);
  // The first three samples of each pixel, as R, G, B, to B, G, R pixels.
  void ConvertFirstThreeRGB(const std::uint8_t* Samples, std::int32_t Width, std::uint8_t* Pixels);
  void ConvertColors(void* Source, TIERowColorFormat Format, std::uint8_t* Pixels, std::int32_t Width);
  // The extra sample kinds held in the read state.
  std::int32_t ExtraSampleCount() const;
  // The page's mask when alpha is to be written, else nullptr.
  TIEMask* AlphaTarget();

  const TTIFFVars* FVars = nullptr;
  TIEBitmapPixelFormat FTarget = ieNoFormat;
  TKind FKind = TKind::RGB;
  // The 16-bit grey shift (8, or 4 for files of one old scanner program).
  std::int32_t FGray16Shift = 8;
  // Where an 8-bit page's extra samples say alpha is (RGB with extra samples).
  bool FExtraAlpha = false;
  std::vector<std::uint8_t> FWork;
};

// Decodes the rows of strips and tiles of one page into its bitmap and mask,
// counting them in the progress record. Failures set the abort flag.
class TTiffStripDecoder {
 public:
  TTiffStripDecoder(const TTiffIfdContext& Context, TTIFFVars& Vars, TIEBitmap& Bitmap, TCodecProgress& Progress);
  ~TTiffStripDecoder();
  TTiffStripDecoder(const TTiffStripDecoder&) = delete;
  TTiffStripDecoder& operator=(const TTiffStripDecoder&) = delete;

  // Whether the page can be decoded at all; sets the abort flag when not.
  bool Prepare();
  // The geometry of chunky rows of Width pixels (valid after Prepare).
  bool ChunkyGeometry(std::int32_t Width, TTiffRowGeometry& Geometry);
  // Rows of Width pixels from Data into bitmap rows FirstRow.. from pixel X
  // on; only the first VisibleWidth pixels of each row and VisibleRows rows
  // reach the bitmap.
  void DecodeStrip(std::span<std::uint8_t> Data, std::int32_t FirstRow, std::int32_t X, std::int32_t Width,
                   std::int32_t VisibleWidth, std::int32_t VisibleRows);
  // The same for a page of one plane per sample: Planes[g] holds sample g.
  void DecodePlanarStrips(std::span<std::vector<std::uint8_t>> Planes, std::int32_t FirstRow, std::int32_t VisibleRows);

  bool Aborting();
  void Abort();

 private:
  void DecodeJpegStrip(std::span<std::uint8_t> Data, std::int32_t FirstRow, std::int32_t X, std::int32_t VisibleWidth,
                       std::int32_t VisibleRows);
  void CountRow();

  const TTiffIfdContext& FContext;
  TTIFFVars& FVars;
  TIEBitmap& FBitmap;
  TCodecProgress& FProgress;
  TIEAbortFlag FAbortFallback = false;
  TTiffSampleConverter FConverter;
  std::int32_t FLastPercent = -1;
  // The parameters the JPEG reader fills for JPEG strips, made on first use
  // so that the page's own parameters keep what the file's tags said.
  std::unique_ptr<TIOParamsVals> FJpegParams;
};

// A parameters object for decoding embedded JPEG data on behalf of Params:
// the DCT method and, when asked, the native pixel format carried over.
std::unique_ptr<TIOParamsVals> MakeTiffJpegParams(const TIOParamsVals* Params, bool KeepNativePixelFormat);
