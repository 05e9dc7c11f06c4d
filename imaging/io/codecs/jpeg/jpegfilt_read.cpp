// Reading a JPEG data stream into a bitmap and the parameters, through the
// JPEG library's decompressor.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <numeric>
#include <vector>

#include "codecrowprogress.h"
#include "exifblock.h"
#include "iebitmap.h"
#include "iebits.h"
#include "iecolorconvert.h"
#include "iecolorrowbands.h"
#include "ielimits.h"
#include "iepixelhelpers.h"
#include "ierowbands.h"
#include "iexmp.h"
#include "ioparams.h"
#include "jpegbridge.h"
#include "jpegeighthscale.h"
#include "jpegfilt.h"
#include "jpegmarkerkeeper.h"
#include "jpegscanbytes.h"
#include "jpegscandata.h"
#include "jpegscanwork.h"

namespace {

constexpr long double CentimetresPerInch = 2.54L;
// Largest scale reduction the library offers: 1/2^3.
constexpr std::int32_t LargestScaleShift = 3;

std::int32_t TruncToInt(long double X) { return X < 0 ? CeilToInt(X) : FloorToInt(X); }

// What the rows hold as the decompressor delivers them.
enum TJpegRowKind : std::uint8_t { jrkNone, jrkGray, jrkBGR, jrkRawYCbCr, jrkCMYK };

// The blocks of every component at its sampling, when RoundedToMcus rounded
// up to whole MCUs as the library keeps them for a file of several scans.
std::uint64_t ComponentBlocks(j_decompress_ptr Info, bool RoundedToMcus) {
  const auto RoundUp = [RoundedToMcus](std::uint64_t Count, int Multiple) {
    const auto Step = RoundedToMcus ? static_cast<std::uint64_t>(std::max(Multiple, 1)) : 1;
    return (Count + Step - 1) / Step * Step;
  };
  std::uint64_t Blocks = 0;
  for (int Index = 0; Index < Info->num_components; ++Index) {
    const jpeg_component_info& Component = Info->comp_info[Index];
    Blocks += RoundUp(Component.width_in_blocks, Component.h_samp_factor) *
              RoundUp(Component.height_in_blocks, Component.v_samp_factor);
  }
  return Blocks;
}

// The bridge's error manager, which also keeps the code of the last warning:
// the library's last message code is mostly a trace message by the end.
struct TReadErrorMgr {
  TJpegErrorMgr Bridge;  // first, so the library's and the bridge's pointers are ours
  int LastWarningCode;
};

void CountWarning(j_common_ptr Info, int Level) {
  if (Level != -1) return;
  TReadErrorMgr& Manager = *reinterpret_cast<TReadErrorMgr*>(Info->err);
  ++Manager.Bridge.Pub.num_warnings;
  Manager.LastWarningCode = Manager.Bridge.Pub.msg_code;
}

// One decompressor with its error manager, its marker keeper and its scan
// monitor; the library's objects and the source manager are released with it
// on every path.
class TDecompressor {
 public:
  explicit TDecompressor(TIEAbortFlag& Aborting) {
    JpegInitErrorMgr(Common(&FInfo), FErrors.Bridge);
    FErrors.Bridge.AbortFlag = &Aborting;
    FErrors.Bridge.Pub.emit_message = CountWarning;
  }
  ~TDecompressor() {
    jpeg_destroy_decompress(&FInfo);
    JpegFreeStreamSource(&FInfo);
  }
  TDecompressor(const TDecompressor&) = delete;
  TDecompressor& operator=(const TDecompressor&) = delete;

  j_decompress_ptr Info() { return &FInfo; }
  TReadErrorMgr& Errors() { return FErrors; }
  TJpegMarkerKeeper& Keeper() { return FKeeper; }
  TJpegScanMonitor& ScanMonitor() { return FScanMonitor; }

 private:
  jpeg_decompress_struct FInfo{};
  TReadErrorMgr FErrors{};
  TJpegMarkerKeeper FKeeper;
  TJpegScanMonitor FScanMonitor{};
};

// Steps of one read from the decompressor's creation to its release.
class TJpegDecodeRun {
 public:
  TJpegDecodeRun(TStream& Stream, TStream* TablesStream, TIEBitmap& Bitmap, TIOParamsVals& Params,
                 TCodecProgress& Progress, TIEAbortFlag& Aborting, const TJpegReadOptions& Options)
      : FStream(Stream),
        FTablesStream(TablesStream),
        FBitmap(Bitmap),
        FParams(Params),
        FProgress(Progress),
        FAborting(Aborting),
        FOptions(Options),
        FDecompressor(Aborting) {}

