// The thumbnail view's loader pool: the queue of entries waiting for a
// loader, the running loads (each an asynchronous I/O component on a bitmap of
// its own), the priority list, and the starter thread that starts queued
// loads and frees finished ones. Lists and loads are guarded by the view's
// lock; loads name their entries by pointer, so that list changes never
// redirect them, and a removed entry's load is cancelled before the entry goes.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "iemview.h"

// What a load needs of the view, taken on the GUI thread when the load is
// asked for, so that the threads of the pool never read the view's settings.
struct TIEMViewLoadSettings {
  TIEStoreType StoreType = ietNormal;
  std::int32_t ThumbWidth = 0;
  std::int32_t ThumbHeight = 0;
  bool EmbeddedPreviews = false;
  bool ExifOrientation = false;
  bool ScaleSmallImages = true;
  TResampleFilter StoreFilter = rfNone;
};

struct TIEMViewLoadRequest {
  TIEMViewEntry* Entry = nullptr;
  // The entry's index when the load was asked for.
  std::int32_t Index = -1;
  std::wstring FileName;
  TColor Background = 0;
  TIEMViewLoadSettings Settings;
};

// Background and the reading options of Settings given to IO.
void ApplyLoadSettings(TImagingIO& IO, const TIEMViewLoadSettings& Settings, TColor Background);
// Reads FileName, its format told by its content, into IO's bitmap; a
// metafile is rasterized ThumbWidth pixels wide in its aspect ratio, what it
// leaves untouched transparent.
void LoadThumbnailSource(TImagingIO& IO, const std::wstring& FileName, std::int32_t ThumbWidth);
// Image scaled to the size the store keeps; nil when it is kept as it is. A
// deep-colour image is turned 24-bit in place first when filtered.
std::unique_ptr<TIEBitmap> ScaleLoadedImage(TIEBitmap& Image, const TIEMViewLoadSettings& Settings);

class TIEMViewLoaderPool {
 public:
  explicit TIEMViewLoaderPool(TImagingMView& View);
  // Cancels everything, stops the starter and waits for every running load:
  // nothing is stored into the view afterwards.
  ~TIEMViewLoaderPool();
  TIEMViewLoaderPool(const TIEMViewLoaderPool&) = delete;
  TIEMViewLoaderPool& operator=(const TIEMViewLoaderPool&) = delete;

  // The rest runs under the view's lock.
  // Whether Entry is queued or has a load running.
  bool Holds(const TIEMViewEntry* Entry) const;
  // Queues the request; at most Limit loads run at once.
  void Enqueue(TIEMViewLoadRequest Request, std::int32_t Limit);
  // Removes Entry from the queue and the priority list and cancels its load.
  void Cancel(const TIEMViewEntry* Entry);
  void CancelAll();
  // Keeps only the queued and running loads of entries that Keep accepts or
  // that are in the priority list.
  void DropLoads(const std::function<bool(const TIEMViewEntry&)>& Keep);
  void AddPriority(const TIEMViewEntry* Entry);
  void ClearPriority() { FPriority.clear(); }
  bool IsPriority(const TIEMViewEntry* Entry) const;
  // Queued plus running, finished ones not yet freed included.
  std::int32_t PendingCount() const;
  std::int32_t RunningCount() const { return static_cast<std::int32_t>(FRunning.size()); }

 private:
  struct TLoad;
  class TStarter;

  // The starter's loop: frees finished loads, starts queued ones while fewer
  // than the limit run, and waits for a wake-up (50 ms while loads run).
  void RunStarter(const TThread& Starter);
  // Runs outside the lock on the starter thread.
  void BeginLoad(TLoad& Load);
  // A load's completion, on its worker (or on the starter when it could not
  // start): scales and stores its image, then marks it finished.
  void LoadFinished(TLoad& Load);
  void CancelLoad(TLoad& Load);
  // A wake-up that comes while the starter is busy is kept for its next wait.
  void Wake();
  void WaitForWork(bool Idle);

  TImagingMView& FView;
  std::vector<TIEMViewLoadRequest> FQueue;
  std::vector<std::unique_ptr<TLoad>> FRunning;
  std::vector<const TIEMViewEntry*> FPriority;
  std::int32_t FLimit = 0;
  std::atomic<bool> FStopping{false};
  std::mutex FWakeMutex;
  std::condition_variable FWakeCondition;
  bool FWakeRequested = false;
  std::unique_ptr<TStarter> FStarter;
};
