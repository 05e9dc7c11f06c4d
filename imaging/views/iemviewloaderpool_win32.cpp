// The thumbnail view's loader pool and its starter thread.
#include <algorithm>
#include <chrono>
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

// While loads run the starter looks at the queue at least this often.
constexpr std::chrono::milliseconds BusyPollInterval{50};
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

struct TIEMViewLoaderPool::TLoad {
  explicit TLoad(TIEMViewLoadRequest FromRequest)
      : Request(std::move(FromRequest)),
        Entry(Request.Entry),
        Bitmap(std::make_unique<TIEBitmap>()),
        IO(std::make_unique<TImagingIO>(nullptr)) {}

  TIEMViewLoadRequest Request;
  // Null once cancelled: the load then stores nothing.
  TIEMViewEntry* Entry;
  std::unique_ptr<TIEBitmap> Bitmap;
  // Declared last, so freed first: its destructor waits for its worker,
  // which may still be using the bitmap.
  std::unique_ptr<TImagingIO> IO;
  // The completion has begun (set on the thread that runs it).
  std::atomic<bool> Completed{false};
  // The completion has ended; the starter may free the load.
  bool Finished = false;
};

class TIEMViewLoaderPool::TStarter : public TThread {
 public:
  explicit TStarter(TIEMViewLoaderPool& Pool) : FPool(Pool) {}
  ~TStarter() override {
    Terminate();
    WaitFor();
  }

 protected:
  void Execute() override { FPool.RunStarter(*this); }

 private:
  TIEMViewLoaderPool& FPool;
};

TIEMViewLoaderPool::TIEMViewLoaderPool(TImagingMView& View) : FView(View) {
  FStarter = std::make_unique<TStarter>(*this);
  FStarter->Start();
}

TIEMViewLoaderPool::~TIEMViewLoaderPool() {
  {
    TIELockScope Lock(FView.FLock);
    FStopping = true;
    CancelAll();
  }
  FStarter->Terminate();
  Wake();
  FStarter.reset();
  std::vector<std::unique_ptr<TLoad>> Left;
  {
    TIELockScope Lock(FView.FLock);
    Left.swap(FRunning);
  }
  // Each load's component waits for its worker; completions that run
  // meanwhile take the lock, so it is not held here.
  Left.clear();
}

bool TIEMViewLoaderPool::Holds(const TIEMViewEntry* Entry) const {
  const bool Queued = std::any_of(FQueue.begin(), FQueue.end(),
                                  [Entry](const TIEMViewLoadRequest& Request) { return Request.Entry == Entry; });
  return Queued || std::any_of(FRunning.begin(), FRunning.end(),
                               [Entry](const std::unique_ptr<TLoad>& Load) { return Load->Entry == Entry; });
}

void TIEMViewLoaderPool::Enqueue(TIEMViewLoadRequest Request, std::int32_t Limit) {
  FLimit = Limit;
  FQueue.push_back(std::move(Request));
  Wake();
}

void TIEMViewLoaderPool::CancelLoad(TLoad& Load) {
  Load.Entry = nullptr;
  Load.IO->SetAborting(true);
}

void TIEMViewLoaderPool::Cancel(const TIEMViewEntry* Entry) {
  std::erase_if(FQueue, [Entry](const TIEMViewLoadRequest& Request) { return Request.Entry == Entry; });
  std::erase(FPriority, Entry);
  for (auto& Load : FRunning) {
    if (Load->Entry == Entry) CancelLoad(*Load);
  }
}

void TIEMViewLoaderPool::CancelAll() {
  FPriority.clear();
  FQueue.clear();
  for (auto& Load : FRunning) {
    if (Load->Entry != nullptr) CancelLoad(*Load);
  }
}

void TIEMViewLoaderPool::DropLoads(const std::function<bool(const TIEMViewEntry&)>& Keep) {
  std::erase_if(
      FQueue, [&](const TIEMViewLoadRequest& Request) { return !Keep(*Request.Entry) && !IsPriority(Request.Entry); });
  for (auto& Load : FRunning) {
    if (Load->Entry != nullptr && !Keep(*Load->Entry) && !IsPriority(Load->Entry)) CancelLoad(*Load);
  }
}

void TIEMViewLoaderPool::AddPriority(const TIEMViewEntry* Entry) {
  if (!IsPriority(Entry)) FPriority.push_back(Entry);
}

bool TIEMViewLoaderPool::IsPriority(const TIEMViewEntry* Entry) const {
  return std::find(FPriority.begin(), FPriority.end(), Entry) != FPriority.end();
}

