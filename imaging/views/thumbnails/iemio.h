// The multi-image I/O component: the companion of a thumbnail view that keeps
// one set of image parameters per entry of the view, in the view's order, so
// that what was read with each entry's image (EXIF data, size, format options)
// stays with that entry. It follows the view's insertions and deletions
// through the view's change listener, and takes the bitmaps that an
// acquisition delivers in as new entries.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "codecprogress.h"
#include "component.h"
#include "controls.h"
#include "graphics.h"
#include "ieacquire.h"
#include "ieattachableview.h"
#include "iedefs.h"
#include "imagingio.h"

class TIEBitmap;
class TIEWia;
class TImagingMView;
class TIOParamsVals;

// Sender and the index of the entry an acquired bitmap became.
using TIEAfterAcquireBitmapEvent = std::function<void(TObject* Sender, std::int32_t Index)>;

class TImagingMIO : public TComponent {
 public:
  // Owner may be nil.
  explicit TImagingMIO(TComponent* AOwner);
  // Unregisters from the view, then frees the parameters from the last to the first.
  ~TImagingMIO() override;
  TImagingMIO(const TImagingMIO&) = delete;
  TImagingMIO& operator=(const TImagingMIO&) = delete;

  // Attaching registers the listener and appends parameters until there is a
  // set for every entry of the view; the sets already held are kept. Nil only
  // detaches.
  TImagingMView* AttachedMView() const { return FAttachedMView; }
  void SetAttachedMView(TImagingMView* View);
  // The registration with the attached view; IENoListener when detached.
  TIEListenerHandle ListenerHandle() const { return FListenerHandle; }
  // Mirrors the view's last list change at the same index; a destroyed view
  // is forgotten.
  void ChangeListener(TIEAttachableView* Sender, std::int32_t Kind);

  // The parameters list, one set per entry of the attached view.
  std::int32_t GetParamsCount() const { return static_cast<std::int32_t>(FParams.size()); }
  // Nil out of range.
  TIOParamsVals* GetParams(std::int32_t Index) const;
  // A new set at Index (appended at or past the end) with the save options of
  // the set it pushes aside, or of the last set when appended. A negative
  // Index raises the list's index error.
  void InsertParams(std::int32_t Index);
  // An Index at or past the end is ignored; a negative one raises the list's index error.
  void DeleteParams(std::int32_t Index);
  // Nothing for an Index out of range, a negative NewIndex or equal indexes;
  // a NewIndex past the end moves the set to the end.
  void MoveParams(std::int32_t Index, std::int32_t NewIndex);
  // Either index out of range raises the list's index error.
  void SwapParams(std::int32_t A, std::int32_t B);
  // What a thumbnail load calls once it has read an entry's image: the
  // parameters of Index become a copy of Source (an Index out of range is
  // ignored). Worker threads call it holding the view's lock.
  void AssignParams(std::int32_t Index, const TIOParamsVals& Source);

  // Acquisition. Each bitmap becomes a new entry at AcquireIndex (clamped to
  // the entries there are), which then moves on by one; Params is set to the
  // new entry's parameters. Nothing happens without a view or when
  // OnAcquireBitmap handles the bitmap itself; then Params is left alone.
  virtual void ReceiveAcquiredBitmap(TIEBitmap* Bitmap, TIOParamsVals*& Params);
  std::int32_t AcquireIndex() const { return FAcquireIndex; }
  void SetAcquireIndex(std::int32_t Value) { FAcquireIndex = Value; }
  // The state an acquisition keeps between its pages.
  std::int32_t AcquireState() const { return FAcquireState; }
  void SetAcquireState(std::int32_t Value) { FAcquireState = Value; }
  virtual void ResetAcquireState();
  TIETWainParams& TWainParams() { return *FTWainParams; }
  TIOPrintPreviewParams& PrintPreviewParams() { return *FPrintPreviewParams; }
  // The WIA device manager, created on first use with WiaProgress as its progress.
  virtual TIEWia* GetWia();
  // Reports Percent through OnProgress; false (stop) once Aborting is set.
  bool WiaProgress(std::int32_t Percent);
  bool Aborting() const { return FAborting; }
  void SetAborting(bool Value) { FAborting = Value; }
  // Progress 100, then OnFinishWork.
  virtual void FinishWork();

  // Settings. Those of the dialogs are only stored.
  TMsgLanguage MsgLanguage() const { return FMsgLanguage; }
  void SetMsgLanguage(TMsgLanguage Value) { FMsgLanguage = Value; }
  TIOPreviewsParams PreviewsParams() const { return FPreviewsParams; }
  void SetPreviewsParams(TIOPreviewsParams Value) { FPreviewsParams = Value; }
  const TFont& PreviewFont() const { return FPreviewFont; }
  // Copies Value.
  void SetPreviewFont(const TFont& Value) { FPreviewFont.Assign(&Value); }
  // Acquired bitmaps are resampled to square pixels, with a filter when
  // FilteredAdjustDPI is on; thumbnail loads copy the switch to their loader.
  bool AutoAdjustDPI() const { return FAutoAdjustDPI; }
  void SetAutoAdjustDPI(bool Value) { FAutoAdjustDPI = Value; }
  bool FilteredAdjustDPI() const { return FFilteredAdjustDPI; }
  void SetFilteredAdjustDPI(bool Value) { FFilteredAdjustDPI = Value; }
  bool SimplifiedParamsDialogs() const { return FSimplifiedParamsDialogs; }
  void SetSimplifiedParamsDialogs(bool Value) { FSimplifiedParamsDialogs = Value; }
  TIEDialogsMeasureUnit DialogsMeasureUnit() const { return FDialogsMeasureUnit; }
  void SetDialogsMeasureUnit(TIEDialogsMeasureUnit Value) { FDialogsMeasureUnit = Value; }

  // Events, called only when assigned.
  TIEProgressEvent OnProgress;
  TIEAcquireBitmapEvent OnAcquireBitmap;
  TIEAfterAcquireBitmapEvent OnAfterAcquireBitmap;
  TNotifyEvent OnFinishWork;
  TIEDoPreviewsEvent OnDoPreviews;

 protected:
  // Forgets the attached view when it goes away.
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  // Unregisters from the view and forgets it.
  void Detach();

  TImagingMView* FAttachedMView = nullptr;
  // The view's listener side, kept apart because it is all that is left of
  // the view when it tells its listeners that it is being destroyed.
  TIEAttachableView* FAttachedListenerSide = nullptr;
  TIEListenerHandle FListenerHandle = IENoListener;
  std::vector<std::unique_ptr<TIOParamsVals>> FParams;
  std::unique_ptr<TIETWainParams> FTWainParams;
  std::unique_ptr<TIOPrintPreviewParams> FPrintPreviewParams;
  std::unique_ptr<TIEWia> FWia;
  TFont FPreviewFont;
  std::int32_t FAcquireIndex = 0;
  std::int32_t FAcquireState = 0;
  bool FAborting = false;
  TMsgLanguage FMsgLanguage = msSystem;
  TIOPreviewsParams FPreviewsParams = 0;
  bool FAutoAdjustDPI = false;
  bool FFilteredAdjustDPI = false;
  bool FSimplifiedParamsDialogs = true;
  TIEDialogsMeasureUnit FDialogsMeasureUnit = ieduInches;
};
