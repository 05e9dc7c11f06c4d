// The thumbnail view's life cycle, settings, companions and messages.
#include <windows.h>

#include <algorithm>
#include <utility>

#include "ieflatscrollbars.h"
#include "iemio.h"
#include "iemview.h"
#include "iescrollrange.h"
#include "iewinhelpers.h"
#include "imagingio.h"
#include "imagingproc.h"

namespace {

// What the window asks to have repainted, read before painting empties it;
// null when it asks for nothing.
HRGN TakeUpdateRegion(HWND Window) {
  const HRGN Region = CreateRectRgn(0, 0, 0, 0);
  // GetUpdateRgn returns 0 on error and NULLREGION, which is 1, for an empty region, so values
  // above that mean there is something to paint. The caller then owns the region and must delete
  // it.
  if (Region != nullptr && GetUpdateRgn(Window, Region, FALSE) > NULLREGION) return Region;
  if (Region != nullptr) DeleteObject(Region);
  return nullptr;
}

}  // namespace

TImagingMView::TImagingMView(TComponent* AOwner) : TIEView(AOwner) {
  FBackBuffer = std::make_unique<TIEBitmap>();
  FBackBuffer->SetLocation(ieTBitmap);
  SetBounds(Left(), Top(), 180, 90);
  // The keys move the selection: the Tab key reaches the view as any
  // windowed control.
  SetTabStop(true);
  RecreateStores();
  FIO = new TImagingIO(this);
  FDrawDib = IEDrawDibOpen();
  FTransitionEffects = std::make_unique<TIETransitionEffects>(this);
}

// Order matters throughout: whatever uses the entries and the stores is stopped or deleted first,
// then the entries go, then the stores their slots belong to.
TImagingMView::~TImagingMView() {
  MarkDestroying();
  // Components attached from outside stop working on the selected image
  // while it and the entries still exist.
  Attachable().NotifyDestroying();
  // Writes the selected image's changes back while its entry and store still exist.
  // DoImageDeselect stays silent because the view is already marked as being destroyed.
  ClearSelectionInternal();
  // Loading workers store into FImageList, so they are stopped before the entries and the list go.
  CancelAllLoads();
  FreeFrameLoaders();
  // The companions go before the entries, so that they follow no removal.
  delete FMIOCompanion;
  FMIOCompanion = nullptr;
  delete FProcCompanion;
  FProcCompanion = nullptr;
  // Going from the last entry to the first keeps the indexes still to be visited from shifting.
  for (std::int32_t I = GetEntryCount() - 1; I >= 0; --I) RemoveImageEntry(I);
  FWallPaper.reset();
  // A transition still playing ends as any other does, then its timer goes.
  FTransitionEffects->Stop();
  FTransitionEffects.reset();
  // Should a selection be left after the removals, its bitmap goes back here, while FImageList
  // still exists to take it.
  ClearSelectionInternal();
  FImageList.reset();
  FCacheList.reset();
  if (FDrawDib != nullptr) IEDrawDibClose(FDrawDib);
  delete FIO;
  FIO = nullptr;
  FBackBuffer.reset();
}

// Replaces both lists with empty ones. Slots held by entries are not reset here, and they belong
// to the lists being dropped, so a caller with stored images must deal with those slots itself.
void TImagingMView::RecreateStores() {
  TIELockScope Lock(FLock);
  // The display cache holds copies of the store's images: it goes first.
  FCacheList.reset();
  FImageList = std::make_unique<TIEVirtualImageList>("ILIST");
  // A new list knows nothing of the limit set earlier, so it is applied again from the field.
  FImageList->SetMaxMappedImages(FImageCacheSize);
  FCacheList = std::make_unique<TIEVirtualImageList>("ICACHE");
}

// Creates the companion on first use and keeps it until the view's destructor deletes it. Handlers
// assigned to the view before that are copied in here; later ones arrive through SetOnProgress and
// SetOnFinishWork.
TImagingProc& TImagingMView::GetProcCompanion() {
  if (FProcCompanion == nullptr) {
    auto Companion = std::make_unique<TImagingProc>(this);
    Companion->SetAttachedImaging(&Attachable());
    Companion->OnProgress = FOnProgress;
    Companion->OnFinishWork = FOnFinishWork;
    // Ownership passes to the raw pointer once the setup is done, so an exception before this
    // frees the companion. The field is set before the selection below notifies listeners, so a
    // listener that asks for the companion gets this one.
    FProcCompanion = Companion.release();
    // The companion works on the selected image: there must be one.
    if (FSelectedImage < 0) SelectImageInternal(0);
  }
  return *FProcCompanion;
}

