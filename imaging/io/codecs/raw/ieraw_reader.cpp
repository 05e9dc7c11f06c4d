// The camera raw reader: metadata, identification, the limits gate, and the
// decoding and development of the sensor data into a bitmap.
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "exceptions.h"
#include "exifblock.h"
#include "iebitmap.h"
#include "iebufferedstream.h"
#include "iedefs.h"
#include "ieraw.h"
#include "ieraw_ciffmetadata.h"
#include "ieraw_limits.h"
#include "iesaturatingmath.h"
#include "ioparams.h"
#include "iosettings.h"
#include "stream.h"

namespace {

constexpr std::int32_t ReadBufferSize = 8192;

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

// Steps 2 to 8 of a read: everything but the embedded preview.
void ReadSensorFile(TStream& Stream, [[maybe_unused]] TIEBitmap& Bitmap, TIOParamsVals& Params, bool ParamsOnly,
                    TCodecProgress& Progress) {
  TIEBufferedReadStream Buffered(Stream, ReadBufferSize, IEBufferedReadRelativeOrigin);
  ReadMetadata(Buffered, Params);
  const bool MatchPreview = Params.CameraRawMatchPreview && HasPixels(Params.ExifThumbnail.get());

  Buffered.SetPosition(0);
  auto Context = std::make_unique<TCameraRawContext>();
  CopyOptions(Params, *Context);
  if (MatchPreview) Context->Brightness = 0.5f;
  Context->FujiRotate = false;
  Context->Progress = Progress;
  Context->Stream = &Buffered;
  if (IdentifyCameraRaw(*Context) != 0 || !CameraRawSizesAllowed(*Context)) {
    *Progress.Aborting = true;
    return;
  }
  DescribePicture(*Context, Params);
  if (!ParamsOnly) {
    Context->Shrink = Context->HalfSize && (Context->Filters & 0xFF) != 0 ? 1 : 0;
    if (!CameraRawImageAllowed(*Context)) {
      *Progress.Aborting = true;
      return;
    }
    *Progress.Aborting = true;
    return;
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
