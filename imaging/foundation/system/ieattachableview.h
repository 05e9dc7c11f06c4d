// What the non-visual components (I/O, processing) see of an image view: the
// background and resolution, the operations through which they reach the image
// a view shows whatever the kind of view, and the change listeners through
// which they follow it. The view controls implement it; the components below
// them depend on this interface only.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "color.h"
#include "component.h"

class TBitmap;
class TIEBitmap;
class TIEAttachableView;

// Kinds of a change listener call.
constexpr std::int32_t IEViewImageChanged = 0;  // another bitmap, storage or current layer
constexpr std::int32_t IEViewDestroying = 1;    // once, while the view is destroyed

// Called on the thread that changed the view, in registration order.
using TIEViewChangeListener = std::function<void(TIEAttachableView* Sender, std::int32_t Kind)>;

// A registration: positive and unique for the view's life; IENoListener is none.
using TIEListenerHandle = std::intptr_t;
constexpr TIEListenerHandle IENoListener = -1;

// The platform's window handle (HWND on Windows).
using TIEWindowHandle = void*;

class TIEAttachableView : public TComponent {
 public:
  explicit TIEAttachableView(TComponent* AOwner) : TComponent(AOwner) {}

  // Tells the listeners that have not heard it yet (see NotifyDestroying).
  // The derived view is already gone then: a listener only compares the
  // sender.
  ~TIEAttachableView() override { NotifyDestroying(); }

  TColor Background() const { return FBackground; }
  virtual void SetBackground(TColor Value) { FBackground = Value; }

  // The displayed image as a framework bitmap, or nil.
  virtual TBitmap* GetVclBitmap() { return nullptr; }
  // The displayed image, or nil; attached components work on this bitmap.
  virtual TIEBitmap* GetDisplayedBitmap() { return nullptr; }
  virtual TIEBitmap* GetAlphaBitmap() = 0;
  virtual bool HasAlphaBitmap() = 0;
  virtual void DropAlphaBitmap(bool Merge) = 0;

  virtual void BeginPaintLock() = 0;
  // Both answer the lock count that remains; the quiet form does not repaint.
  virtual std::int32_t EndPaintLock() = 0;
  virtual std::int32_t EndPaintLockQuiet() = 0;

  // Dots per inch; 0 until a view sets them.
  std::int32_t DpiX() const { return FDpiX; }
  std::int32_t DpiY() const { return FDpiY; }
  // 0 leaves the resolution as it is.
  virtual void SetResolutionX(std::int32_t Dpi) {
    if (Dpi != 0) FDpiX = Dpi;
  }
  virtual void SetResolutionY(std::int32_t Dpi) {
    if (Dpi != 0) FDpiY = Dpi;
  }
  virtual void SetResolution(std::int32_t DpiX, std::int32_t DpiY) {
    SetResolutionX(DpiX);
    SetResolutionY(DpiY);
  }

  // Called after the image was replaced or changed by somebody else.
  virtual void NotifyImageChanged() {}
  // Tells every listener registered when the call starts that the current
  // image changed; a listener may unregister itself or others meanwhile.
  virtual void NotifyChangeListeners() {
    const std::size_t Count = FListeners.size();
    for (std::size_t Index = 0; Index < Count && Index < FListeners.size(); ++Index) {
      // A copy: the listener may remove its own record during the call.
      TIEViewChangeListener Listener = FListeners[Index].Listener;
      if (Listener) Listener(this, IEViewImageChanged);
    }
  }

  // Every listener still registered hears IEViewDestroying once, in
  // registration order, and may unregister itself or others meanwhile; one
  // that raises does not keep the others from being told. A view calls it
  // first in its destructor, while the bitmaps it shows still exist, so that
  // the components attached to it stop working on them before they are
  // freed.
  void NotifyDestroying() {
    while (!FListeners.empty()) {
      TIEViewChangeListener Listener = std::move(FListeners.front().Listener);
      FListeners.erase(FListeners.begin());
      try {
        if (Listener) Listener(this, IEViewDestroying);
      } catch (...) {
      }
    }
  }

  // The same listener may be registered more than once; each registration
  // is called and removed on its own.
  TIEListenerHandle AddChangeListener(TIEViewChangeListener Listener) {
    FListeners.push_back({++FLastHandle, std::move(Listener)});
    return FLastHandle;
  }
  // A negative, unknown or already removed handle is ignored.
  void RemoveChangeListener(TIEListenerHandle Handle) {
    if (Handle < 0) return;
    for (auto It = FListeners.begin(); It != FListeners.end(); ++It) {
      if (It->Handle == Handle) {
        FListeners.erase(It);
        return;
      }
    }
  }

  // Recomputes what derives from the image and repaints (GUI thread).
  virtual void Update() = 0;
  // Whether the view sits in a parent window; without one it has no window.
  virtual bool HasParentWindow() = 0;
  virtual bool HandleAllocated() = 0;
  // Creates the window when it does not exist yet; GUI thread only.
  virtual void HandleNeeded() = 0;
  // The window; nil while none is allocated.
  virtual TIEWindowHandle Handle() = 0;

 private:
  struct TListenerRecord {
    TIEListenerHandle Handle;
    TIEViewChangeListener Listener;
  };

  TColor FBackground = clBtnFace;
  std::int32_t FDpiX = 0;
  std::int32_t FDpiY = 0;
  std::vector<TListenerRecord> FListeners;
  TIEListenerHandle FLastHandle = 0;
};

// The update lock of a view that recomputes its geometry on every change (the
// single-image view): callers bracket several changes with it.
class TIEUpdateLockable {
 public:
  virtual ~TIEUpdateLockable() = default;
  virtual void BeginUpdateLock() = 0;
  // Releases one level without recomputing.
  virtual void EndUpdateLockQuiet() = 0;
};
