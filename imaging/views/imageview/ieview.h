// The base of the image controls: a window with a background colour and
// border, a resolution, the operations through which the non-visual
// components reach the image it shows whatever the kind of view, and the
// change listeners through which they follow it.
#pragma once

#include <cstdint>
#include <memory>

#include "controls.h"
#include "forms.h"
#include "ieattachableview.h"

class TIEBitmap;

class TIEView : public TCustomControl {
 public:
  explicit TIEView(TComponent* AOwner);
  // Every listener still registered then hears IEViewDestroying once.
  ~TIEView() override;

  // What the I/O and processing components attach to: it answers for this
  // view and is the sender of every listener call.
  TIEAttachableView& Attachable();
  // The view that Attachable answers for, or nil when it answers for none:
  // what hooks of lower layers hand back to the view layer.
  static TIEView* OfAttachable(TIEAttachableView* Attachable);

  TBorderStyle BorderStyle() const { return FBorderStyle; }
  // A change makes the window again.
  void SetBorderStyle(TBorderStyle Value);
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool Value);

  TColor Background() const;
  virtual void SetBackground(TColor Value);

  // The displayed image as a framework bitmap, or nil.
  virtual TBitmap* GetVclBitmap() { return nullptr; }
  // The displayed image, or nil; attached components work on it.
  virtual TIEBitmap* GetDisplayedBitmap() { return nullptr; }
  virtual TIEBitmap* GetAlphaBitmap() = 0;
  virtual bool HasAlphaBitmap() = 0;
  virtual void DropAlphaBitmap(bool Merge) = 0;
  virtual void BeginPaintLock() = 0;
  // Both answer the lock count that remains; the quiet form does not repaint.
  virtual std::int32_t EndPaintLock() = 0;
  virtual std::int32_t EndPaintLockQuiet() = 0;
  // The lock under which the view does not recompute its geometry.
  virtual void BeginUpdateLock() = 0;
  virtual void EndUpdateLockQuiet() = 0;

  // Dots per inch; 0 until set. 0 leaves a resolution as it is.
  std::int32_t DpiX() const;
  std::int32_t DpiY() const;
  virtual void SetResolutionX(std::int32_t Dpi);
  virtual void SetResolutionY(std::int32_t Dpi);
  void SetResolution(std::int32_t DpiX, std::int32_t DpiY);

  // Called after the image was replaced.
  virtual void NotifyImageChanged() {}
  // Tells the listeners registered when the call starts (kind 0).
  virtual void NotifyChangeListeners();
  // Each registration has its own handle, valid until it is removed.
  TIEListenerHandle AddChangeListener(TIEViewChangeListener Listener);
  // A negative, unknown or removed handle is ignored.
  void RemoveChangeListener(TIEListenerHandle Handle);

  // Recomputes what derives from the image and repaints.
  virtual void Update() = 0;
  // A parent form or parent window; many operations need one.
  virtual bool HasParentWindow();
  TCanvas& GetCanvas() { return Canvas(); }

 protected:
  void CreateParams(TCreateParams& Params) override;

 private:
  class TAttachment;

  TBorderStyle FBorderStyle = bsSingle;
  bool FCtl3D = true;
  std::unique_ptr<TAttachment> FAttachment;
};
