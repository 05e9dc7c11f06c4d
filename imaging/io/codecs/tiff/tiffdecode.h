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
class TIEMemoryCharge;
class TIOParamsVals;
class TZDecompressionStream;
class TIEMemStream;

// Pages with more samples per pixel are refused: no layout that is converted
// has that many, and it bounds the row buffers.
constexpr std::int32_t TiffMaxDecodedSamples = 16;

// Whether the page's compression has a row decompressor (JPEG strips go to
// the JPEG reader as a whole instead).
bool IsTiffRowCompressionSupported(std::int32_t Compression);
// Compressions 2 to 4, whose rows are one sample of one bit per pixel.
bool IsTiffFaxCompression(std::int32_t Compression);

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
// by the page's compression: uncompressed, CCITT fax, PackBits, LZW or deflate. Samples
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
  bool ReadLzwRow();
  bool ReadDeflateRow();
  // Fax rows come white as 1 bits; the strip's data ending ends the rows.
  bool ReadCcittRow();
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
  TTiffLzwDecoderState* FLzwState = nullptr;
  // Where the next fax row starts, and the row before it (all white at the
  // start of every strip) for two-dimensional coding, with room for its
  // changing elements.
  std::int64_t FBitPosition = 0;
  std::vector<std::uint8_t> FReferenceRow;
  std::vector<std::int32_t> FReferenceChanges;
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

// The most bytes that compressed data of RowBytes bytes of rows takes: coded
// data can outgrow its rows a little (stored deflate blocks, PackBits literal
// runs, a JPEG stream's tables and costliest codes), never eightfold.
std::uint64_t TiffMostCompressedBytes(std::uint64_t RowBytes);

// The strips or tiles of one table of a page (offsets and byte counts), and
// how many bytes of each are read: its byte count, or when that is 0 or
// missing, the data up to the next segment; never more than a segment of
// RowBytes bytes of stored rows can take in the page's compression (an
// uncompressed segment takes exactly that, whatever its byte count says),
// and never past the stream's end. So every segment costs a read of its own
// size, however many there are; small ones are read through a window of the
// stream, so that many of them cost few reads of it.
class TTiffSegmentTable {
 public:
  // The tables stay owned by the caller and must outlive this object.
  TTiffSegmentTable(const TTiffIfdContext& Context, const TTIFFVars& Vars, const std::vector<std::int32_t>& Offsets,
                    const std::vector<std::int32_t>& ByteCounts, std::uint64_t RowBytes);

  std::size_t Count() const { return FOffsets.size(); }
  // The bytes of segment Index that are read.
  std::uint64_t PresentLength(std::size_t Index) const;
  // Those bytes, into Bytes. The caller keeps one buffer for all segments,
  // so that a page of many large segments costs one allocation, not one each.
  void Read(std::size_t Index, std::vector<std::uint8_t>& Bytes) const;
  // Up to Count of them from byte From on into Dest; the bytes given.
  std::size_t ReadPart(std::size_t Index, std::uint64_t From, std::uint8_t* Dest, std::size_t Count) const;

 private:
  std::uint64_t OffsetOf(std::size_t Index) const;
  // The smallest segment offset beyond Offset, or the stream's end.
  std::uint64_t NextOffsetAfter(std::uint64_t Offset) const;
  // Up to Count bytes of the stream at Offset (from Base) into Dest.
  std::size_t ReadStream(std::uint64_t Offset, std::uint8_t* Dest, std::size_t Count) const;

  const TTiffIfdContext& FContext;
  const std::vector<std::int32_t>& FOffsets;
  const std::vector<std::int32_t>& FByteCounts;
  std::uint64_t FStreamEnd = 0;
  bool FUncompressed = false;
  std::uint64_t FMostBytes = 0;
  // The offsets in order, made when a segment first needs its successor.
  mutable std::vector<std::uint64_t> FSortedOffsets;
  // The bytes of the stream from FWindowStart on, as last read.
  mutable std::vector<std::uint8_t> FWindow;
  mutable std::uint64_t FWindowStart = 0;
};

// Whether the strips or tiles of a page of declared size hold data enough for
// the bitmap its size asks for (IECodedDataSuffices): in a coding whose
// densest data is known (a fax row takes at least a bit), a page that its
// data could not fill half of is refused before anything is allocated. Pages
// of JPEG coding, which has no such bound, pass.
bool TiffPageDataSuffices(const TTiffIfdContext& Context, const TTIFFVars& Vars);

// Where a strip or tile goes: its own size, and the part of it inside the
// page, which starts at bitmap row FirstRow and pixel X.
struct TTiffSegmentPlace {
  std::int32_t FirstRow = 0;
  std::int32_t X = 0;
  std::int32_t Width = 0;
  std::int32_t Rows = 0;
  std::int32_t VisibleWidth = 0;
  std::int32_t VisibleRows = 0;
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
  // The rows of one strip or tile from Data into its place; only its visible
  // part reaches the bitmap.
  void DecodeStrip(std::span<std::uint8_t> Data, const TTiffSegmentPlace& Place);
  // The same for a page of one plane per sample: Planes[g] holds sample g.
  void DecodePlanarStrips(std::span<std::vector<std::uint8_t>> Planes, std::int32_t FirstRow, std::int32_t VisibleRows);

  bool Aborting();
  void Abort();

 private:
  // A JPEG strip or tile is decoded only when its stream declares no more
  // than the segment's own size: straight into the page when it fills the
  // page, else beside it, within what the page leaves of the limits.
  void DecodeJpegStrip(std::span<std::uint8_t> Data, const TTiffSegmentPlace& Place);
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

// Charges Held with the bytes of the page's rows, so that a JPEG stream's
// rows held beside the page (under a ceiling of Held) are admitted only
// within what the page leaves of the limits; false when the page alone
// takes more than Held has.
bool ChargeTiffPage(const TIEBitmap& Page, TIEMemoryCharge& Held);

// A parameters object for decoding embedded JPEG data on behalf of Params:
// the DCT method and, when asked, the native pixel format carried over.
std::unique_ptr<TIOParamsVals> MakeTiffJpegParams(const TIOParamsVals* Params, bool KeepNativePixelFormat);
