/*
 * Builds and tears down the image view, supplies its companions on demand, and handles bitmap
 * replacement, locks and window messages. FCurrentBitmap points at the bitmap held by a layer, so
 * code that replaces it has to set the pointer in both places. Most changes to the picture end in
 * Update, and some also raise OnImageChange. The I/O, processing and transition objects come into
 * being at the first request. Event handlers are kept in the view as well and passed to a
 * companion when it is created or when the handler changes.
 */
#include <memory>
#include <utility>

#include "iegdiplus.h"
#include "ielayer.h"
#include "ieviewcursors.h"
#include "ieviewunit.h"
#include "imagingio.h"
#include "imagingview.h"
#include "list.h"

TImagingView::TImagingView(TComponent* AOwner) : TIEView(AOwner) {
  // Nothing in construction runs Update.
  FUpdateLock = 1;
  // Paired with GdiPlusRelease, which the destructor calls last, after the layers and their
  // bitmaps are gone.
  GdiPlusAddRef();
  // Kept in a framework bitmap, which is the legacy bitmap callers draw on.
  FCurrentBitmap = new TIEBitmap();
  FCurrentBitmap->SetLocation(ieTBitmap);
  FImageWidth = FCurrentBitmap->GetWidth();
  FImageHeight = FCurrentBitmap->GetHeight();
  // Layer 0 is built around the same bitmap that FCurrentBitmap points at, so the two must stay in
  // step from here on.
  auto Layer0 = std::make_unique<TIELayer>(this, true, FCurrentBitmap);
  Layer0->ShowBox = false;
  Layer0->EditLocked = true;
  FLayers.push_back(std::move(Layer0));
  FCreatedWithOwner = AOwner != nullptr;
  FSelPolygon = &CreateSelectionPolygon(clBlack, clWhite, true, true);
  FDrawDib = IEDrawDibOpen();
  LoadViewCursors();
  SetCursor(1785);
  SetBounds(Left(), Top(), 105, 105);
  SetResolution(ViewGlobals().DefaultDpiX, ViewGlobals().DefaultDpiY);
  FBackBuffer = std::make_unique<TIEBitmap>();
  FBackBuffer->SetLocation(ieTBitmap);
  FBackBuffer->AllocatePixels(10, 10, ie24RGB);
  // Takes the count from 1 back to 0, so the first Update runs here, once the layer, the selection
  // polygon, the cursor and the back buffer all exist.
  EndUpdateLock();
}

// The order matters: whatever may still use the bitmaps (timer, transition, overview, companions,
// attached components) is ended before the layers are cleared, and the pointers are set to null
// along the way so that later steps find nothing stale.
TImagingView::~TImagingView() {
  MarkDestroying();
  delete FSmoothScrollTimer;
  FSmoothScrollTimer = nullptr;
  StoreCurrentBitmapInLayer();
  // A transition still playing ends as any other does, then its timer goes.
  if (FTransitionEffects != nullptr) FTransitionEffects->Stop();
  FTransitionEffects.reset();
  // The overview shows this view's bitmap: it gets one of its own back.
  LinkOverviewView(nullptr);
  // Each companion leaves the view first, so neither hears of the destruction.
  delete FIOCompanion;
  FIOCompanion = nullptr;
  delete FProcCompanion;
  FProcCompanion = nullptr;
  // Components attached from outside stop working on the layers' bitmaps
  // while these still exist.
  Attachable().NotifyDestroying();
  FBackBuffer.reset();
  if (FDrawDib != nullptr) IEDrawDibClose(FDrawDib);
  // Each layer frees the bitmap it owns with the framework bitmap it wraps.
  FLayers.clear();
  FSpareLayerBitmap.reset();
  // It pointed into a layer that has just been freed, so it is only cleared, not deleted.
  FCurrentBitmap = nullptr;
  GdiPlusRelease();
}

// When the overview view is removed, the pointer is dropped so that it is not used after that view
// has gone.
void TImagingView::Notification(TComponent* AComponent, TOperation Operation) {
  TIEView::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FOverviewView) FOverviewView = nullptr;
}

// Created at the first call and kept until the destructor. The unique_ptr owns the companion
// during set-up, so an exception there frees it and leaves FIOCompanion null, and the next call
// starts afresh.
TImagingIO& TImagingView::GetIOCompanion() {
  if (FIOCompanion == nullptr) {
    auto Companion = std::make_unique<TImagingIO>(this);
    Companion->SetAttachedImaging(&Attachable());
    Companion->OnProgress = FOnProgress;
    Companion->OnFinishWork = FOnFinishWork;
    FIOCompanion = Companion.release();
  }
  return *FIOCompanion;
}

// Works as GetIOCompanion does, and also hands over the undo handler, which only this companion
// takes.
TImagingProc& TImagingView::GetProcCompanion() {
  if (FProcCompanion == nullptr) {
    auto Companion = std::make_unique<TImagingProc>(this);
    Companion->SetAttachedImaging(&Attachable());
    Companion->OnProgress = FOnProgress;
    Companion->OnFinishWork = FOnFinishWork;
    Companion->OnSaveUndo = FOnSaveUndo;
    FProcCompanion = Companion.release();
  }
  return *FProcCompanion;
}

