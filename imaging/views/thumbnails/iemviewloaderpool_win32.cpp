// The thumbnail view's loader pool: a load's reading options, its source,
// the scaling of its image, and the thumbnail load on an I/O component.
#include <atomic>
#include <memory>
#include <utility>

#include "formatdetection.h"
#include "formatregistry.h"
#include "iegeometry.h"
#include "iemviewloaderpool.h"
#include "ienearest.h"
#include "ieresample.h"
#include "ieresamplebilevel.h"
#include "imagingio.h"
#include "ioparams.h"

namespace {

// Embedded previews are large enough for thumbnails up to this size.
constexpr std::int32_t MaxPreviewThumbSide = 200;
// A loader keeps the memory of the image it decoded up to this size for its
// next load: a photo decoded at a thumbnail's reduced scale fits.
constexpr std::int64_t LargestKeptDecode = 4 << 20;
// JPEG scale 0 picks the largest reduction that keeps the wanted size.
constexpr std::uint8_t JpegScaleAutomatic = 0;
constexpr std::uint8_t JpegScaleFull = 1;
constexpr std::uint8_t JpegFastIntegerDCT = 1;

}  // namespace

void ApplyLoadSettings(TImagingIO& IO, const TIEMViewLoadSettings& Settings, TColor Background) {
  IO.SetBackground(Background);
  TIOParamsVals& Params = IO.Params();
  if (Settings.StoreType == ietThumb) {
    Params.JpegScale = JpegScaleAutomatic;
    Params.JpegDCTMethod = JpegFastIntegerDCT;
    Params.Width = Settings.ThumbWidth;
    Params.Height = Settings.ThumbHeight;
    const bool Previews = Settings.ThumbWidth <= MaxPreviewThumbSide && Settings.ThumbHeight <= MaxPreviewThumbSide &&
                          Settings.EmbeddedPreviews;
    Params.SetLoadExifThumbnail(Previews);
    Params.SetLoadRawPreview(Previews);
  } else {
    Params.JpegScale = JpegScaleFull;
  }
  Params.SetAutoOrientation(Settings.ExifOrientation);
  IO.SetAutoAdjustDPI(Settings.AutoAdjustDPI);
  IO.SetFilteredAdjustDPI(Settings.FilteredAdjustDPI);
}

void LoadThumbnailSource(TImagingIO& IO, const std::wstring& FileName, std::int32_t ThumbWidth) {
  const std::int32_t FileType = DetectFileFormat(FileName, false);
  if (FileType == ioWMF || FileType == ioEMF) {
    // Drawn at the cell's width rather than at its own size and scaled down.
    IO.LoadMetafileFile(FileName, ThumbWidth, -1, true);
  } else {
    // The content is told once: each telling opens and probes the file.
    IO.LoadImageFileDetected(FileName, FileType);
  }
}

std::unique_ptr<TIEBitmap> ScaleLoadedImage(TIEBitmap& Image, const TIEMViewLoadSettings& Settings) {
  const std::int32_t Width = Image.GetWidth(), Height = Image.GetHeight();
  if (Settings.StoreType == ietNormal) return nullptr;
  if (!Settings.ScaleSmallImages && Width <= Settings.ThumbWidth && Height <= Settings.ThumbHeight) return nullptr;
  std::int32_t TargetWidth = Settings.ThumbWidth, TargetHeight = Settings.ThumbHeight;
  FitSizeInBox(Width, Height, Settings.ThumbWidth, Settings.ThumbHeight, TargetWidth, TargetHeight);
  if (TargetWidth == Width && TargetHeight == Height) return nullptr;
  auto Scaled = std::make_unique<TIEBitmap>(TargetWidth, TargetHeight, ie24RGB);
  if (Image.GetPixelFormat() == ie1g) {
    ShrinkAreaAverage(Image, 0, 0, Width - 1, Height - 1, *Scaled);
  } else if (Settings.StoreFilter != rfNone) {
    if (Image.GetPixelFormat() != ie24RGB) Image.ConvertPixelsTo(ie24RGB);
    ResampleFiltered(Image, *Scaled, Settings.StoreFilter);
  } else {
    Scaled->AllocatePixels(TargetWidth, TargetHeight, Image.GetPixelFormat());
    ResampleNearest(Image, *Scaled);
  }
  if (Image.HasAlpha()) {
    TIEBitmap& ImageAlpha = *Image.GetAlphaBitmap();
    TIEBitmap& ScaledAlpha = *Scaled->GetAlphaBitmap();
    ResampleGray8(ImageAlpha, ScaledAlpha, Settings.StoreFilter == rfNone ? rfFastLinear : Settings.StoreFilter);
    ScaledAlpha.Solid = ImageAlpha.Solid;
  }
  return Scaled;
}