// Stores the handler for companions created later and passes it to those that exist. FIO is left
// out, as it has its own handler set by SetOnIOProgress.
void TImagingMView::SetOnProgress(TIEProgressEvent Value) {
  FOnProgress = std::move(Value);
  if (FProcCompanion != nullptr) FProcCompanion->OnProgress = FOnProgress;
  if (FMIOCompanion != nullptr) FMIOCompanion->OnProgress = FOnProgress;
}

void TImagingMView::SetOnFinishWork(TNotifyEvent Value) {
  FOnFinishWork = std::move(Value);
  if (FProcCompanion != nullptr) FProcCompanion->OnFinishWork = FOnFinishWork;
  if (FMIOCompanion != nullptr) FMIOCompanion->OnFinishWork = FOnFinishWork;
}

void TImagingMView::SetOnIOProgress(TIEProgressEvent Value) { FIO->OnProgress = std::move(Value); }

void TImagingMView::SetBackground(TColor Value) {
  TIEView::SetBackground(Value);
  Update();
}

std::int32_t TImagingMView::EndPaintLock() {
  if (FPaintLock > 0) --FPaintLock;
  // From a count of 2, the first call leaves 1 and does nothing more, and the second reaches 0 and
  // updates. A surplus call stays at 0 and updates again.
  if (FPaintLock == 0) Update();
  return FPaintLock;
}

// Lowers the count as EndPaintLock does but leaves the update to the caller, even when the count
// reaches 0.
std::int32_t TImagingMView::EndPaintLockQuiet() {
  if (FPaintLock > 0) --FPaintLock;
  return FPaintLock;
}

void TImagingMView::SetAndUpdate(std::int32_t& Field, std::int32_t Value) {
  Field = Value;
  Update();
}

void TImagingMView::SetThumbWidth(std::int32_t Value) {
  FThumbWidth = Value;
  // The cached cells were drawn for the old size and must be drawn again. The images in the store
  // are not touched and keep the size they were stored at.
  DropAllDisplayCopies();
  Update();
}

void TImagingMView::SetThumbHeight(std::int32_t Value) {
  FThumbHeight = Value;
  DropAllDisplayCopies();
  Update();
}

void TImagingMView::SetHorizBorder(std::int32_t Value) { SetAndUpdate(FHorizBorder, Value); }
void TImagingMView::SetVertBorder(std::int32_t Value) { SetAndUpdate(FVertBorder, Value); }
void TImagingMView::SetBottomGap(std::int32_t Value) {
  // Keeps what the caller asked for apart from the gap in use, so it survives if FBottomGap is
  // changed on its own.
  FGivenBottomGap = Value;
  SetAndUpdate(FBottomGap, Value);
}

void TImagingMView::SetUpperGap(std::int32_t Value) {
  FGivenUpperGap = Value;
  SetAndUpdate(FUpperGap, Value);
}
void TImagingMView::SetGridWidth(std::int32_t Value) { SetAndUpdate(FGridWidth, Value); }
void TImagingMView::SetSelectionWidth(std::int32_t Value) { SetAndUpdate(FSelectionWidth, Value); }

void TImagingMView::SetDisplayMode(TIEMDisplayMode Value) {
  // Playback shows one cell; the mode asked for meanwhile is the one it ends in.
  if (FPlaying) {
    // The mode on screen does not change now, so no update is needed.
    FModeBeforePlayback = Value;
    return;
  }
  FDisplayMode = Value;
  Update();
}

void TImagingMView::SetVisibleSelection(bool Value) {
  FVisibleSelection = Value;
  Update();
}

void TImagingMView::SetSelectionColor(TColor Value) {
  FSelectionColor = Value;
  Update();
}

void TImagingMView::SetSelectionStyle(TIESStyle Value) {
  if (Value == FSelectionStyle) return;
  FSelectionStyle = Value;
  Update();
}

