// The camera raw reader: metadata, identification, the limits gate, and the
// decoding and development of the sensor data into a bitmap.
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "exceptions.h"
#include "exifblock.h"
#include "ieabortflag.h"
#include "iebitmap.h"
#include "iebufferedstream.h"
#include "iecolormodels.h"
#include "iedefs.h"
#include "ieraw.h"
#include "ieraw_ciffmetadata.h"
#include "ieraw_develop.h"
#include "ieraw_limits.h"
#include "ieraw_loaders.h"
#include "ieraw_rowstages.h"
#include "iesaturatingmath.h"
#include "ioparams.h"
#include "iosettings.h"
#include "stream.h"

namespace {

constexpr std::int32_t RawReadBufferSize = 8192;

bool HasPixels(const TIEBitmap* Bitmap) {
  return Bitmap != nullptr && Bitmap->GetWidth() > 0 && Bitmap->GetHeight() > 0;
}

// The EXIF block of a TIFF-based file, or the records of a Canon heap file.
void ReadMetadata(TStream& Stream, TIOParamsVals& Params) {
  Stream.SetPosition(0);
  const std::int64_t TiffHeader = FindRawTIFFHeader(Stream);
  if (TiffHeader < 0) {
    ReadCanonCiffMetadata(Stream, Params);
    return;
  }
  Stream.SetPosition(TiffHeader);
  if (!ReadRawEXIF(Stream, Params)) return;
  // The EXIF reader has scaled the resolution to dots per inch already,
  // whatever the unit the file names.
  if (const std::optional<double> X = Params.ExifXResolution()) Params.SetDpiX(TruncLimited(*X));
  if (const std::optional<double> Y = Params.ExifYResolution()) Params.SetDpiY(TruncLimited(*Y));
}

// The development options of the load, as the decoder context takes them.
void CopyOptions(const TIOParamsVals& Params, TCameraRawContext& Context) {
  Context.HalfSize = Params.CameraRawHalfSize;
  Context.Gamma = static_cast<float>(Params.CameraRawGamma);
  Context.Brightness = static_cast<float>(Params.CameraRawBrightness);
  Context.RedScale = static_cast<float>(Params.CameraRawRedScale);
  Context.BlueScale = static_cast<float>(Params.CameraRawBlueScale);
  Context.BilinearOnly = Params.CameraRawBilinearOnly;
  Context.AutoBalance = Params.CameraRawAutoBalance;
  Context.CameraBalance = Params.CameraRawCameraBalance;
  Context.SplitGreens = Params.CameraRawSplitGreens;
  Context.DocumentMode = false;
  Context.UseSecondary = false;
}

// Make, model and second model, each one present joined to the next by a blank.
std::string CameraName(const TCameraRawContext& Context) {
  std::string Name;
  for (const std::string* Part : {&Context.Make, &Context.Model, &Context.Model2}) {
    if (Part->empty()) continue;
    if (!Name.empty()) Name += ' ';
    Name += *Part;
  }
  return Name;
}

// What the parameters say of a recognised file: the camera, the library's
// resolution, no palette, and the size of the developed picture, which loses
// a pixel at each edge.
void DescribePicture(const TCameraRawContext& Context, TIOParamsVals& Params) {
  Params.CameraRawCameraName = CameraName(Context);
  Params.SetDpiX(IEDefaultDpiX);
  Params.SetDpiY(IEDefaultDpiY);
  Params.ColorMap.clear();
  Params.Width = Context.Width - 2;
  Params.Height = Context.Height - 2;
  Params.OriginalWidth = Params.Width;
  Params.OriginalHeight = Params.Height;
}

void ReportProgress(TCodecProgress& Progress, std::int32_t Percent) {
  if (Progress.OnProgress) Progress.OnProgress(Progress.Sender, Percent);
}

// The stages after the decoder, in their order: white balance (or the
// Foveon reconstruction), bilinear demosaicing where a pattern remains,
// colour conversion (these three row by row), the output in the depth the
// parameters ask for, and the turn of a 45-degree Fuji picture.
void DevelopSensorImage(TCameraRawContext& Context, TIEBitmap& Bitmap, TIOParamsVals& Params,
                        TCodecProgress& Progress) {
  Context.Height = Context.ImageHeight;
  Context.Width = Context.ImageWidth;
  Context.BilinearOnly = true;
  if (Context.IsFoveon) foveon_interpolate(Context);
  ReportProgress(Progress, 70);
  DevelopCameraRawRows(Context, !Context.IsFoveon);
  ReportProgress(Progress, 85);
  if (Params.NativePixelFormat) {
    write_ppm16(Context, Bitmap);
  } else {
    write_ppm(Context, Bitmap);
  }
  Context.Image = {};
  ReportProgress(Progress, 90);
  if (!Context.FujiRotate) return;
  if (Bitmap.GetPixelFormat() == ieRGB48) {
    fuji_rotate48(Bitmap);
  } else {
    fuji_rotate24(Bitmap);
  }
}

// The options of a load with Params and the stream, as identification takes
// them.
void PrepareContext(TStream& Stream, const TIOParamsVals& Params, TCodecProgress& Progress,
                    TCameraRawContext& Context) {
  CopyOptions(Params, Context);
  Context.FujiRotate = false;
  Context.Progress = Progress;
  Context.Stream = &Stream;
}

// The sensor image's shrink of a load: halved at half size where a filter
// pattern lets neighbours share a pixel.
std::int32_t LoadShrink(const TCameraRawContext& Context) {
  return Context.HalfSize && (Context.Filters & 0xFF) != 0 ? 1 : 0;
}

// The sensor data decoded into an image of the context's size (halved at
// half size) and developed into Bitmap. False when the decoder cannot decode
// the file, the limits refuse the image, the load was stopped while decoding
// or no sample reached the picture: Bitmap is then as it was.
bool DecodeSensorData(TCameraRawContext& Context, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress) {
  Context.Shrink = LoadShrink(Context);
  const TIEBitmapPixelFormat Output = Params.NativePixelFormat ? ieRGB48 : ie24RGB;
  if (!CameraRawLoaderDecodes(Context.Loader) ||
      !CameraRawImageAllowed(Context, IEBitmapBitCount[Output], Bitmap.RowAlignment())) {
    return false;
  }
  Context.AllocateImage();
  BuildCameraMatrix(Context);
  LoadCameraRawSensorData(Context);
  if (*Progress.Aborting || !Context.PictureReached) return false;
  DevelopSensorImage(Context, Bitmap, Params, Progress);
  return true;
}

// Steps 2 to 8 of a read: everything but the embedded preview.
void ReadSensorFile(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, bool ParamsOnly,
                    TCodecProgress& Progress) {
  TIEBufferedReadStream Buffered(Stream, RawReadBufferSize, IEBufferedReadRelativeOrigin);
  ReadMetadata(Buffered, Params);
  const bool MatchPreview = Params.CameraRawMatchPreview && HasPixels(Params.ExifThumbnail.get());

  Buffered.SetPosition(0);
  auto Context = std::make_unique<TCameraRawContext>();
  PrepareContext(Buffered, Params, Progress, *Context);
  if (MatchPreview) Context->Brightness = 0.5f;
  if (IdentifyCameraRaw(*Context) != 0 || !CameraRawSizesAllowed(*Context)) {
    *Progress.Aborting = true;
    return;
  }
  DescribePicture(*Context, Params);
  // The developed picture's samples, for a read of the parameters too: what
  // they held before is another file's.
  Params.BitsPerSample = Params.NativePixelFormat ? 16 : 8;
  Params.SamplesPerPixel = 3;
  if (!ParamsOnly) {
    if (!DecodeSensorData(*Context, Bitmap, Params, Progress)) {
      *Progress.Aborting = true;
      return;
    }
    if (MatchPreview) MatchHistograms(*Params.ExifThumbnail, Bitmap);
  }
  ReportProgress(Progress, 100);
}

// The embedded preview as the picture: true when the file has one.
bool LoadEmbeddedPreview(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress) {
  if (Params.ExifThumbnail) Params.ExifThumbnail->ReleasePixels(true);
  ReadSensorFile(Stream, Bitmap, Params, true, Progress);
  if (*Progress.Aborting || !HasPixels(Params.ExifThumbnail.get())) return false;
  Bitmap.Assign(Params.ExifThumbnail.get());
  return true;
}

}  // namespace

void ReadCameraRawStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, bool ParamsOnly,
                         TCodecProgress& Progress) {
  // Whatever a decoder or a stage raises (a table that overflows, a buffer
  // that cannot be had) ends the read as failed.
  try {
    if (!ParamsOnly && Params.CameraRawLoadPreview()) {
      const std::int64_t Start = Stream.Position();
      if (LoadEmbeddedPreview(Stream, Bitmap, Params, Progress) || *Progress.Aborting) return;
      Stream.SetPosition(Start);
    }
    ReadSensorFile(Stream, Bitmap, Params, ParamsOnly, Progress);
  } catch (const Exception&) {
    *Progress.Aborting = true;
  } catch (const std::bad_alloc&) {
    *Progress.Aborting = true;
  }
}

bool CameraRawSensorDataDecode(TStream& Stream, const TIOParamsVals& Params) {
  // The decoders only store samples, never read them back: one pixel for
  // each 16 x 16 sensor positions decodes the data as a load does, with a
  // 256th of the load's memory for the sensor image.
  constexpr std::int32_t CheckShrink = 4;
  TIEAbortFlag Aborting{false};
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  try {
    TIEBufferedReadStream Buffered(Stream, RawReadBufferSize, IEBufferedReadRelativeOrigin);
    auto Context = std::make_unique<TCameraRawContext>();
    PrepareContext(Buffered, Params, Progress, *Context);
    if (IdentifyCameraRaw(*Context) != 0 || !CameraRawSizesAllowed(*Context)) return false;
    // What the load would allocate is held against the limits as the load holds it.
    Context->Shrink = LoadShrink(*Context);
    const TIEBitmapPixelFormat Output = Params.NativePixelFormat ? ieRGB48 : ie24RGB;
    if (!CameraRawLoaderDecodes(Context->Loader) ||
        // A new bitmap's rows, as the load's bitmap has them.
        !CameraRawImageAllowed(*Context, IEBitmapBitCount[Output], TIEBitmap().RowAlignment())) {
      return false;
    }
    Context->Shrink = CheckShrink;
    Context->AllocateImage();
    BuildCameraMatrix(*Context);
    LoadCameraRawSensorData(*Context);
    return !Aborting && Context->PictureReached;
  } catch (const Exception&) {
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
}
