// The thumbnail view's loading of entry images: the choice between a load on
// the calling thread and the loader pool, the copy of the view's settings
// that each load reads, the load on the calling thread and the cancelling of
// loads.
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>

#include "iemio.h"
#include "iemview.h"
#include "iemviewloaderpool.h"
#include "imagingio.h"
#include "ioparams.h"
#include "platform.h"

namespace {

// CancelAllLoaders waits at most this many times this long for running loads.
constexpr int CancelWaitSteps = 10;
constexpr std::uint32_t CancelWaitStepMs = 100;

}  // namespace

void TIEMViewLoaderPoolDeleter::operator()(TIEMViewLoaderPool* Pool) const { delete Pool; }

TIEMViewLoaderPool& TImagingMView::LoaderPool() {
  if (!FLoaderPool) FLoaderPool.reset(new TIEMViewLoaderPool(*this));
  return *FLoaderPool;
}

bool TImagingMView::IsEntryVisible(const TIEMViewEntry& Entry) {
  const std::int32_t Left = Entry.CellX - FOriginX, Top = Entry.CellY - FOriginY;
  return Left <= Width() - 1 && Left + FThumbWidth - 1 >= 0 && Top <= Height() - 1 && Top + FThumbHeight - 1 >= 0;
}

bool TImagingMView::IsThumbnailVisible(std::int32_t Index) {
  const TIEMViewEntry* Entry = GetEntry(Index);
  return Entry != nullptr && IsEntryVisible(*Entry);
}

void TImagingMView::DropHiddenLoads() {
  // Cells move only on this thread, so visibility is decided here.
  if (FLoaderPool) FLoaderPool->DropLoads([this](const TIEMViewEntry& Entry) { return IsEntryVisible(Entry); });
}

void TImagingMView::AddToPriorityList(std::int32_t Index) {
  if (const TIEMViewEntry* Entry = GetEntry(Index)) {
    TIELockScope Lock(FLock);
    LoaderPool().AddPriority(Entry);
  }
}

void TImagingMView::ClearPriorityList() {
  TIELockScope Lock(FLock);
  if (FLoaderPool) FLoaderPool->ClearPriority();
}

bool TImagingMView::IsInPriorityList(std::int32_t Index) {
  const TIEMViewEntry* Entry = GetEntry(Index);
  TIELockScope Lock(FLock);
  return Entry != nullptr && FLoaderPool && FLoaderPool->IsPriority(Entry);
}

bool TImagingMView::HasImageSource(std::int32_t Index) const {
  const TIEMViewEntry* Entry = GetEntry(Index);
  if (Entry == nullptr) return false;
  return Entry->FileName.has_value() || (Entry->ImageID >= 0 && (OnImageIDRequest || OnImageIDRequestEx));
}

std::int32_t TImagingMView::PendingLoadCount() {
  TIELockScope Lock(FLock);
  return FLoaderPool ? FLoaderPool->PendingCount() : 0;
}

TIEMViewPlaceholder TImagingMView::PlaceholderSettings() {
  return TIEMViewPlaceholder{this, FThumbWidth, FThumbHeight, IconForUnreadable, OnWrongImage};
}

TIEMViewLoadRequest TImagingMView::LoadRequest(TIEMViewEntry& Entry, std::int32_t Index) {
  TIEMViewLoadRequest Request;
  Request.Entry = &Entry;
  Request.Index = Index;
  Request.FileName = Entry.FileName.value_or(std::wstring());
  Request.Background = Entry.Background;
  Request.Settings = TIEMViewLoadSettings{FStoreType,      FThumbWidth,      FThumbHeight, EmbeddedPreviews,
                                          ExifOrientation, ScaleSmallImages, StoreFilter};
  if (FMIOCompanion != nullptr) {
    Request.Settings.AutoAdjustDPI = FMIOCompanion->AutoAdjustDPI();
    Request.Settings.FilteredAdjustDPI = FMIOCompanion->FilteredAdjustDPI();
  }
  Request.Placeholder = PlaceholderSettings();
  // The window as it is now: a view without one has nothing to repaint. The
  // view finds the entry's cell on its own thread, where cells move.
  if (HandleAllocated()) {
    Request.Repaint = [Window = Handle(), Arrived = &Entry] {
      PostMessageW(Window, ArrivedCellMessage, 0, reinterpret_cast<LPARAM>(Arrived));
    };
  }
  return Request;
}

bool TImagingMView::RequestImage(std::int32_t Index) {
  TIEMViewEntry* Entry = GetEntry(Index);
  if (Entry == nullptr) return false;
  // Frames are read on the calling thread, by their files' own loaders.
  if (Entry->FileName && Entry->FileName->find(FrameNameSeparator) != std::wstring::npos) return false;
  TIELockScope Lock(FLock);
  if (Entry->StoreSlot) return true;
  DropHiddenLoads();
  if (FLoaderPool && FLoaderPool->Holds(Entry)) return true;
  if (Entry->ImageID >= 0 && (OnImageIDRequest || OnImageIDRequestEx)) return false;
  if (!Entry->FileName) return false;
  LoaderPool().Enqueue(LoadRequest(*Entry, Index), FThreadPoolSize);
  return true;
}

