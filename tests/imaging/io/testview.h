// A view for the tests of components that attach to views: it shows a
// TIEBitmap of its own (or only a framework bitmap), counts what attached
// components ask of it and from which thread, and has no window (a derived
// test view gives it one where the platform has windows).
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "ieattachableview.h"
#include "iebitmap.h"

class TTestView : public TIEAttachableView, public TIEUpdateLockable {
 public:
  explicit TTestView(TComponent* Owner = nullptr) : TIEAttachableView(Owner) {}
  // As a view does, before its bitmap goes.
  ~TTestView() override { NotifyDestroying(); }

  // Shows another bitmap and tells the listeners, as a view does when its
  // current layer changes.
  void ShowBitmap(std::unique_ptr<TIEBitmap> Bitmap) {
    Displayed = std::move(Bitmap);
    NotifyChangeListeners();
  }

  TBitmap* GetVclBitmap() override { return VclBitmap; }
  TIEBitmap* GetDisplayedBitmap() override { return Displayed.get(); }
  TIEBitmap* GetAlphaBitmap() override { return Displayed ? Displayed->GetAlphaBitmap() : nullptr; }
  bool HasAlphaBitmap() override { return Displayed && Displayed->HasAlpha(); }
  void DropAlphaBitmap(bool Merge) override {
    if (Displayed) Displayed->DropAlpha(Merge, Background());
  }
  void BeginPaintLock() override { ++FPaintLock; }
  std::int32_t EndPaintLock() override { return FPaintLock > 0 ? --FPaintLock : 0; }
  std::int32_t EndPaintLockQuiet() override { return EndPaintLock(); }
  void BeginUpdateLock() override { ++UpdateLock; }
  void EndUpdateLockQuiet() override { --UpdateLock; }

  void SetResolutionX(std::int32_t Dpi) override {
    TIEAttachableView::SetResolutionX(Dpi);
    if (UpdateLock > 0) ++ResolutionsInUpdateLock;
  }
  void Update() override {
    ++Updates;
    Record(UpdateThreads);
  }
  void NotifyImageChanged() override {
    ++ImageChanges;
    Record(ImageChangeThreads);
  }

  bool HasParentWindow() override { return false; }
  bool HandleAllocated() override { return false; }
  void HandleNeeded() override {}
  TIEWindowHandle Handle() override { return nullptr; }

  std::unique_ptr<TIEBitmap> Displayed = std::make_unique<TIEBitmap>();
  TBitmap* VclBitmap = nullptr;
  std::atomic<int> Updates{0};
  std::atomic<int> ImageChanges{0};
  std::atomic<int> UpdateLock{0};
  std::atomic<int> ResolutionsInUpdateLock{0};
  std::vector<std::thread::id> UpdateThreads;
  std::vector<std::thread::id> ImageChangeThreads;

 private:
  void Record(std::vector<std::thread::id>& Threads) {
    std::lock_guard Guard(FRecordLock);
    Threads.push_back(std::this_thread::get_id());
  }

  std::int32_t FPaintLock = 0;
  std::mutex FRecordLock;
};