std::int32_t TIEMViewLoaderPool::PendingCount() const {
  return static_cast<std::int32_t>(FQueue.size() + FRunning.size());
}

void TIEMViewLoaderPool::Wake() {
  {
    std::lock_guard<std::mutex> Guard(FWakeMutex);
    FWakeRequested = true;
  }
  FWakeCondition.notify_one();
}

void TIEMViewLoaderPool::WaitForWork(bool Idle) {
  std::unique_lock<std::mutex> Guard(FWakeMutex);
  const auto Woken = [this] { return FWakeRequested; };
  if (Idle) {
    FWakeCondition.wait(Guard, Woken);
  } else {
    FWakeCondition.wait_for(Guard, BusyPollInterval, Woken);
  }
  FWakeRequested = false;
}

void TIEMViewLoaderPool::RunStarter(const TThread& Starter) {
  while (!Starter.Terminated()) {
    std::vector<std::unique_ptr<TLoad>> Done;
    std::vector<TLoad*> Started;
    bool Idle;
    {
      TIELockScope Lock(FView.FLock);
      for (auto& Load : FRunning) {
        if (Load->Finished) Done.push_back(std::move(Load));
      }
      std::erase(FRunning, nullptr);
      while (!FStopping && !FQueue.empty() && static_cast<std::int32_t>(FRunning.size()) < FLimit) {
        auto Load = std::make_unique<TLoad>(std::move(FQueue.front()));
        FQueue.erase(FQueue.begin());
        Started.push_back(Load.get());
        FRunning.push_back(std::move(Load));
      }
      Idle = FQueue.empty() && FRunning.empty();
    }
    // Freeing a load waits for its worker, which has left the lock for good.
    Done.clear();
    // Only this thread frees loads, and the pool's destructor after it has
    // ended: the started ones live on outside the lock.
    for (TLoad* Load : Started) BeginLoad(*Load);
    WaitForWork(Idle);
  }
}

void TIEMViewLoaderPool::BeginLoad(TLoad& Load) {
  TImagingIO& IO = *Load.IO;
  IO.BindBitmap(Load.Bitmap.get());
  ApplyLoadSettings(IO, Load.Request.Settings, Load.Request.Background);
  IO.OnFinishWork = [this, &Load](TObject*) { LoadFinished(Load); };
  IO.SetAsyncMode(true);
  try {
    LoadThumbnailSource(IO, Load.Request.FileName, Load.Request.Settings.ThumbWidth);
  } catch (...) {
    // A failure before a worker took the load (the file cannot be opened, no
    // thread could start): the completion runs here unless it has already.
    if (!Load.Completed) {
      IO.SetAborting(true);
      LoadFinished(Load);
    }
  }
}

void TIEMViewLoaderPool::LoadFinished(TLoad& Load) {
  Load.Completed = true;
  TImagingMView& View = FView;
  bool Live;
  {
    TIELockScope Lock(View.FLock);
    Live = Load.Entry != nullptr && !FStopping;
  }
  if (Live) {
    // The placeholder may ask the shell for an icon, and scaling takes a
    // while: both happen outside the lock.
    TImagingIO& IO = *Load.IO;
    if (IO.Aborting()) View.DrawWrongImage(*Load.Bitmap, Load.Request.Index, Load.Request.FileName);
    std::unique_ptr<TIEBitmap> Scaled = ScaleLoadedImage(*Load.Bitmap, Load.Request.Settings);
    const TIOParamsVals& Params = IO.Params();
    const std::int32_t OriginalWidth = Params.OriginalWidth > 0 ? Params.OriginalWidth : Load.Bitmap->GetWidth();
    const std::int32_t OriginalHeight = Params.OriginalHeight > 0 ? Params.OriginalHeight : Load.Bitmap->GetHeight();
    TIELockScope Lock(View.FLock);
    if (Load.Entry != nullptr && !FStopping) {
      View.AdoptLoadedImage(*Load.Entry, Scaled ? *Scaled : *Load.Bitmap, Params, OriginalWidth, OriginalHeight,
                            IO.GetBackground());
    }
  }
  const bool Repaint = !FStopping;
  {
    TIELockScope Lock(View.FLock);
    Load.Finished = true;
  }
  // From here on the load may be freed; the pool and the view outlive this
  // thread, as both wait for every worker before they go.
  Wake();
  if (Repaint) View.TWinControl::Invalidate();
}