TIETransitionEffects& TImagingView::GetTransitionEffects() {
  if (FTransitionEffects == nullptr) FTransitionEffects = std::make_unique<TIETransitionEffects>(this);
  return *FTransitionEffects;
}

// Reading the handler does not create the transition object; without one the answer is an empty
// event.
TNotifyEvent TImagingView::GetOnTransitionStop() const {
  return FTransitionEffects != nullptr ? FTransitionEffects->OnTransitionStop : TNotifyEvent{};
}

TIETransitionStepEvent TImagingView::GetOnTransitionStep() const {
  return FTransitionEffects != nullptr ? FTransitionEffects->OnTransitionStep : TIETransitionStepEvent{};
}

// The handler is stored even when no companion exists, since one created later copies it from
// here.
void TImagingView::SetOnProgress(TIEProgressEvent Value) {
  FOnProgress = std::move(Value);
  if (FIOCompanion != nullptr) FIOCompanion->OnProgress = FOnProgress;
  if (FProcCompanion != nullptr) FProcCompanion->OnProgress = FOnProgress;
}

void TImagingView::SetOnFinishWork(TNotifyEvent Value) {
  FOnFinishWork = std::move(Value);
  if (FIOCompanion != nullptr) FIOCompanion->OnFinishWork = FOnFinishWork;
  if (FProcCompanion != nullptr) FProcCompanion->OnFinishWork = FOnFinishWork;
}

void TImagingView::SetOnSaveUndo(TIESaveUndoEvent Value) {
  FOnSaveUndo = std::move(Value);
  if (FProcCompanion != nullptr) FProcCompanion->OnSaveUndo = FOnSaveUndo;
}

// Null when the legacy bitmap is switched off or the pixels are not held in a framework bitmap, so
// callers must test the result.
TBitmap* TImagingView::GetVclBitmap() {
  return FLegacyBitmapOn && FCurrentBitmap->Location() == ieTBitmap ? FCurrentBitmap->AsTBitmap() : nullptr;
}
TIEBitmap* TImagingView::GetAlphaBitmap() { return FCurrentBitmap->GetAlphaBitmap(); }
bool TImagingView::HasAlphaBitmap() { return FCurrentBitmap->HasAlpha(); }
void TImagingView::DropAlphaBitmap(bool Merge) { FCurrentBitmap->DropAlpha(Merge, Background()); }

// Both sides must be below 2: the 1 x 1 bitmap left by ResetToEmpty counts as no image, while one
// of 1 x 50 is an image.
bool TImagingView::HasNoImage() { return FCurrentBitmap->GetWidth() < 2 && FCurrentBitmap->GetHeight() < 2; }

void TImagingView::FillWithBackground() {
  FCurrentBitmap->FillAll(ColorToRGB(Background()));
  FCurrentBitmap->DropAlpha(false, Background());
  Update();
}

void TImagingView::ResetToEmpty() {
  if (FTransitionEffects != nullptr) FTransitionEffects->Stop();
  FCurrentBitmap->SetWidth(1);
  FCurrentBitmap->SetHeight(1);
  FillWithBackground();
}

// A null source paints the current image in the background colour and keeps its size. A source
// that is neither an image view nor a framework bitmap is ignored without an error, and nothing is
// updated.
void TImagingView::Assign(const TPersistent* Source) {
  if (Source == nullptr) {
    FillWithBackground();
    return;
  }
  if (const auto* Other = dynamic_cast<const TImagingView*>(Source)) {
    FCurrentBitmap->Assign(Other->FCurrentBitmap);
    // The base method is called by name because this class's SetBackground would update and raise
    // OnImageChange too early; both happen once at the end.
    TIEView::SetBackground(Other->Background());
    SetResolution(Other->DpiX(), Other->DpiY());
  } else if (const auto* Bitmap = dynamic_cast<const TBitmap*>(Source)) {
    FCurrentBitmap->AssignTBitmap(const_cast<TBitmap*>(Bitmap));
    const TIEBitmapPixelFormat Format = FCurrentBitmap->GetPixelFormat();
    // Only ie1g and ie24RGB are kept as they come; any other format is converted to ie24RGB.
    if (Format != ie1g && Format != ie24RGB) FCurrentBitmap->ConvertPixelsTo(ie24RGB);
  } else {
    return;
  }
  Update();
  NotifyImageChanged();
}