void TImagingMView::SetStyle(TIEMStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Update();
}

void TImagingMView::SetEnableMultiSelect(bool Value) {
  if (Value == FEnableMultiSelect) return;
  FEnableMultiSelect = Value;
  Update();
}

void TImagingMView::SetRemoveCorrupted(bool Value) {
  FRemoveCorrupted = Value;
  Update();
}

void TImagingMView::SetDrawImageBackground(bool Value) {
  FDrawImageBackground = Value;
  Update();
}

void TImagingMView::SetImageCacheSize(std::int32_t Value) {
  // Also kept in the field so that RecreateStores can give a new list the same limit.
  FImageCacheSize = Value;
  // Loads store into the list on their workers, under the lock.
  TIELockScope Lock(FLock);
  FImageList->SetMaxMappedImages(Value);
}

void TImagingMView::SetThumbnailsBackgroundStyle(TIEBackgroundStyle Value) {
  FThumbnailsBackgroundStyle = Value;
  Update();
}

void TImagingMView::SetBackgroundStyle(TIEBackgroundStyle Value) {
  FBackgroundStyle = Value;
  Update();
}

void TImagingMView::SetThumbnailsBorderWidth(std::int32_t Value) {
  if (Value == FThumbnailsBorderWidth) return;
  SetAndUpdate(FThumbnailsBorderWidth, Value);
}

void TImagingMView::SetThumbnailsBorderColor(TColor Value) {
  if (Value == FThumbnailsBorderColor) return;
  FThumbnailsBorderColor = Value;
  Update();
}

void TImagingMView::SetThumbnailsInternalBorder(bool Value) {
  if (Value == FThumbnailsInternalBorder) return;
  FThumbnailsInternalBorder = Value;
  Update();
}

void TImagingMView::SetThumbnailsInternalBorderColor(TColor Value) {
  if (Value == FThumbnailsInternalBorderColor) return;
  FThumbnailsInternalBorderColor = Value;
  Update();
}

void TImagingMView::SetWallPaper(const TBitmap* Value) {
  // A null or zero-sized bitmap removes the wallpaper, so a FWallPaper that exists was assigned
  // from a bitmap with some area.
  if (Value == nullptr || Value->Width() == 0 || Value->Height() == 0) {
    FWallPaper.reset();
  } else {
    // The view assigns into a bitmap of its own and does not keep the caller's pointer. An
    // existing one is reused, so its address stays the same when the wallpaper is replaced.
    if (!FWallPaper) FWallPaper = std::make_unique<TBitmap>();
    FWallPaper->Assign(Value);
  }
  Update();
}

void TImagingMView::SetWallPaperStyle(TIEWallPaperStyle Value) {
  if (Value == FWallPaperStyle) return;
  FWallPaperStyle = Value;
  Update();
}

void TImagingMView::SetEnableAlphaChannel(bool Value) {
  FEnableAlphaChannel = Value;
  Update();
}

void TImagingMView::SetFlatScrollBars(bool Value) {
  if (Value == FFlatScrollBars) return;
  FFlatScrollBars = Value;
  // Without a window there are no bars to switch yet, and the choice is just remembered in the
  // field.
  if (!HandleAllocated()) return;
  if (!Value) {
    SwitchFlatScrollBars(Handle(), false);
    return;
  }
  IESetScrollRange(Handle(), SB_HORZ, 0, ScrollThumbRange, false, false);
  IESetScrollRange(Handle(), SB_VERT, 0, ScrollThumbRange, false, false);
  SwitchFlatScrollBars(Handle(), true);
  // The next Refresh shows the bars the content needs.
  IEShowScrollBar(Handle(), SB_HORZ, false, true);
  IEShowScrollBar(Handle(), SB_VERT, false, true);
}

// Unlike most setters here this asks for no update, so the new look appears when the view is next
// painted.
void TImagingMView::SetChessboardLook(std::int32_t Size, TBrushStyle BrushStyle) {
  FChessboardSize = Size;
  FChessboardBrushStyle = BrushStyle;
}

void TImagingMView::SetFillCells(bool Value) {
  FFillCells = Value;
  Update();
}

