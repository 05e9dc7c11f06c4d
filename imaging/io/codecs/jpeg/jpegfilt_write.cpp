// Encoding a bitmap as a JPEG data stream with the JPEG library's
// compressor, with the options and the stored markers of the parameters.
#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "codecrowprogress.h"
#include "iebitmap.h"
#include "iecolorconvert.h"
#include "iecolorrowbands.h"
#include "ierowbands.h"
#include "imagingio.h"
#include "ioparams.h"
#include "jpegbridge.h"
#include "jpegfilt.h"

namespace {

// One compressor with its error manager; the library's objects and the
// destination manager are released with it on every path, also when a
// library error passes.
class TCompressor {
 public:
  explicit TCompressor(TIEAbortFlag& Aborting) {
    JpegInitErrorMgr(Common(&FInfo), FErrors);
    FErrors.AbortFlag = &Aborting;
  }
  ~TCompressor() {
    jpeg_destroy_compress(&FInfo);
    JpegFreeStreamDest(&FInfo);
  }
  TCompressor(const TCompressor&) = delete;
  TCompressor& operator=(const TCompressor&) = delete;

  j_compress_ptr Info() { return &FInfo; }

 private:
  jpeg_compress_struct FInfo{};
  TJpegErrorMgr FErrors{};
};

J_COLOR_SPACE JpegColorSpaceOf(std::uint8_t Code) {
  switch (Code) {
    case JpegColorSpaceGrey: return JCS_GRAYSCALE;
    case JpegColorSpaceYCbCr: return JCS_YCbCr;
    case JpegColorSpaceCMYK: return JCS_CMYK;
    case JpegColorSpaceYCbCrK: return JCS_YCCK;
    default: return JCS_RGB;
  }
}

// CMYK and YCCK are written from C,M,Y,K rows.
bool TakesCmykRows(J_COLOR_SPACE ColorSpace) { return ColorSpace == JCS_CMYK || ColorSpace == JCS_YCCK; }

// A JFIF density field holds 1 to 65,535; 0 stands for the default resolution.
UINT16 DensityOf(std::int32_t Dpi, std::int32_t DefaultDpi) {
  return static_cast<UINT16>(std::clamp(Dpi == 0 ? DefaultDpi : Dpi, 1, 0xFFFF));
}

// Everything up to the first row: the image description, the options and
// the file's headers.
void StartCompression(j_compress_ptr Info, TIEBitmap& Source, const TIOParamsVals& Params) {
  const J_COLOR_SPACE ColorSpace = JpegColorSpaceOf(Params.JpegColorSpace);
  const bool CmykInput = TakesCmykRows(ColorSpace);
  Info->image_width = static_cast<JDIMENSION>(Source.GetWidth());
  Info->image_height = static_cast<JDIMENSION>(Source.GetHeight());
  // Bitmap rows are B,G,R; the library converts them to what is written.
  Info->input_components = CmykInput ? 4 : 3;
  Info->in_color_space = CmykInput ? JCS_CMYK : JCS_EXT_BGR;
  JpegGuarded(Common(Info), [Info, ColorSpace] {
    jpeg_set_defaults(Info);
    jpeg_set_colorspace(Info, ColorSpace);
  });
  Info->density_unit = 1;
  Info->X_density = DensityOf(Params.DpiX(), IEDefaultDpiX);
  Info->Y_density = DensityOf(Params.DpiY(), IEDefaultDpiY);
  constexpr J_DCT_METHOD Methods[] = {JDCT_ISLOW, JDCT_IFAST, JDCT_FLOAT};
  if (Params.JpegDCTMethod < std::size(Methods)) Info->dct_method = Methods[Params.JpegDCTMethod];
  Info->optimize_coding = Params.JpegOptimalHuffman ? TRUE : FALSE;
  Info->smoothing_factor = std::clamp(Params.JpegSmooth, 0, 100);
  const int Quality = Params.JpegQuality;
  JpegGuarded(Common(Info), [Info, Quality] { jpeg_set_quality(Info, Quality, TRUE); });
  if (ColorSpace == JCS_YCbCr) {
    constexpr int LumaSampling[][2] = {{2, 1}, {2, 2}, {1, 1}};
    if (Params.JpegChromaSubsampling < std::size(LumaSampling)) {
      Info->comp_info[0].h_samp_factor = LumaSampling[Params.JpegChromaSubsampling][0];
      Info->comp_info[0].v_samp_factor = LumaSampling[Params.JpegChromaSubsampling][1];
    }
    for (int Chroma = 1; Chroma <= 2; ++Chroma) {
      Info->comp_info[Chroma].h_samp_factor = 1;
      Info->comp_info[Chroma].v_samp_factor = 1;
    }
  }
  if (ColorSpace == JCS_CMYK) Info->write_JFIF_header = TRUE;
  const bool Progressive = Params.JpegProgressive;
  JpegGuarded(Common(Info), [Info, Progressive] {
    if (Progressive) jpeg_simple_progression(Info);
    jpeg_start_compress(Info, TRUE);
  });
}

// The stored markers in save order. The library writes its own Adobe
// marker, so a kept APP14 is never written back.
void WriteStoredMarkers(j_compress_ptr Info, TIEMarkerList& Markers) {
  Markers.SortForSave();
  for (std::int32_t Index = 0; Index < Markers.Count(); ++Index) {
    const int Code = Markers.MarkerType(Index);
    if (Code == IEMarkerAPP14) continue;
    const JOCTET* const Data = Markers.MarkerData(Index);
    const auto Length = static_cast<unsigned int>(Markers.MarkerLength(Index));
    JpegGuarded(Common(Info), [Info, Code, Data, Length] { jpeg_write_marker(Info, Code, Data, Length); });
  }
}

// Hands Row to the library; false once the write is to stop.
bool WriteRow(j_compress_ptr Info, JSAMPROW Row, TCodecRowProgress& RowProgress, const TIEAbortFlag& Aborting) {
  JSAMPROW* const Rows = &Row;
  const auto Written = JpegGuarded(
      Common(Info), [Info, Rows] { return static_cast<std::int32_t>(jpeg_write_scanlines(Info, Rows, 1)); });
  RowProgress.Advance(Written);
  return !Aborting;
}

// The rows converted to C,M,Y,K a band at a time, on several threads where
// the conversion may, before they go to the library one by one.
void WriteCMYKRowsInBands(j_compress_ptr Info, TIEBitmap& Source, TCodecRowProgress& RowProgress,
                          const TIEAbortFlag& Aborting) {
  const std::int32_t Width = Source.GetWidth();
  const std::int32_t Height = Source.GetHeight();
  const auto RowLength = static_cast<std::size_t>(Width) * 4;
  const std::int32_t BandRows = std::min(ColorStagingRows(Width), Height);
  std::vector<std::uint8_t> Staging(RowLength * static_cast<std::size_t>(BandRows));
  const bool OnThreads = Source.RowsReachableFromAnyThread() && ColorRowsConvertOnThreads(nullptr);
  for (std::int32_t First = 0; First < Height; First += BandRows) {
    const std::int32_t Staged = std::min(BandRows, Height - First);
    ScanRowsInBands(
        Staged, OnThreads ? ColorConversionBands(std::int64_t{Staged} * Width) : 1,
        [&](std::int32_t Row) {
          IEConvertColorRowHook(Source.GetRow(First + Row), ierfBGR,
                                Staging.data() + static_cast<std::size_t>(Row) * RowLength, ierfCMYKInverted, Width,
                                nullptr);
        },
        [](std::int32_t) {});
    for (std::int32_t Row = 0; Row < Staged; ++Row) {
      if (!WriteRow(Info, Staging.data() + static_cast<std::size_t>(Row) * RowLength, RowProgress, Aborting)) return;
    }
  }
}

void WriteRows(j_compress_ptr Info, TIEBitmap& Source, bool CmykInput, TCodecProgress& Progress,
               TIEAbortFlag& Aborting) {
  const TIERowAccessScope Access(Source, ieraRead);
  TCodecRowProgress RowProgress(Progress, Source.GetHeight());
  if (CmykInput && Source.GetPixelFormat() != ieCMYK) {
    WriteCMYKRowsInBands(Info, Source, RowProgress, Aborting);
    return;
  }
  // B,G,R rows, or ink rows as they are.
  while (Info->next_scanline < Info->image_height) {
    if (!WriteRow(Info, Source.GetRow(static_cast<std::int32_t>(Info->next_scanline)), RowProgress, Aborting)) break;
  }
}

}  // namespace

