// The decoding of one strip or tile (or of one strip of every sample plane)
// into bitmap rows: decompression, predictor, conversion and progress.
#include <cmath>
#include <cstring>

#include "codecrowprogress.h"
#include "ioparams.h"
#include "tiffdecode.h"

TTiffStripDecoder::TTiffStripDecoder(const TTiffIfdContext& Context, TTIFFVars& Vars, TIEBitmap& Bitmap,
                                     TCodecProgress& Progress)
    : FContext(Context), FVars(Vars), FBitmap(Bitmap), FProgress(Progress) {}

TTiffStripDecoder::~TTiffStripDecoder() = default;

bool TTiffStripDecoder::Aborting() { return CodecAbortFlag(FProgress, FAbortFallback); }

void TTiffStripDecoder::Abort() { CodecAbortFlag(FProgress, FAbortFallback) = true; }

bool TTiffStripDecoder::Prepare() {
  // JPEG strips are whole JPEG streams; the JPEG reader converts them.
  if (FVars.Compression == TiffCompressionJpeg) return true;
  // Fax rows are one bit a pixel: other layouts have no meaning in them;
  // pages of unknown compressions are refused.
  const bool FaxLayout = FVars.BitsPerSample == 1 && FVars.SamplesPerPixel == 1;
  if (!IsTiffRowCompressionSupported(FVars.Compression) || (IsTiffFaxCompression(FVars.Compression) && !FaxLayout) ||
      !FConverter.Prepare(FContext, FVars, FBitmap.GetPixelFormat())) {
    Abort();
    return false;
  }
  return true;
}

bool TTiffStripDecoder::ChunkyGeometry(std::int32_t Width, TTiffRowGeometry& Geometry) {
  return ComputeTiffRowGeometry(FVars, Width, FVars.SamplesPerPixel, !FConverter.WantsPackedBits(), Geometry);
}

void TTiffStripDecoder::CountRow() {
  ++FProgress.RowsDone;
  if (!FProgress.OnProgress) return;
  const auto Percent =
      static_cast<std::int32_t>(std::nearbyint(static_cast<long double>(FProgress.RowsDone) * FProgress.PercentPerRow));
  if (Percent == FLastPercent) return;
  FLastPercent = Percent;
  FProgress.OnProgress(FProgress.Sender, Percent);
}

void TTiffStripDecoder::DecodeStrip(std::span<std::uint8_t> Data, const TTiffSegmentPlace& Place) {
  if (FVars.Compression == TiffCompressionJpeg) {
    DecodeJpegStrip(Data, Place);
    return;
  }
  TTiffRowGeometry Geometry;
  if (!ChunkyGeometry(Place.Width, Geometry)) {
    Abort();
    return;
  }
  TTiffRowDecompressor Rows(FVars, Geometry, !FConverter.WantsPackedBits(), Data);
  for (std::int32_t Row = 0; Row < Place.VisibleRows && !Aborting(); ++Row) {
    std::uint8_t* Samples = Rows.NextRow();
    // A strip that ends early leaves its remaining rows as they are.
    if (Samples == nullptr) {
      if (Rows.Damaged()) Abort();
      return;
    }
    UndoTiffPredictor(FVars, Samples, Place.Width, FVars.SamplesPerPixel);
    FConverter.Convert(Samples, Place.VisibleWidth, FBitmap, Place.X, Place.FirstRow + Row);
    CountRow();
  }
}

void TTiffStripDecoder::DecodePlanarStrips(std::span<std::vector<std::uint8_t>> Planes, std::int32_t FirstRow,
                                           std::int32_t VisibleRows) {
  const std::int32_t Width = FVars.ImageWidth;
  const auto PlaneCount = static_cast<std::int32_t>(Planes.size());
  TTiffRowGeometry Geometry;
  if (FVars.Compression == TiffCompressionJpeg || !FConverter.SupportsPlanar() || PlaneCount != FVars.SamplesPerPixel ||
      !ComputeTiffRowGeometry(FVars, Width, 1, true, Geometry)) {
    Abort();
    return;
  }
  // Each plane row is decompressed and undifferenced on its own, then the
  // samples are interleaved into one row of whole pixels.
  const std::size_t SampleBytes = FVars.BitsPerSample >= 8 ? static_cast<std::size_t>(FVars.BitsPerSample / 8) : 1;
  std::vector<std::unique_ptr<TTiffRowDecompressor>> Decompressors;
  for (std::vector<std::uint8_t>& Plane : Planes) {
    Decompressors.push_back(std::make_unique<TTiffRowDecompressor>(FVars, Geometry, true, Plane));
  }
  std::vector<std::uint8_t> Pixels(static_cast<std::size_t>(Width) * static_cast<std::size_t>(PlaneCount) *
                                   SampleBytes);
  const std::size_t PixelStride = static_cast<std::size_t>(PlaneCount) * SampleBytes;
  for (std::int32_t Row = 0; Row < VisibleRows && !Aborting(); ++Row) {
    for (std::int32_t Plane = 0; Plane < PlaneCount; ++Plane) {
      TTiffRowDecompressor& Decompressor = *Decompressors[static_cast<std::size_t>(Plane)];
      std::uint8_t* Samples = Decompressor.NextRow();
      if (Samples == nullptr) {
        if (Decompressor.Damaged()) Abort();
        return;
      }
      UndoTiffPredictor(FVars, Samples, Width, 1);
      std::uint8_t* Out = Pixels.data() + static_cast<std::size_t>(Plane) * SampleBytes;
      for (std::size_t Index = 0; Index < static_cast<std::size_t>(Width); ++Index) {
        std::memcpy(Out + Index * PixelStride, Samples + Index * SampleBytes, SampleBytes);
      }
    }
    FConverter.Convert(Pixels.data(), Width, FBitmap, 0, FirstRow + Row);
    CountRow();
  }
}