  // Answers the rows decoded.
  std::int32_t Run();
  // Whether pixels were decoded into the bitmap.
  bool Decoded() const { return FDecoded; }

 private:
  j_decompress_ptr Info() { return FDecompressor.Info(); }
  bool ReadHeaders();
  void DescribeColorSpace();
  void ApplyOptions();
  void ChooseScale();
  bool DeclaredSizeAllowed();
  // Whether the coded data of the scans that the library reads can fill the
  // declared size, so that a file declaring far more than it holds is
  // refused before anything is allocated for it. The work of a file of
  // several scans is charged against them from here on.
  bool DataMayFill(bool MultipleScans);
  std::int32_t Decode();
  // Decodes the image at an eighth of its size without the library where
  // that gives the library's bytes; answers whether Pixels holds them.
  bool DecodeAtEighthScale(std::vector<std::uint8_t>& Pixels);
  // Whether a progressive image is read whole at an eighth of its size,
  // which the decoder of DecodeProgressiveAtEighthScale may decode.
  bool ProgressiveDecodedAtEighthScale();
  // The same as DecodeAtEighthScale of a progressive image, before the
  // library starts.
  bool DecodeProgressiveAtEighthScale(std::vector<std::uint8_t>& Pixels);
  // Whether the library's coefficients of a file of several scans may be
  // held beside the bitmap.
  bool CoefficientsAllowed();
  std::int64_t BitmapBytes();
  using TOwnEighthScaleDecoder = TJpegEighthScaleOutcome (*)(j_decompress_ptr, TJpegScanBytes&,
                                                             std::vector<std::uint8_t>&, const TIEAbortFlag&);
  bool DecodeOwnAtEighthScale(TOwnEighthScaleDecoder Decoder, std::vector<std::uint8_t>& Pixels);
  TIEBitmapPixelFormat BitmapFormatFor() const;
  // Whether CMYK rows are converted into the bitmap's B,G,R ones.
  bool ConvertsCMYK() const;
  // Reads the next row from the library, or takes it from Decoded.
  void ReadRow(std::int32_t Row, std::vector<std::uint8_t>& WorkRow, const std::uint8_t* Decoded);
  // Reads the rows from RowsRead up to Last of a CMYK image into B,G,R ones:
  // a band of rows at a time from the library, whose conversion runs on
  // several threads where it may. RowsRead and the progress count the rows
  // converted, as the row loop does.
  void ReadCMYKInBands(std::int32_t Last, std::int32_t& RowsRead, TCodecRowProgress& RowProgress);
  // Zeros, as in a block fresh from the allocator, where the decoding wrote
  // nothing: the padding at the end of each row read, and the rows it did
  // not reach when a failure or MaxRows stopped it.
  void ZeroWhatWasNotRead(std::int32_t RowsRead);
  void KeepMarkers();
  void DropAppliedIcc();
  void Finish();