bool JpegCodesInkOf(const TIEBitmap& Bitmap, std::uint8_t JpegColorSpace) {
  return Bitmap.GetPixelFormat() == ieCMYK && TakesCmykRows(JpegColorSpaceOf(JpegColorSpace));
}

void WriteJpegStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress) {
  TIEAbortFlag UnattachedFlag = false;
  TIEAbortFlag& Aborting = CodecAbortFlag(Progress, UnattachedFlag);
  // Other pixel formats are encoded from a B,G,R copy; the caller's bitmap stays as it is.
  std::unique_ptr<TIEBitmap> Converted;
  TIEBitmap* Source = &Bitmap;
  if (Bitmap.GetPixelFormat() != ie24RGB && !JpegCodesInkOf(Bitmap, Params.JpegColorSpace)) {
    Converted = std::make_unique<TIEBitmap>();
    Converted->Assign(&Bitmap);
    Converted->ChangePixelFormat(ie24RGB);
    Source = Converted.get();
  }
  if (Source->GetWidth() == 0 || Source->GetHeight() == 0) {
    Aborting = true;
    return;
  }
  TCompressor Compressor(Aborting);
  j_compress_ptr const Info = Compressor.Info();
  JpegGuarded(Common(Info), [Info] { jpeg_CreateCompress(Info, JPEG_LIB_VERSION, sizeof(jpeg_compress_struct)); });
  JpegSetStreamDest(Info, Stream, &Aborting);
  if (Aborting) return;
  StartCompression(Info, *Source, Params);
  WriteStoredMarkers(Info, Params.JpegMarkerList);
  WriteRows(Info, *Source, TakesCmykRows(JpegColorSpaceOf(Params.JpegColorSpace)), Progress, Aborting);
  if (!Aborting) JpegGuarded(Common(Info), [Info] { jpeg_finish_compress(Info); });
}