void TImagingView::SetExternalBitmap(TIEBitmap* Bitmap) {
  if (FLayers.empty()) return;
  // The view's own bitmap handed back: freeing it would leave nothing to show.
  if (Bitmap != nullptr && Bitmap == FCurrentBitmap) return;
  TIELayer& Layer = GetCurrentLayer();
  // Nil gives the layer an empty bitmap of its own. An owned bitmap that is
  // replaced goes at the end, before the framework bitmap it wraps.
  std::unique_ptr<TBitmap> ReplacedWrapped;
  // Locals are destroyed in reverse order, so this must stay declared after ReplacedWrapped for
  // the wrapper to go first.
  std::unique_ptr<TIEBitmap> Replaced;
  if (Layer.OwnsBitmap) {
    if (FCurrentBitmap->WrapsHostBitmap()) ReplacedWrapped.reset(FCurrentBitmap->AsTBitmap());
    Replaced.reset(FCurrentBitmap);
  }
  // The layer owns only the empty bitmap made here; one passed in still belongs to the caller, who
  // must keep it alive while the view shows it.
  Layer.OwnsBitmap = Bitmap == nullptr;
  Layer.LayerBitmap = Bitmap != nullptr ? Bitmap : new TIEBitmap();
  FCurrentBitmap = Layer.LayerBitmap;
  // The listeners move to the new bitmap (and stop their work on the old
  // one) before the old one is freed, when the scope ends.
  NotifyChangeListeners();
  Update();
}

void TImagingView::SetLegacyBitmap(bool Value) {
  if (Value == FLegacyBitmapOn) return;
  FLegacyBitmapOn = Value;
  FCurrentBitmap->SetLocation(Value ? ieTBitmap : ieInMemory);
  NotifyChangeListeners();
  Update();
}

void TImagingView::SetEnableAlphaChannel(bool Value) {
  FEnableAlphaChannel = Value;
  Update();
}

void TImagingView::SetBackground(TColor Value) {
  TIEView::SetBackground(Value);
  Update();
  NotifyImageChanged();
}

void TImagingView::NotifyImageChanged() {
  if (OnImageChange) OnImageChange(this);
}

void TImagingView::SetBounds(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth, std::int32_t AHeight) {
  TIEView::SetBounds(ALeft, ATop, AWidth, AHeight);
  // While the form is loading, the image follows the control's size and is filled with the
  // background; at other times a resize leaves the pixels alone.
  if ((ComponentState() & csLoading) != 0 && FCurrentBitmap != nullptr) {
    FCurrentBitmap->AllocatePixels(AWidth, AHeight, ie24RGB);
    FillWithBackground();
  }
}

// The count stops at 0. From 2 it drops to 1 without an update, from 1 it drops to 0 and updates,
// and a surplus call at 0 updates again.
std::int32_t TImagingView::EndPaintLock() {
  if (FPaintLock > 0) --FPaintLock;
  if (FPaintLock == 0) Update();
  return FPaintLock;
}

std::int32_t TImagingView::EndPaintLockQuiet() {
  if (FPaintLock > 0) --FPaintLock;
  return FPaintLock;
}

void TImagingView::EndUpdateLock() {
  if (FUpdateLock > 0) --FUpdateLock;
  if (FUpdateLock == 0) Update();
}

// Lowers the count without an Update, so changes made under the lock wait for the next one.
void TImagingView::EndUpdateLockQuiet() {
  if (FUpdateLock > 0) --FUpdateLock;
}

// The view's own messages are answered here without the base class. For size, focus, scroll, wheel
// and special key messages the base runs first and the view then acts on its result.
void TImagingView::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case IEM_UPDATE: Update(); return;
    case IEM_PROGRESS:
      if (FOnProgress) FOnProgress(this, static_cast<std::int32_t>(Message.WParam));
      return;
    case IEM_FINISHWORK:
      if (FOnFinishWork) FOnFinishWork(this);
      return;
    case IEM_NEWFRAME:
    case IEM_VIDEOEVENT: VideoMessage(Message); return;
    // The base class is kept out so that the background is not erased before each paint, which
    // would flicker.
    case WM_ERASEBKGND: Message.Result = 0; return;
    case WM_SIZE:
      TIEView::Dispatch(Message);
      // A size change that arises within Update must not start another one.
      if (!FInsideUpdate) {
        // The frames were made for the old size.
        if (FTransitionEffects != nullptr) FTransitionEffects->Stop();
        Update();
      }
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TIEView::Dispatch(Message);
      Invalidate();
      return;
    case WM_HSCROLL:
    case WM_VSCROLL:
      TIEView::Dispatch(Message);
      ScrollBarMessage(Message, Message.Msg == WM_HSCROLL);
      return;
    case WM_MOUSEWHEEL:
      TIEView::Dispatch(Message);
      MouseWheelMessage(Message);
      return;
    case CM_WANTSPECIALKEY: {
      TIEView::Dispatch(Message);
      bool Handled = false;
      if (OnSpecialKey) {
        OnSpecialKey(this, static_cast<WORD>(Message.WParam), KeyboardShiftState(), Handled);
      }
      // Result is changed only when the handler claims the key; otherwise the base class's answer
      // stands.
      if (Handled) Message.Result = 1;
      return;
    }
    default: TIEView::Dispatch(Message);
  }
}