bool TImagingMView::LoadImageNow(std::int32_t Index) {
  TIEMViewEntry* Entry = GetEntry(Index);
  if (Entry == nullptr) return false;
  TIELockScope Lock(FLock);
  if (Entry->ImageID >= 0 && OnImageIDRequest) {
    TBitmap* Bitmap = nullptr;
    OnImageIDRequest(this, Entry->ImageID, Bitmap);
    StoreEntryTBitmap(Index, Bitmap);
    return true;
  }
  if (Entry->ImageID >= 0 && OnImageIDRequestEx) {
    TIEBitmap* Bitmap = nullptr;
    OnImageIDRequestEx(this, Entry->ImageID, Bitmap);
    StoreEntryImage(Index, Bitmap);
    return true;
  }
  if (!Entry->FileName) return true;
  const std::wstring FileName = *Entry->FileName;
  const bool IsFrame = FileName.find(FrameNameSeparator) != std::wstring::npos;
  std::int32_t Frame = 0;
  TImagingIO& IO = IsFrame ? GetFrameLoader(FileName, Frame) : *FIO;
  IO.OnProgress = FIO->OnProgress;
  TIEBitmap Bitmap;
  IO.BindBitmap(&Bitmap);
  const TIEMViewLoadRequest Request = LoadRequest(*Entry, Index);
  ApplyLoadSettings(IO, Request.Settings, Request.Background);
  try {
    if (IsFrame) {
      LoadEntryFrame(IO, Frame, Entry->Duration);
    } else {
      LoadThumbnailSource(IO, FileName, FThumbWidth);
    }
  } catch (...) {
    IO.SetAborting(true);
  }
  const bool Loaded = !IO.Aborting();
  if (!Loaded) DrawWrongImage(Bitmap, Index, FileName, Request.Placeholder);
  GetMIOCompanion().AssignParams(Index, IO.Params());
  Entry->Background = IO.GetBackground();
  StoreEntryImage(Index, &Bitmap);
  if (Loaded) {
    StoreEntryOriginalWidth(Index, IO.Params().OriginalWidth);
    StoreEntryOriginalHeight(Index, IO.Params().OriginalHeight);
  }
  IO.BindBitmap(nullptr);
  return Loaded;
}

void TImagingMView::AdoptLoadedImage(TIEMViewEntry& Entry, TIEBitmap& Image, const TIOParamsVals& Params,
                                     std::int32_t OriginalWidth, std::int32_t OriginalHeight, TColor Background) {
  Entry.Background = Background;
  // An image stored meanwhile (a load on the calling thread) stays.
  if (Entry.StoreSlot) return;
  Entry.StoreSlot = FImageList->StoreBitmap(Image);
  if (!Entry.StoreSlot) return;
  FImageList->SetOriginalWidth(Entry.StoreSlot, OriginalWidth);
  FImageList->SetOriginalHeight(Entry.StoreSlot, OriginalHeight);
  // The companion's parameters change with the entries, under this same
  // lock, so the entry's place now is its place there. A companion is made
  // on the GUI thread only: without one there is nothing to keep.
  if (FMIOCompanion == nullptr) return;
  const auto Place = std::find_if(FEntries.begin(), FEntries.end(), [&](const auto& E) { return E.get() == &Entry; });
  if (Place != FEntries.end()) FMIOCompanion->AssignParams(static_cast<std::int32_t>(Place - FEntries.begin()), Params);
}

void TImagingMView::CancelLoad(std::int32_t Index) {
  const TIEMViewEntry* Entry = GetEntry(Index);
  TIELockScope Lock(FLock);
  if (Entry != nullptr && FLoaderPool) FLoaderPool->Cancel(Entry);
}

void TImagingMView::CancelAllLoaders() {
  {
    TIELockScope Lock(FLock);
    if (!FLoaderPool) return;
    FLoaderPool->CancelAll();
  }
  for (int Step = 0; Step < CancelWaitSteps; ++Step) {
    {
      TIELockScope Lock(FLock);
      if (FLoaderPool->RunningCount() == 0) return;
    }
    platform::Sleep(CancelWaitStepMs);
  }
}

void TImagingMView::CancelAllLoads() {
  if ((ComponentState() & csDestroying) == 0) {
    CancelAllLoaders();
    return;
  }
  // The pool's destructor waits for every load; completions that run
  // meanwhile need the lock, so it is not held here.
  FLoaderPool.reset();
}