  TStream& FStream;
  TStream* FTablesStream;
  TIEBitmap& FBitmap;
  TIOParamsVals& FParams;
  TCodecProgress& FProgress;
  TIEAbortFlag& FAborting;
  TJpegReadOptions FOptions;
  TDecompressor FDecompressor;
  TJpegRowKind FRowKind = jrkNone;
  // Colour rows go through the embedded profile.
  bool FThroughInputProfile = false;
  bool FInputProfileApplied = false;
  bool FDecoded = false;
  bool FDecodedAtEighthScale = false;
};

std::int32_t TJpegDecodeRun::Run() {
  try {
    JpegCreateDecompress(Info());
  } catch (const EIEJpegException&) {
    FAborting = true;
    return 0;
  }
  JpegLimitDecompression(Info(), FDecompressor.ScanMonitor());
  std::int32_t Rows = 0;
  if (ReadHeaders()) {
    DescribeColorSpace();
    ApplyOptions();
    ChooseScale();
    if (FOptions.ParamsOnly) {
      FParams.Width = static_cast<std::int32_t>(Info()->image_width);
      FParams.Height = static_cast<std::int32_t>(Info()->image_height);
    } else {
      Rows = Decode();
    }
  }
  KeepMarkers();
  DropAppliedIcc();
  if (!FAborting && !FOptions.ParamsOnly && !FDecodedAtEighthScale) Finish();
  const TReadErrorMgr& Errors = FDecompressor.Errors();
  if (Errors.Bridge.Pub.num_warnings != 0) {
    FParams.JpegWarningTotal = static_cast<std::int32_t>(Errors.Bridge.Pub.num_warnings);
    FParams.JpegWarningCode = Errors.LastWarningCode;
    FParams.JpegDataEnded = JpegStreamSourceEnded(Info());
  }
  return Rows;
}

bool TJpegDecodeRun::ReadHeaders() {
  try {
    if (FTablesStream != nullptr && FTablesStream != &FStream) {
      JpegSetStreamSource(Info(), *FTablesStream, &FAborting);
      JpegReadHeader(Info(), false);
    }
    JpegSetStreamSource(Info(), FStream, &FAborting);
    if (FAborting) return false;
    j_decompress_ptr const Decompressor = Info();
    TJpegMarkerKeeper* const Keeper = &FDecompressor.Keeper();
    JpegGuarded(Common(Decompressor), [Decompressor, Keeper] { Keeper->Attach(Decompressor); });
    JpegReadHeader(Info(), true);
  } catch (const EIEJpegException&) {
    FAborting = true;
  }
  return !FAborting;
}

void TJpegDecodeRun::DescribeColorSpace() {
  FParams.BitsPerSample = 8;
  // Colour output comes as B,G,R, the order of TIEBitmap rows, also from
  // files stored as RGB.
  J_COLOR_SPACE Output = Info()->jpeg_color_space;
  switch (Info()->jpeg_color_space) {
    case JCS_GRAYSCALE:
      FParams.JpegColorSpace = JpegColorSpaceGrey;
      FParams.SamplesPerPixel = 1;
      FRowKind = jrkGray;
      break;
    case JCS_RGB:
      FParams.JpegColorSpace = JpegColorSpaceRGB;
      FParams.SamplesPerPixel = 3;
      Output = JCS_EXT_BGR;
      FRowKind = jrkBGR;
      break;
    case JCS_YCbCr:
      FParams.JpegColorSpace = JpegColorSpaceYCbCr;
      FParams.SamplesPerPixel = 3;
      Output = JCS_EXT_BGR;
      FRowKind = jrkBGR;
      break;
    case JCS_CMYK:
      FParams.JpegColorSpace = JpegColorSpaceCMYK;
      FParams.SamplesPerPixel = 4;
      FRowKind = jrkCMYK;
      break;
    case JCS_YCCK:
      FParams.JpegColorSpace = JpegColorSpaceYCbCrK;
      FParams.SamplesPerPixel = 4;
      Output = JCS_CMYK;
      FRowKind = jrkCMYK;
      break;
    default: break;
  }
  if (FOptions.RawYCbCr) {
    Output = JCS_YCbCr;
    FRowKind = jrkRawYCbCr;
  }
  Info()->out_color_space = Output;
}

void TJpegDecodeRun::ApplyOptions() {
  constexpr J_DCT_METHOD Methods[] = {JDCT_ISLOW, JDCT_IFAST, JDCT_FLOAT};
  if (FParams.JpegDCTMethod < std::size(Methods)) Info()->dct_method = Methods[FParams.JpegDCTMethod];
  // Without a JFIF header the library reports unit 0 and densities 1 and 1.
  const std::int32_t DensityX = Info()->X_density;
  const std::int32_t DensityY = Info()->Y_density;
  switch (Info()->density_unit) {
    case 0:
    case 1:
      FParams.SetDpiX(DensityX);
      FParams.SetDpiY(DensityY);
      break;
    case 2:
      FParams.SetDpiX(TruncToInt(DensityX * CentimetresPerInch));
      FParams.SetDpiY(TruncToInt(DensityY * CentimetresPerInch));
      break;
    default: break;
  }
  FParams.ColorMap.clear();
  FParams.JpegProgressive = Info()->progressive_mode != FALSE;
  FParams.OriginalWidth = static_cast<std::int32_t>(Info()->image_width);
  FParams.OriginalHeight = static_cast<std::int32_t>(Info()->image_height);
}

void TJpegDecodeRun::ChooseScale() {
  const auto StoredWidth = static_cast<std::int32_t>(Info()->image_width);
  const auto StoredHeight = static_cast<std::int32_t>(Info()->image_height);
  std::int32_t Denominator = 1;
  switch (FParams.JpegScale) {
    case 0:
      // The largest reduction that still covers the size asked for.
      if (FParams.Width > 0 && FParams.Height > 0) {
        for (std::int32_t Shift = LargestScaleShift; Shift > 0; --Shift) {
          if ((StoredWidth >> Shift) >= FParams.Width && (StoredHeight >> Shift) >= FParams.Height) {
            Denominator = 1 << Shift;
            break;
          }
        }
      }
      break;
    case 2: Denominator = 2; break;
    case 3: Denominator = 4; break;
    case 4: Denominator = 8; break;
    default: break;
  }
  Info()->scale_num = 1;
  Info()->scale_denom = static_cast<unsigned int>(Denominator);
  FParams.JpegScaleUsed = Denominator;
}

TIEBitmapPixelFormat TJpegDecodeRun::BitmapFormatFor() const {
  if (FRowKind == jrkNone) return ieNoFormat;
  if (!FOptions.NativePixelFormat) return ie24RGB;
  switch (FRowKind) {
    case jrkGray: return ie8g;
    case jrkCMYK: return ieCMYK;
    default: return ie24RGB;
  }
}

bool TJpegDecodeRun::DeclaredSizeAllowed() {
  j_decompress_ptr const Decompressor = Info();
  bool MultipleScans = false;
  try {
    JpegGuarded(Common(Decompressor), [Decompressor] { jpeg_calc_output_dimensions(Decompressor); });
    MultipleScans = JpegGuarded(Common(Decompressor), [Decompressor] { return jpeg_has_multiple_scans(Decompressor); });
  } catch (const EIEJpegException&) {
    return false;
  }
  // A colour space without pixel rows of ours (two components, say) is not
  // an image that can be shown: it fails rather than leaving the bitmap as
  // it was.
  const TIEBitmapPixelFormat Format = BitmapFormatFor();
  if (Format == ieNoFormat ||
      !IEPixelCountAllowed(static_cast<std::int32_t>(Decompressor->image_width),
                           static_cast<std::int32_t>(Decompressor->image_height)) ||
      !DataMayFill(MultipleScans))
    return false;
  const std::int32_t Width = JpegOutputWidth(Decompressor);
  const std::int32_t Height = JpegOutputHeight(Decompressor);
  const std::int32_t BitCount = IEBitmapBitCount[Format];
  if (!IEImageSizeAllowed(Width, Height, BitCount, 32)) return false;
  if (!MultipleScans) return true;
  // A progressive image read whole at an eighth of its size is decoded from
  // a few bytes a block before the library starts; the library's
  // coefficients are charged only when that decoder leaves the image to it.
  if (ProgressiveDecodedAtEighthScale())
    return IEHeldBytesAllowed(JpegProgressiveEighthScaleHeldBytes(Decompressor) + BitmapBytes());
  return CoefficientsAllowed();
}

std::int64_t TJpegDecodeRun::BitmapBytes() {
  const std::int32_t BitCount = IEBitmapBitCount[BitmapFormatFor()];
  return std::int64_t{IERowLengthOrZero(JpegOutputWidth(Info()), BitCount, 32)} * JpegOutputHeight(Info());
}

bool TJpegDecodeRun::CoefficientsAllowed() {
  // The library holds every coefficient of the image, two bytes each, from
  // the start of the decompression on, beside the bitmap.
  const std::uint64_t Coefficients = ComponentBlocks(Info(), true) * DCTSIZE2 * sizeof(JCOEF);
  return IEHeldBytesAllowed(static_cast<std::int64_t>(Coefficients) + BitmapBytes());
}

bool TJpegDecodeRun::ProgressiveDecodedAtEighthScale() {
  return (FOptions.MaxRows < 0 || FOptions.MaxRows >= JpegOutputHeight(Info())) &&
         JpegProgressiveEighthScaleApplies(Info());
}

bool TJpegDecodeRun::DataMayFill(bool MultipleScans) {
  j_decompress_ptr const Decompressor = Info();
  // Huffman codes take at least a bit for every block of every component,
  // in the coded data of the scans: not in the file's other segments, nor
  // after its end. Arithmetic coding has no such bound: it packs empty
  // blocks into next to nothing.
  const std::uint64_t Blocks = ComponentBlocks(Decompressor, false);
  const std::uint64_t ImageBytes = std::uint64_t{Decompressor->image_width} * Decompressor->image_height *
                                   static_cast<std::uint64_t>(Decompressor->num_components);
  const std::uint64_t LeastCodedBytes = (Blocks + 7) / 8;
  // Small images read whatever their data: no need to look.
  const bool Bounded = !Decompressor->arith_code && !IECodedDataSuffices(ImageBytes, LeastCodedBytes, 0);
  if (!Bounded && !MultipleScans) return true;
  // The first scan's data starts with the bytes the library holds. A frame
  // of one scan is decoded from that scan alone, whatever follows it; the
  // scans of any other are counted to the end, for their work.
  const jpeg_source_mgr& Source = *Decompressor->src;
  const std::vector<TJpegScanRecord> Scans = CountJpegScanData(
      Source.next_input_byte, Source.bytes_in_buffer, &FStream,
      MultipleScans ? std::numeric_limits<std::uint64_t>::max() : LeastCodedBytes, MultipleScans ? JpegMaxScans : 1);
  if (MultipleScans) {
    // Refused before the library allocates and fills its coefficients; the
    // scan monitor charges the scans again as the library reads them.
    if (!JpegScansPaidFor(Decompressor, Scans)) return false;
    JpegChargeWorkToData(FDecompressor.ScanMonitor(), Scans);
  }
  const std::uint64_t Present =
      std::accumulate(Scans.begin(), Scans.end(), std::uint64_t{0},
                      [](std::uint64_t Sum, const TJpegScanRecord& Scan) { return Sum + Scan.CodedBytes; });
  return !Bounded || IECodedDataSuffices(ImageBytes, LeastCodedBytes, static_cast<std::int64_t>(Present));
}

std::int32_t TJpegDecodeRun::Decode() {
  // The sizes the header declares pass the limits before the library
  // allocates anything for them: the stored size, which a multi-scan file
  // holds whole in coefficients at any scale, and the bitmap's.
  if (!DeclaredSizeAllowed()) {
    FAborting = true;
    return 0;
  }
  // A progressive image is decoded at an eighth of its size before the
  // library starts, which would first read every scan into coefficients of
  // the whole image.
  std::vector<std::uint8_t> EighthScale;
  const bool ProgressiveAtEighthScale = ProgressiveDecodedAtEighthScale();
  FDecodedAtEighthScale = ProgressiveAtEighthScale && DecodeProgressiveAtEighthScale(EighthScale);
  if (ProgressiveAtEighthScale && !FDecodedAtEighthScale && !FAborting && !CoefficientsAllowed()) FAborting = true;
  if (!FDecodedAtEighthScale && !FAborting) {
    try {
      JpegStartDecompress(Info());
    } catch (const EIEJpegException&) {
      FAborting = true;
    }
  }
  if (FAborting) return 0;
  const std::int32_t Width = JpegOutputWidth(Info());
  const std::int32_t Height = JpegOutputHeight(Info());
  FParams.Width = Width;
  FParams.Height = Height;
  // Every row is decoded or filled below: a photo-sized block needs no
  // clearing first, which would cost as much as a tenth of the decoding.
  if (!FBitmap.AllocatePixelsToOverwrite(Width, Height, BitmapFormatFor())) {
    FAborting = true;
    return 0;
  }
  FDecoded = true;
  FThroughInputProfile = FRowKind == jrkBGR && IEInputColorManagement && FParams.IccProfiles().InputICC() != nullptr;
  std::vector<std::uint8_t> WorkRow(static_cast<std::size_t>(Width) * 4);
  const TIERowAccessScope Access(FBitmap, ieraWrite);
  const std::int32_t MaxRows = FOptions.MaxRows < 0 ? FBitmap.GetHeight() : FOptions.MaxRows;
  if (!FDecodedAtEighthScale) FDecodedAtEighthScale = MaxRows >= Height && DecodeAtEighthScale(EighthScale);
  const std::size_t DecodedRowLength =
      static_cast<std::size_t>(Width) * static_cast<std::size_t>(Info()->output_components);
  TCodecRowProgress RowProgress(FProgress, Height);
  std::int32_t RowsRead = 0;
  try {
    if (ConvertsCMYK()) {
      ReadCMYKInBands(std::min(Height, MaxRows), RowsRead, RowProgress);
    } else {
      while (!FAborting && RowsRead < Height && RowsRead < MaxRows) {
        const std::uint8_t* const Decoded =
            FDecodedAtEighthScale ? EighthScale.data() + static_cast<std::size_t>(RowsRead) * DecodedRowLength
                                  : nullptr;
        try {
          ReadRow(RowsRead, WorkRow, Decoded);
        } catch (const EIEJpegException&) {
          FAborting = true;
          break;
        }
        if (FAborting) break;
        ++RowsRead;
        RowProgress.Advance(1);
      }
    }
  } catch (...) {
    // Whoever raised (a progress handler, the colour conversion, the
    // allocator), the rows not written must not show an earlier picture.
    ZeroWhatWasNotRead(RowsRead);
    throw;
  }
  if (RowsRead < MaxRows) FAborting = true;
  ZeroWhatWasNotRead(RowsRead);
  return RowsRead;
}

bool TJpegDecodeRun::DecodeAtEighthScale(std::vector<std::uint8_t>& Pixels) {
  return JpegEighthScaleApplies(Info()) && DecodeOwnAtEighthScale(DecodeJpegAtEighthScale, Pixels);
}

bool TJpegDecodeRun::DecodeProgressiveAtEighthScale(std::vector<std::uint8_t>& Pixels) {
  return DecodeOwnAtEighthScale(DecodeProgressiveJpegAtEighthScale, Pixels);
}

bool TJpegDecodeRun::DecodeOwnAtEighthScale(TOwnEighthScaleDecoder Decoder, std::vector<std::uint8_t>& Pixels) {
  // The scan's bytes are those the library holds, then the stream's; the
  // library reads on from where it stood when this decoder declines.
  const jpeg_source_mgr& Source = *Info()->src;
  const std::int64_t Resume = FStream.Position();
  TJpegScanBytes Bytes(Source.next_input_byte, Source.bytes_in_buffer, &FStream);
  const TJpegEighthScaleOutcome Outcome = Decoder(Info(), Bytes, Pixels, FAborting);
  if (Outcome == jeoDecoded) {
    FStream.SetPosition(FStream.Position() - static_cast<std::int64_t>(Bytes.BytesPastMarker()));
    return true;
  }
  if (Outcome == jeoAborted) FAborting = true;
  FStream.SetPosition(Resume);
  return false;
}

// Out of line: inlined into Decode, it changed the code of the row loop so
// that a 24-megapixel photo's whole load and save took about 20 ms longer.
[[gnu::noinline]] void TJpegDecodeRun::ZeroWhatWasNotRead(std::int32_t RowsRead) {
  const auto RowBytes = static_cast<std::size_t>(FBitmap.GetRowLength());
  const std::size_t PixelBytes =
      static_cast<std::size_t>(FBitmap.GetWidth()) * static_cast<std::size_t>(FBitmap.GetBitCount() / 8);
  if (PixelBytes < RowBytes) {
    // A row of a temporary file is filled from the file first, so that it
    // keeps the pixels decoded into it.
    const TIERowAccessScope Access(FBitmap, ieraRead | ieraWrite);
    for (std::int32_t Row = 0; Row < RowsRead; ++Row)
      std::memset(FBitmap.GetRow(Row) + PixelBytes, 0, RowBytes - PixelBytes);
  }
  for (std::int32_t Row = RowsRead; Row < FBitmap.GetHeight(); ++Row) std::memset(FBitmap.GetRow(Row), 0, RowBytes);
}

bool TJpegDecodeRun::ConvertsCMYK() const {
  return FRowKind == jrkCMYK && FBitmap.GetPixelFormat() != ieCMYK && !FDecodedAtEighthScale;
}

void TJpegDecodeRun::ReadCMYKInBands(std::int32_t Last, std::int32_t& RowsRead, TCodecRowProgress& RowProgress) {
  const std::int32_t Width = JpegOutputWidth(Info());
  const auto RowLength = static_cast<std::size_t>(Width) * 4;
  const std::int32_t BandRows = ColorStagingRows(Width);
  std::vector<std::uint8_t> Staging(RowLength * static_cast<std::size_t>(std::min(BandRows, Last)));
  TIEICCProfiles* const Profiles = &FParams.IccProfiles();
  const bool OnThreads = FBitmap.RowsReachableFromAnyThread() && ColorRowsConvertOnThreads(Profiles);
  while (!FAborting && RowsRead < Last) {
    const std::int32_t First = RowsRead;
    std::int32_t Staged = 0;
    for (; Staged < std::min(BandRows, Last - First); ++Staged) {
      JSAMPROW Target = Staging.data() + static_cast<std::size_t>(Staged) * RowLength;
      try {
        // The library delivers one row per call from a source that never suspends.
        if (JpegReadScanlines(Info(), &Target, 1) != 1) FAborting = true;
      } catch (const EIEJpegException&) {
        FAborting = true;
      }
      if (FAborting) break;
      if (FOptions.InvertCMYK) {
        for (std::size_t Index = 0; Index < RowLength; ++Index)
          Target[Index] = static_cast<std::uint8_t>(255 - Target[Index]);
      }
    }
    // The rows read before a failure are converted and count; a stop asked
    // through the progress ends the conversion at the row it came after.
    const bool ReadingFailed = FAborting;
    const auto Stopped = [this, ReadingFailed] { return FAborting && !ReadingFailed; };
    ScanRowsInBands(
        Staged, OnThreads ? ColorConversionBands(std::int64_t{Staged} * Width) : 1,
        [&](std::int32_t Row) {
          if (Stopped()) return;
          IEConvertColorRowHook(Staging.data() + static_cast<std::size_t>(Row) * RowLength, ierfCMYKInverted,
                                FBitmap.GetRow(First + Row), ierfBGR, Width, Profiles);
        },
        [&](std::int32_t) {
          if (Stopped()) return;
          ++RowsRead;
          RowProgress.Advance(1);
        });
  }
}

void TJpegDecodeRun::ReadRow(std::int32_t Row, std::vector<std::uint8_t>& WorkRow, const std::uint8_t* Decoded) {
  std::uint8_t* const BitmapRow = FBitmap.GetRow(Row);
  const std::int32_t Width = JpegOutputWidth(Info());
  const bool ToBitmap = (FRowKind == jrkGray && FBitmap.GetPixelFormat() == ie8g) || FRowKind == jrkRawYCbCr ||
                        (FRowKind == jrkCMYK && FBitmap.GetPixelFormat() == ieCMYK) ||
                        (FRowKind == jrkBGR && !FThroughInputProfile);
  JSAMPROW Target = ToBitmap ? BitmapRow : WorkRow.data();
  if (Decoded != nullptr) {
    std::copy_n(Decoded, static_cast<std::size_t>(Width) * static_cast<std::size_t>(Info()->output_components), Target);
  } else if (JpegReadScanlines(Info(), &Target, 1) != 1) {
    // The library delivers one row per call from a source that never suspends.
    FAborting = true;
  }
  if (ToBitmap || FAborting) return;
  switch (FRowKind) {
    case jrkGray:
      for (std::int32_t X = 0; X < Width; ++X) {
        BitmapRow[X * 3] = BitmapRow[X * 3 + 1] = BitmapRow[X * 3 + 2] = WorkRow[static_cast<std::size_t>(X)];
      }
      break;
    case jrkBGR:
      IEConvertColorRowHook(WorkRow.data(), ierfBGR, BitmapRow, ierfBGR, Width, &FParams.IccProfiles());
      FInputProfileApplied = true;
      break;
    default: break;
  }
}

void TJpegDecodeRun::KeepMarkers() {
  TIEMarkerList& Kept = FDecompressor.Keeper().Markers();
  // The file's first APP0 is its JFIF header, which the writer makes anew.
  if (const std::int32_t Jfif = Kept.IndexOf(IEMarkerAPP0); Jfif >= 0) Kept.Delete(Jfif);
  FParams.JpegMarkerList.Assign(Kept);
}

void TJpegDecodeRun::DropAppliedIcc() {
  if (!FOptions.DropAppliedIccMarkers || !FInputProfileApplied) return;
  // The colours are the profile's now; saving the profile again would apply it twice.
  FParams.GetInputICC().FreeTransform();
  TIEMarkerList& Markers = FParams.JpegMarkerList;
  for (std::int32_t Index = Markers.Count() - 1; Index >= 0; --Index) {
    if (Markers.MarkerType(Index) == IEMarkerAPP2) Markers.Delete(Index);
  }
}

void TJpegDecodeRun::Finish() {
  // With fewer rows read than the image has, finishing reports too few
  // scanlines, which must not count as a failure of this read.
  FDecompressor.Errors().Bridge.AbortFlag = nullptr;
  try {
    JpegFinishDecompress(Info());
  } catch (const EIEJpegException&) {
    // The rows are in; damage after them changes nothing.
  }
}

void ApplyExifResolution(TIOParamsVals& Params, std::int32_t JfifDpiX, std::int32_t JfifDpiY) {
  if (JfifDpiX == 1 && JfifDpiY == 1) {
    // No usable JFIF density: the EXIF resolution holds. The EXIF reader has
    // scaled it to dots per inch already, whatever the unit the file names.
    Params.SetDpiX(TruncToInt(Params.ExifXResolution().value_or(JfifDpiX)));
    Params.SetDpiY(TruncToInt(Params.ExifYResolution().value_or(JfifDpiY)));
  } else {
    // The JFIF density holds, in the EXIF resolution too.
    Params.SetDpiX(JfifDpiX);
    Params.SetDpiY(JfifDpiY);
  }
}

// IPTC, EXIF and XMP from the markers kept, each from the first marker that
// holds it.
void ReadMetadata(TIEBitmap& Bitmap, TIOParamsVals& Params, bool Decoded) {
  const TIEMarkerList& Markers = Params.JpegMarkerList;
  for (std::int32_t Index = 0; Index < Markers.Count(); ++Index) {
    if (Markers.MarkerType(Index) == IEMarkerAPP13 &&
        Params.IptcInfoList.LoadFromBuffer(Markers.MarkerData(Index), Markers.MarkerLength(Index)))
      break;
  }
  const std::int32_t JfifDpiX = Params.DpiX();
  const std::int32_t JfifDpiY = Params.DpiY();
  for (std::int32_t Index = 0; Index < Markers.Count(); ++Index) {
    if (Markers.MarkerType(Index) == IEMarkerAPP1 &&
        ReadEXIFBlock(Markers.MarkerData(Index), Markers.MarkerLength(Index), Params))
      break;
  }
  ApplyExifResolution(Params, JfifDpiX, JfifDpiY);
  // Only pixels of this file are turned upright.
  if (Params.JpegAutoOrientation() && Decoded) ApplyExifOrientation(Bitmap, Params.ExifOrientation().value_or(1));
  for (std::int32_t Index = 0; Index < Markers.Count(); ++Index) {
    if (Markers.MarkerType(Index) == IEMarkerAPP1 &&
        FindXMPPacket(Markers.MarkerData(Index), Markers.MarkerLength(Index)) != nullptr) {
      ReadXMPBlock(Markers.MarkerData(Index), Markers.MarkerLength(Index), Params.XmpPacket);
      break;
    }
  }
}

// Reads the file's parameters for its EXIF thumbnail and returns it in
// Bitmap when there is one. Otherwise the stream and the wanted size are as
// they were, for the read of the image itself.
bool ReadExifThumbnailInstead(TStream& Stream, TStream* TablesStream, TIEBitmap& Bitmap, TIOParamsVals& Params,
                              TCodecProgress& Progress, const TJpegReadOptions& Options) {
  if (Params.ExifThumbnail != nullptr) Params.ExifThumbnail->ReleasePixels(true);
  Params.SetLoadExifThumbnail(false);
  const std::int32_t WantedWidth = Params.Width;
  const std::int32_t WantedHeight = Params.Height;
  // Back to where this JPEG stream starts, which need not be the stream's start.
  const std::int64_t Start = Stream.Position();
  ReadJpegStream(Stream, TablesStream, Bitmap, Params, Progress,
                 {.ParamsOnly = true,
                  .RawYCbCr = Options.RawYCbCr,
                  .ReadMetadataMarkers = true,
                  .InvertCMYK = Options.InvertCMYK,
                  .DropAppliedIccMarkers = Options.DropAppliedIccMarkers,
                  .NativePixelFormat = Params.NativePixelFormat});
  Stream.SetPosition(Start);
  Params.SetLoadExifThumbnail(true);
  if (Params.ExifThumbnail != nullptr && !Params.ExifThumbnail->IsVoid()) {
    Bitmap.Assign(Params.ExifThumbnail.get());
    return true;
  }
  Params.Width = WantedWidth;
  Params.Height = WantedHeight;
  Params.OriginalWidth = WantedWidth;
  Params.OriginalHeight = WantedHeight;
  return false;
}

}  // namespace

