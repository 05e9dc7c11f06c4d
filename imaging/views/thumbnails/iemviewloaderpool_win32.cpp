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
    IO.LoadImageFileSniffed(FileName);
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
      : TLoad(std::move(FromRequest)),
        FQueue(Queue),
        FView(View),
        FBitmap(std::make_unique<TIEBitmap>()),
        FIO(std::make_unique<TImagingIO>(nullptr)) {}

  void Start() override;
  // Stops the codec at work; the load's own flag keeps the cancel for a
  // worker that has not reached its wrapper yet, which clears Aborting there.
  void Abort() override {
    FCancelled = true;
    FIO->SetAborting(true);
  }

 private:
  // The completion, on the load's worker (or on the starter when the load
  // could not start): the placeholder when the load failed, the image scaled
  // and stored, then the queue told.
  void Complete();

  // The queue itself, not the pool: loads end while the queue's destructor
  // waits for them, when the pool around it has gone.
  TIEMViewLoaderQueue& FQueue;
  TImagingMView& FView;
  std::unique_ptr<TIEBitmap> FBitmap;
  // The completion has begun (set on the thread that runs it).
  std::atomic<bool> FCompleted{false};
  // Cancelled, whenever that came: before the start, before the worker took
  // the load, or while it reads.
  std::atomic<bool> FCancelled{false};
  // Declared last, so freed first: its destructor waits for its worker,
  // which may still be using the bitmap.
  std::unique_ptr<TImagingIO> FIO;
};

TIEMViewLoaderPool::TIEMViewLoaderPool(TImagingMView& View)
    : TIEMViewLoaderQueue(View.FLock, [this, &View](TIEMViewLoadRequest Request) -> std::unique_ptr<TLoad> {
        return std::make_unique<TThumbnailLoad>(*this, View, std::move(Request));
      }) {}

void TIEMViewLoaderPool::TThumbnailLoad::Start() {
  if (FCancelled) {
    FQueue.Finish(*this);
    return;
  }
  TImagingIO& IO = *FIO;
  IO.BindBitmap(FBitmap.get());
  ApplyLoadSettings(IO, Request.Settings, Request.Background);
  // A cancel that the worker's wrapper cleared as it started is put back at
  // the codec's first report, before it reads the pixels.
  IO.OnProgress = [this](TObject*, std::int32_t) {
    if (FCancelled) FIO->SetAborting(true);
  };
  IO.OnFinishWork = [this](TObject*) { Complete(); };
  IO.SetAsyncMode(true);
  try {
    LoadThumbnailSource(IO, Request.FileName, Request.Settings.ThumbWidth);
  } catch (...) {
    // A failure before a worker took the load (the file cannot be opened, no
    // thread could start): the completion runs here unless it has already.
    if (!FCompleted) {
      IO.SetAborting(true);
      Complete();
    }
  }
}

void TIEMViewLoaderPool::TThumbnailLoad::Complete() {
  FCompleted = true;
  bool Live;
  {
    TIELockScope Lock(FView.FLock);
    Live = FQueue.Target(*this) != nullptr;
  }
  bool Stored = false;
  if (Live) {
    // The placeholder may ask the shell for an icon, and scaling takes a
    // while: both happen outside the lock.
    TImagingIO& IO = *FIO;
    const bool Failed = IO.Aborting();
    if (Failed) DrawWrongImage(*FBitmap, Request.Index, Request.FileName, Request.Placeholder);
    std::unique_ptr<TIEBitmap> Scaled = ScaleLoadedImage(*FBitmap, Request.Settings);
    // A placeholder's size is its own, whatever the file's header said.
    const TIOParamsVals& Params = IO.Params();
    const bool HasOriginal = !Failed && Params.OriginalWidth > 0 && Params.OriginalHeight > 0;
    const std::int32_t OriginalWidth = HasOriginal ? Params.OriginalWidth : FBitmap->GetWidth();
    const std::int32_t OriginalHeight = HasOriginal ? Params.OriginalHeight : FBitmap->GetHeight();
    TIELockScope Lock(FView.FLock);
    if (TIEMViewEntry* Entry = FQueue.Target(*this)) {
      FView.AdoptLoadedImage(*Entry, Scaled ? *Scaled : *FBitmap, Params, OriginalWidth, OriginalHeight,
                             IO.GetBackground());
      Stored = true;
    }
  }
  if (Stored && Request.Repaint) Request.Repaint();
  // The last step: the starter may free the load from here on.
  FQueue.Finish(*this);
}