class TIEMViewLoaderPool::TThumbnailLoad final : public TLoad {
 public:
  TThumbnailLoad(TIEMViewLoaderQueue& Queue, TImagingMView& View, TIEMViewLoadRequest FromRequest)
      : TLoad(std::move(FromRequest)), FQueue(Queue), FView(View), FIO(std::make_unique<TImagingIO>(nullptr)) {}

  void Run(TIEMViewLoaderWorkspace& Workspace) override;
  // Stops the codec at work; the load's own flag keeps the cancel for a load
  // that has not reached its wrapper yet, which clears Aborting there.
  void Abort() override {
    FCancelled = true;
    FIO->SetAborting(true);
  }

 private:
  // The placeholder when the load failed, the image scaled and stored.
  void Complete(TIEBitmap& Bitmap);

  // The queue itself, not the pool: loads end while the queue's destructor
  // waits for them, when the pool around it has gone.
  TIEMViewLoaderQueue& FQueue;
  TImagingMView& FView;
  // Cancelled, whenever that came: before the load ran or while it reads.
  std::atomic<bool> FCancelled{false};
  std::unique_ptr<TImagingIO> FIO;
};

TIEMViewLoaderPool::TIEMViewLoaderPool(TImagingMView& View)
    : TIEMViewLoaderQueue(View.FLock, [this, &View](TIEMViewLoadRequest Request) -> std::unique_ptr<TLoad> {
        return std::make_unique<TThumbnailLoad>(*this, View, std::move(Request));
      }) {}

void TIEMViewLoaderPool::TThumbnailLoad::Run(TIEMViewLoaderWorkspace& Workspace) {
  if (FCancelled) return;
  TIEBitmap& Bitmap = Workspace.Decoded;
  TImagingIO& IO = *FIO;
  IO.BindBitmap(&Bitmap);
  ApplyLoadSettings(IO, Request.Settings, Request.Background);
  // A cancel that the wrapper cleared as it started is put back at the
  // codec's first report, before it reads the pixels.
  IO.OnProgress = [this](TObject*, std::int32_t) {
    if (FCancelled) FIO->SetAborting(true);
  };
  try {
    LoadThumbnailSource(IO, Request.FileName, Request.Settings.ThumbWidth);
  } catch (...) {
    IO.SetAborting(true);
  }
  Complete(Bitmap);
  IO.BindBitmap(nullptr);
  // A photo-sized image is not kept for a load that may never come.
  if (static_cast<std::int64_t>(Bitmap.GetRowLength()) * Bitmap.GetHeight() > LargestKeptDecode) {
    Bitmap.ReleasePixels(true);
  }
}

void TIEMViewLoaderPool::TThumbnailLoad::Complete(TIEBitmap& Bitmap) {
  {
    TIELockScope Lock(FView.FLock);
    if (FQueue.Target(*this) == nullptr) return;
  }
  // The placeholder may ask the shell for an icon, and scaling takes a
  // while: both happen outside the lock.
  TImagingIO& IO = *FIO;
  const bool Failed = IO.Aborting();
  if (Failed) DrawWrongImage(Bitmap, Request.Index, Request.FileName, Request.Placeholder);
  std::unique_ptr<TIEBitmap> Scaled = ScaleLoadedImage(Bitmap, Request.Settings);
  // A placeholder's size is its own, whatever the file's header said.
  const TIOParamsVals& Params = IO.Params();
  const bool HasOriginal = !Failed && Params.OriginalWidth > 0 && Params.OriginalHeight > 0;
  const std::int32_t OriginalWidth = HasOriginal ? Params.OriginalWidth : Bitmap.GetWidth();
  const std::int32_t OriginalHeight = HasOriginal ? Params.OriginalHeight : Bitmap.GetHeight();
  {
    TIELockScope Lock(FView.FLock);
    TIEMViewEntry* Entry = FQueue.Target(*this);
    if (Entry == nullptr) return;
    FView.AdoptLoadedImage(*Entry, Scaled ? *Scaled : Bitmap, Params, OriginalWidth, OriginalHeight,
                           IO.GetBackground());
  }
  if (Request.Repaint) Request.Repaint();
}