std::int32_t ReadJpegStream(TStream& Stream, TStream* TablesStream, TIEBitmap& Bitmap, TIOParamsVals& Params,
                            TCodecProgress& Progress, const TJpegReadOptions& Options) {
  TIEAbortFlag UnattachedFlag = false;
  TIEAbortFlag& Aborting = CodecAbortFlag(Progress, UnattachedFlag);
  if (Params.JpegLoadExifThumbnail() &&
      ReadExifThumbnailInstead(Stream, TablesStream, Bitmap, Params, Progress, Options))
    return 0;
  Params.JpegWarningTotal = 0;
  Params.JpegWarningCode = 0;
  Params.JpegDataEnded = false;
  const std::int64_t Start = FindJpegStart(Stream);
  if (Start < 0) {
    Aborting = true;
    return 0;
  }
  Stream.SetPosition(Start);
  if (Options.GatherIcc) GatherJpegIcc(Stream, Params);
  std::int32_t Rows = 0;
  bool Decoded = false;
  {
    TJpegDecodeRun Run(Stream, TablesStream, Bitmap, Params, Progress, Aborting, Options);
    Rows = Run.Run();
    Decoded = Run.Decoded();
  }
  if (Options.ReadMetadataMarkers) ReadMetadata(Bitmap, Params, Decoded);
  return Rows;
}