TIEViewBackground TImagingMView::BackgroundSettings() const {
  TIEViewBackground Settings;
  Settings.Style = FBackgroundStyle;
  Settings.Background = Background();
  Settings.GradientEndColor = GradientEndColor;
  Settings.ChessboardBrushStyle = FChessboardBrushStyle;
  Settings.ChessboardSize = FChessboardSize;
  Settings.WallPaperStyle = FWallPaperStyle;
  // Lent, not copied: the pointer is null without a wallpaper and ends with the next SetWallPaper
  // that removes it, so the settings are meant for immediate use.
  Settings.WallPaper = FWallPaper.get();
  return Settings;
}

TBitmap* TImagingMView::GetBackBufferTBitmap() { return FBackBuffer->AsTBitmap(); }

void TImagingMView::InvalidateArrivedCell(const TIEMViewEntry* Arrived) {
  if (!HandleAllocated()) return;
  const BOOL Erase = (ControlStyle() & csOpaque) == 0 ? TRUE : FALSE;
  // Drawing handlers and overflowing cells can paint outside the image's area, so one cell's
  // rectangle would not be enough and the whole client area is repainted.
  if (OnBeforeImageDraw || OnBeforeImageDrawEx || OnImageDraw || OnImageDraw2 || FCellsOverflow) {
    InvalidateRect(Handle(), nullptr, Erase);
    return;
  }
  // Arrived came through a posted value and its entry may have been removed since, so the address
  // is compared with the living entries before anything is read through it.
  const auto Place =
      std::find_if(FEntries.begin(), FEntries.end(), [Arrived](const auto& E) { return E.get() == Arrived; });
  if (Place == FEntries.end()) return;
  const RECT Cell = ArrivedCellBounds(**Place);
  InvalidateRect(Handle(), &Cell, Erase);
}

RECT TImagingMView::ArrivedCellBounds(const TIEMViewEntry& Entry) const {
  // The image's area and the internal border around it, which may lie on
  // the cell's edge.
  const std::int32_t Left = Entry.CellX - FOriginX, Top = Entry.CellY - FOriginY;
  // With CellX 200, FOriginX 50 and a thumbnail width of 100, Left is 150 and the rectangle runs
  // from 149 to 251. As the right edge is exclusive, that is the image's 100 columns and one more
  // on each side.
  return RECT{Left - 1, Top - 1, Left + FThumbWidth + 1, Top + FThumbHeight + 1};
}

void TImagingMView::Dispatch(TMessage& Message) {
  if (DispatchInputMessage(Message)) return;
  switch (Message.Msg) {
    case WM_PAINT: {
      // The region is read before the base class paints, because painting validates the window and
      // empties it. A nonzero WParam carries a device context to draw into, and then no region is
      // taken.
      const HRGN Region = Message.WParam == 0 ? TakeUpdateRegion(Handle()) : nullptr;
      FPaintRegion = Region;
      try {
        TIEView::Dispatch(Message);
      } catch (...) {
        // FPaintRegion merely borrows the handle, so it is cleared before the region is deleted,
        // here as on the normal path.
        FPaintRegion = nullptr;
        if (Region != nullptr) DeleteObject(Region);
        throw;
      }
      FPaintRegion = nullptr;
      if (Region != nullptr) DeleteObject(Region);
      return;
    }
    case ArrivedCellMessage: InvalidateArrivedCell(reinterpret_cast<const TIEMViewEntry*>(Message.LParam)); return;
    case WM_SIZE:
      // The base class handles the new size first, so that Refresh works with it.
      TIEView::Dispatch(Message);
      Refresh(false);
      return;
    // The back buffer covers the whole client area.
    case WM_ERASEBKGND: Message.Result = 0; return;
    case WM_PALETTECHANGED: RealizeDrawDibPalette(); return;
    // The view's only timer is playback's.
    case WM_TIMER: PlaybackStep(); return;
    case WM_MOUSEWHEEL:
      TIEView::Dispatch(Message);
      WheelMessage(Message);
      return;
    case WM_HSCROLL:
    // Scrolling is handled entirely by ScrollMessage; the base class does not see these two
    // messages.
    case WM_VSCROLL: ScrollMessage(Message, Message.Msg == WM_HSCROLL); return;
    default: TIEView::Dispatch(Message);
  }
}
