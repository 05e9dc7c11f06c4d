// The thumbnail view: a scrolling grid of cells, one per entry, each showing
// a scaled copy of the entry's image with up to three captions. The entries'
// images live in a temporary-file-backed store ("ILIST"); the copies last
// drawn into cells in a second one ("ICACHE"). An entry is addressed by its
// index in the entry list everywhere, and listeners hear of every insertion
// and deletion through the last-change record.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "codecprogress.h"
#include "iedrawdib.h"
#include "ieiothread.h"
#include "iemviewplaceholder.h"
#include "ieresamplefilter.h"
#include "ietransitioneffects.h"
#include "ieview.h"
#include "ieviewbackground.h"
#include "ievirtualimagelist.h"
#include "imagingview.h"
#include "thread.h"

class TImagingIO;
class TIOParamsVals;
class TImagingMIO;
class TImagingProc;
class TImagingMView;
class TIEMViewLoaderPool;
struct TIEMViewLoadRequest;
// Frees the loader pool, waiting for its loads (iemview_loader_win32.cpp).
struct TIEMViewLoaderPoolDeleter {
  void operator()(TIEMViewLoaderPool* Pool) const;
};

enum TIEStoreType : std::uint8_t { ietNormal, ietThumb };
enum TIEMDisplayMode : std::uint8_t { mdGrid, mdSingle };
enum TIESStyle : std::uint8_t { iessAround, iessACD };
enum TIEMStyle : std::uint8_t { iemsFlat, iemsACD };

enum TIEMultiSelectionOption : std::uint8_t { iemoRegion, iemoSelectOnMouseUp };
using TIEMultiSelectionOptions = std::uint8_t;
constexpr TIEMultiSelectionOptions MultiSelectionOptionBit(TIEMultiSelectionOption Option) {
  return static_cast<TIEMultiSelectionOptions>(1u << Option);
}
enum TIEMMouseInteractItem : std::uint8_t { mmiScroll, mmiSelect };
using TIEMMouseInteract = std::uint8_t;
constexpr TIEMMouseInteract MViewMouseBit(TIEMMouseInteractItem Item) {
  return static_cast<TIEMMouseInteract>(1u << Item);
}
enum TIEMKeyInteractItem : std::uint8_t { mkiMoveSelected };
using TIEMKeyInteract = std::uint8_t;
constexpr TIEMKeyInteract MViewKeyBit(TIEMKeyInteractItem Item) { return static_cast<TIEMKeyInteract>(1u << Item); }

// What the last list change was; listeners read it while they are told.
// Moves and swaps are understood by listeners but no operation makes them.
enum TIEMViewChangeKind : std::uint8_t { mvcNone, mvcInserted, mvcDeleted, mvcMoved, mvcSwapped };

enum TIEMTextKind : std::uint8_t { iemtTop, iemtBottom, iemtInfo };

using TIEImageSelectEvent = std::function<void(TObject* Sender, std::int32_t Index)>;
using TIEImageIDRequestEvent = std::function<void(TObject* Sender, std::int32_t ID, TBitmap*& Bitmap)>;
using TIEImageIDRequestExEvent = std::function<void(TObject* Sender, std::int32_t ID, TIEBitmap*& Bitmap)>;
using TIEImageDrawEvent =
    std::function<void(TObject* Sender, std::int32_t Index, std::int32_t Left, std::int32_t Top, TCanvas& Canvas)>;
using TIEImageDrawEventEx = std::function<void(TObject* Sender, std::int32_t Index, std::int32_t Left, std::int32_t Top,
                                               TBitmap& Dest, TRect& ThumbRect)>;
using TIEImageDraw2Event = std::function<void(TObject* Sender, std::int32_t Index, std::int32_t Left, std::int32_t Top,
                                              const TRect& ImageRect, TCanvas& Canvas)>;
using TIEMProgressEvent = std::function<void(TObject* Sender, std::int32_t Percent, std::int32_t Index)>;
using TIEPlayFrameEvent = std::function<void(TObject* Sender, std::int32_t FrameIndex)>;

// A caption of a cell. A top caption that grows taller than the upper gap
// widens it, and a bottom caption the bottom gap.
class TIEMText : public TObject {
 public:
  // Font and Background start as Owner's; clBtnFace when Owner is not a
  // thumbnail view.
  TIEMText(TIEView* Owner, TIEMTextKind Kind);

  // Measures Text in Font on the owner's canvas and grows the gap of its
  // kind when it is too small, without an Update; then stores Text.
  void AssignText(const std::wstring& Value);

  std::wstring Text;
  TFont Font;
  TColor Background;
  // bsClear: no band is filled.
  TBrushStyle BrushStyle = bsSolid;
  bool EllipsisAtStart = true;
  TIEView* Owner() const { return FOwner; }
  TIEMTextKind Kind() const { return FKind; }

 private:
  TIEView* FOwner;
  TIEMTextKind FKind;
};

// One cell of the view, owned by it.
struct TIEMViewEntry {
  TIEMViewEntry(TImagingMView& View, TColor ViewBackground);

  TImagingMView* Owner;
  // The image in "ILIST"; null until stored.
  TIEVirtualImage StoreSlot;
  // The copy last drawn into the cell, in "ICACHE"; null when none.
  TIEVirtualImage DisplaySlot;
  // Content coordinates of the cell's top-left corner, and its grid place.
  std::int32_t CellX = 0;
  std::int32_t CellY = 0;
  std::int32_t Row = 0;
  std::int32_t Column = 0;
  // A load starts with it as background and writes back the one it ends with.
  TColor Background;
  std::optional<std::wstring> FileName;
  // -1: none.
  std::int32_t ImageID = -1;
  // Milliseconds a frame shows.
  std::int32_t Duration = 0;
  std::unique_ptr<TIEMText> TopText;
  std::unique_ptr<TIEMText> BottomText;
  std::unique_ptr<TIEMText> InfoText;
  // Where the cell painter drew the image, relative to its drawing position.
  TRect ImageRect{0, 0, 0, 0};
};

class TImagingMView : public TIEView {
 public:
  explicit TImagingMView(TComponent* AOwner);
  ~TImagingMView() override;

  // The entry list. Insertion, removal and clearing tell the listeners, with
  // the change record set for the call.
  void InsertImageEntryAndSelect(std::int32_t Index);
  void InsertImageEntry(std::int32_t Index);
  // Appends and selects; answers the new index.
  std::int32_t AddImageEntry();
  // False for an index at or past the count; does not lay the cells out again.
  bool RemoveImageEntry(std::int32_t Index);
  void RemoveImage(std::int32_t Index);
  void RemoveAllImages();
  std::int32_t GetEntryCount() const { return static_cast<std::int32_t>(FEntries.size()); }
  // Setters ignore an index out of range; getters answer empty, 0 or nil.
  void SetEntryFileName(std::int32_t Index, const std::wstring& Name);
  std::wstring GetEntryFileName(std::int32_t Index) const;
  void SetEntryValue(std::int32_t Index, std::int32_t Value);
  std::int32_t GetEntryRow(std::int32_t Index) const;
  std::int32_t GetEntryColumn(std::int32_t Index) const;
  TIEMText* GetEntryBottomCaption(std::int32_t Index) const;
  TIEMText* GetEntryInfoCaption(std::int32_t Index) const;
  // The entry itself, nil out of range.
  TIEMViewEntry* GetEntry(std::int32_t Index) const;
  // Tells the listeners; the change kind is none again afterwards.
  void NotifyChangeListeners() override;
  TIEMViewChangeKind GetLastChangeKind() const { return FChangeKind; }
  std::int32_t GetLastChangeIndex() const { return FChangeIndex; }
  std::int32_t GetLastChangeIndex2() const { return FChangeIndex2; }

  // The image store. In ietThumb mode an image is stored at the thumbnail
  // size, with its own size recorded beside it. A nil bitmap does nothing.
  void StoreEntryImage(std::int32_t Index, TIEBitmap* Bitmap);
  void StoreEntryTBitmap(std::int32_t Index, TBitmap* Bitmap);
  void StoreEntryOriginalWidth(std::int32_t Index, std::int32_t Value);
  void StoreEntryOriginalHeight(std::int32_t Index, std::int32_t Value);
  // The unscaled size recorded with the stored image; 0 when none.
  std::int32_t GetEntryOriginalWidth(std::int32_t Index) const;
  std::int32_t GetEntryOriginalHeight(std::int32_t Index) const;
  // The stored image, taken out of the store until ReleaseEntryBitmap gives
  // it back; nil when there is none.
  TIEBitmap* GetEntryBitmap(std::int32_t Index);
  void ReleaseEntryBitmap(TIEBitmap* Bitmap, bool WriteBack);
  void DropDisplayCopy(std::int32_t Index);
  void DropAllDisplayCopies();
  TIEVirtualImageList& ImageStore() { return *FImageList; }

  // Selection: the selected index (-1: none) and, with EnableMultiSelect, the
  // indexes in the order they were selected. Program calls fire no events.
  std::int32_t SelectedImage() const { return FSelectedImage; }
  void SelectImageInternal(std::int32_t Index);
  void ClearSelectionInternal();
  bool IsEntrySelected(std::int32_t Index) const;
  std::int32_t GetSelectionListCount() const { return static_cast<std::int32_t>(FMultiSelectedImages.size()); }
  // -1 out of range.
  std::int32_t GetSelectionListItem(std::int32_t I) const;
  virtual void DoImageSelect(std::int32_t Index);
  virtual void DoImageDeselect(std::int32_t Index);

  // The base view's image slots: the selected entry's stored image.
  TBitmap* GetVclBitmap() override;
  TIEBitmap* GetDisplayedBitmap() override;
  TIEBitmap* GetAlphaBitmap() override { return nullptr; }
  bool HasAlphaBitmap() override { return false; }
  void DropAlphaBitmap(bool) override {}
  void SetBackground(TColor Value) override;
  void Assign(const TPersistent*) override {}

  // Locks. While the paint lock is held, Refresh and Paint do nothing.
  void BeginPaintLock() override { ++FPaintLock; }
  std::int32_t EndPaintLock() override;
  std::int32_t EndPaintLockQuiet() override;
  std::int32_t PaintLockCount() const { return FPaintLock; }
  // The geometry is recomputed only by Refresh, which the paint lock holds off.
  void BeginUpdateLock() override { BeginPaintLock(); }
  void EndUpdateLockQuiet() override { EndPaintLockQuiet(); }

  // Companions, made on first use with the view as owner.
  TImagingProc& GetProcCompanion();
  TImagingIO& SynchronousIO() { return *FIO; }
  void SetOnProgress(TIEProgressEvent Value);
  void SetOnFinishWork(TNotifyEvent Value);
  void SetOnIOProgress(TIEProgressEvent Value);

  // Layout and scrolling.
  void LayoutThumbnails();
  // Lays the cells out, clamps the origin and sets the scroll bars, then
  // repaints; DropCopies forgets every drawn cell copy first.
  void Refresh(bool DropCopies);
  void Update() override { Refresh(true); }
  std::int32_t OriginX() const { return FOriginX; }
  std::int32_t OriginY() const { return FOriginY; }
  std::int32_t ContentWidth() const { return FContentWidth; }
  std::int32_t ContentHeight() const { return FContentHeight; }
  double ScrollScaleX() const { return FScrollScaleX; }
  double ScrollScaleY() const { return FScrollScaleY; }
  void GetMaxScrollOrigin(std::int32_t& MaxX, std::int32_t& MaxY);
  void SetScrollOriginX(std::int32_t X);
  void SetScrollOriginY(std::int32_t Y);
  void SetScrollOrigin(std::int32_t X, std::int32_t Y);
  // Client coordinates; -1 off every cell.
  std::int32_t EntryAtPoint(std::int32_t X, std::int32_t Y);
  std::int32_t EntryAtGridCell(std::int32_t Row, std::int32_t Column);
  // 0 hidden (or no such entry), 1 partly visible, 2 wholly visible.
  std::int32_t GetThumbnailVisibility(std::int32_t Index);
  // Fires OnViewChange only while a handler of the user's input runs.
  virtual void ViewChange(std::int32_t Change);
  TIEScrollBarParams VerticalScrollParams;
  TIEScrollBarParams HorizontalScrollParams;

  // Published settings.
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  TIEStoreType StoreType() const { return FStoreType; }
  void SetStoreType(TIEStoreType Value) { FStoreType = Value; }
  std::int32_t ThumbWidth() const { return FThumbWidth; }
  void SetThumbWidth(std::int32_t Value);
  std::int32_t ThumbHeight() const { return FThumbHeight; }
  void SetThumbHeight(std::int32_t Value);
  std::int32_t HorizBorder() const { return FHorizBorder; }
  void SetHorizBorder(std::int32_t Value);
  std::int32_t VertBorder() const { return FVertBorder; }
  void SetVertBorder(std::int32_t Value);
  std::int32_t BottomGap() const { return FBottomGap; }
  void SetBottomGap(std::int32_t Value);
  std::int32_t UpperGap() const { return FUpperGap; }
  void SetUpperGap(std::int32_t Value);
  TIEMDisplayMode DisplayMode() const { return FDisplayMode; }
  void SetDisplayMode(TIEMDisplayMode Value);
  // -1: as many columns as fit; 0: one row.
  std::int32_t GridWidth() const { return FGridWidth; }
  void SetGridWidth(std::int32_t Value);
  bool VisibleSelection() const { return FVisibleSelection; }
  void SetVisibleSelection(bool Value);
  std::int32_t SelectionWidth() const { return FSelectionWidth; }
  void SetSelectionWidth(std::int32_t Value);
  TColor SelectionColor() const { return FSelectionColor; }
  void SetSelectionColor(TColor Value);
  TIESStyle SelectionStyle() const { return FSelectionStyle; }
  void SetSelectionStyle(TIESStyle Value);
  TIEMStyle Style() const { return FStyle; }
  void SetStyle(TIEMStyle Value);
  bool EnableMultiSelect() const { return FEnableMultiSelect; }
  void SetEnableMultiSelect(bool Value);
  TIEMultiSelectionOptions MultiSelectionOptions() const { return FMultiSelectionOptions; }
  void SetMultiSelectionOptions(TIEMultiSelectionOptions Value) { FMultiSelectionOptions = Value; }
  TIEMMouseInteract MouseInteract() const { return FMouseInteract; }
  void SetMouseInteract(TIEMMouseInteract Value) { FMouseInteract = Value; }
  TIEMKeyInteract KeyInteract() const { return FKeyInteract; }
  void SetKeyInteract(TIEMKeyInteract Value) { FKeyInteract = Value; }
  bool RemoveCorrupted() const { return FRemoveCorrupted; }
  void SetRemoveCorrupted(bool Value);
  bool DrawImageBackground() const { return FDrawImageBackground; }
  void SetDrawImageBackground(bool Value);
  std::int32_t ImageCacheSize() const { return FImageCacheSize; }
  void SetImageCacheSize(std::int32_t Value);
  // 0 loads every image on the calling thread.
  std::int32_t ThreadPoolSize() const { return FThreadPoolSize; }
  void SetThreadPoolSize(std::int32_t Value) { FThreadPoolSize = Value; }
  TColor ThumbnailsBackground() const { return FThumbnailsBackground; }
  void SetThumbnailsBackground(TColor Value) { FThumbnailsBackground = Value; }
  TIEBackgroundStyle ThumbnailsBackgroundStyle() const { return FThumbnailsBackgroundStyle; }
  void SetThumbnailsBackgroundStyle(TIEBackgroundStyle Value);
  TIEBackgroundStyle BackgroundStyle() const { return FBackgroundStyle; }
  void SetBackgroundStyle(TIEBackgroundStyle Value);
  std::int32_t ThumbnailsBorderWidth() const { return FThumbnailsBorderWidth; }
  void SetThumbnailsBorderWidth(std::int32_t Value);
  TColor ThumbnailsBorderColor() const { return FThumbnailsBorderColor; }
  void SetThumbnailsBorderColor(TColor Value);
  bool ThumbnailsInternalBorder() const { return FThumbnailsInternalBorder; }
  void SetThumbnailsInternalBorder(bool Value);
  TColor ThumbnailsInternalBorderColor() const { return FThumbnailsInternalBorderColor; }
  void SetThumbnailsInternalBorderColor(TColor Value);
  // Nil or an empty bitmap: no wallpaper.
  TBitmap* WallPaper() { return FWallPaper.get(); }
  void SetWallPaper(const TBitmap* Value);
  TIEWallPaperStyle WallPaperStyle() const { return FWallPaperStyle; }
  void SetWallPaperStyle(TIEWallPaperStyle Value);
  bool EnableAlphaChannel() const { return FEnableAlphaChannel; }
  void SetEnableAlphaChannel(bool Value);
  bool FlatScrollBars() const { return FFlatScrollBars; }
  void SetFlatScrollBars(bool Value);
  std::wstring ImagingVersion() const { return IEImagingVersion; }
  // Layouts store other version texts: accepted and ignored.
  void SetImagingVersion(const std::wstring&) {}
  void SetChessboardLook(std::int32_t Size, TBrushStyle BrushStyle);
  void SetFillCells(bool Value);
  // The view's transition player, and the transition and duration kept for
  // whoever plays one on it (the view plays none by itself).
  TIETransitionEffects& TransitionEffects() { return *FTransitionEffects; }
  TIETransitionType TransitionEffect() const { return FTransitionEffect; }
  void SetTransitionEffect(TIETransitionType Value) { FTransitionEffect = Value; }
  std::int32_t TransitionDuration() const { return FTransitionDuration; }
  void SetTransitionDuration(std::int32_t Value) { FTransitionDuration = Value; }

  // Settings no property exposes.
  TResampleFilter StoreFilter = rfFastLinear;
  TResampleFilter DrawFilter = rfNone;
  // Off: in ietThumb mode an image within the thumbnail size is stored as it is.
  bool ScaleSmallImages = true;
  bool ExifOrientation = false;
  bool EmbeddedPreviews = true;
  bool KeepCellCopies = true;
  bool DrawCaptions = true;
  bool IconForUnreadable = true;
  bool FillCells() const { return FFillCells; }
  bool PlaybackLoop = true;
  std::int32_t DropDistance = 15;
  std::int32_t PreloadCount = 0;
  std::int32_t UnfocusedSelectionWidth = 1;
  std::int32_t ChessboardSize() const { return FChessboardSize; }
  TBrushStyle ChessboardBrushStyle() const { return FChessboardBrushStyle; }
  TColor GradientEndColor = 0xFF0000;
  TColor SelectionACDColor = clHighlight;
  TColor SelectionACDTextColor = clHighlightText;

  // Events.
  TIEImageSelectEvent OnImageSelect;
  TIEImageSelectEvent OnImageDeselect;
  std::function<void(TObject* Sender, std::int32_t Change)> OnViewChange;
  TIEImageIDRequestEvent OnImageIDRequest;
  TIEImageIDRequestExEvent OnImageIDRequestEx;
  TIEImageDrawEvent OnBeforeImageDraw;
  TIEImageDrawEvent OnImageDraw;
  TIEImageDrawEventEx OnBeforeImageDrawEx;
  TIEImageDraw2Event OnImageDraw2;
  TIEMProgressEvent OnDrawProgress;
  TNotifyEvent OnAllDisplayed;
  TIEWrongImageEvent OnWrongImage;
  TIEPlayFrameEvent OnPlayFrame;
  TIEProgressEvent OnProgress() const { return FOnProgress; }
  TNotifyEvent OnFinishWork() const { return FOnFinishWork; }

  // Thumbnail loading (iemview_loader_win32.cpp, iemviewloaderpool_win32.cpp).
  // An entry's image comes from its file, or from its image ID through
  // OnImageIDRequest(Ex), either at once on the calling thread or through the
  // loader pool. Queued and running loads follow their entry, not its index,
  // so that insertions and removals never send an image to another entry.
  // Whether the image is or will be stored without a load on the calling
  // thread; queues the entry's file for the pool when needed.
  bool RequestImage(std::int32_t Index);
  // Loads and stores the image on the calling thread; false when the load
  // failed (the placeholder is stored then).
  bool LoadImageNow(std::int32_t Index);
  void CancelLoad(std::int32_t Index);
  // Cancels every queued and running load, then waits up to about a second,
  // without the lock, for the running ones to end.
  void CancelAllLoaders();
  // Whether the cell touches the control's area.
  bool IsThumbnailVisible(std::int32_t Index);
  // Entries whose loads go on while their cells are hidden.
  void AddToPriorityList(std::int32_t Index);
  void ClearPriorityList();
  bool IsInPriorityList(std::int32_t Index);
  bool HasImageSource(std::int32_t Index) const;
  // Loads queued or running.
  std::int32_t PendingLoadCount();
  // What the placeholder of an unreadable file is drawn with (DrawWrongImage),
  // as the view's settings are now.
  TIEMViewPlaceholder PlaceholderSettings();

  // What the last Paint drew, client-sized.
  TBitmap* GetBackBufferTBitmap();
  // The background, then the cells, through the back buffer; on WM_PAINT
  // only what the window asked to have repainted, where that is all the
  // back buffer needs.
  void Paint() override;
  // The background, the wallpaper and every visible cell, client-sized.
  virtual void PaintTo(TBitmap& Bitmap);
  // One cell at its place less the scroll origin, under the view's lock.
  void PaintThumbnail(TBitmap& Bitmap, TIEMViewEntry& Entry, std::int32_t Index, bool Selected);
  void Dispatch(TMessage& Message) override;

 private:
  friend class TIEMText;

  // Records the change for the listeners while they are told.
  void NotifyListChange(TIEMViewChangeKind Kind, std::int32_t Index);
  // Puts a new entry at Index, or last when Index is past the end; answers
  // where it went. Under the lock.
  std::int32_t PlaceNewEntry(std::int32_t Index);
  // Releases the entry's slots and removes it from the list. Under the lock.
  void DeleteEntry(std::int32_t Index);
  void RecreateStores();
  // Gives back the selected entry's image taken out for the base view slots.
  void ReturnSelectedBitmap(bool WriteBack);
  void SetAndUpdate(std::int32_t& Field, std::int32_t Value);
  void UpdateScrollBars();
  void ScrollMessage(TMessage& Message, bool Horizontal);
  void WheelMessage(TMessage& Message);
  bool RefreshAllowed() const;
  // The columns of whole cells that the client width holds when the grid
  // width is automatic (-1).
  std::int32_t ColumnsThatFit();
  TIEViewBackground BackgroundSettings() const;
  // SetPlaybackActive(false): list changes end playback first.
  void StopPlayback();
  void CancelEntryLoad(std::int32_t Index) { CancelLoad(Index); }
  // CancelAllLoaders; once the view's destruction has begun, also stops the
  // pool and waits for every load to end.
  void CancelAllLoads();
  void LoadEntryImageNow(std::int32_t Index) { LoadImageNow(Index); }

  // Thumbnail loading.
  friend class TIEMViewLoaderPool;
  TIEMViewLoaderPool& LoaderPool();
  bool IsEntryVisible(const TIEMViewEntry& Entry);
  // Everything a load of the entry at Index reads, copied from the view's
  // settings of now. Under the lock.
  TIEMViewLoadRequest LoadRequest(TIEMViewEntry& Entry, std::int32_t Index);
  // Queued loads of hidden cells leave the queue and running ones are
  // cancelled, unless their entries are in the priority list. Under the lock.
  void DropHiddenLoads();
  // Stores a finished load's image, already at its stored size, and its
  // parameters into Entry unless it got an image meanwhile. Under the lock.
  void AdoptLoadedImage(TIEMViewEntry& Entry, TIEBitmap& Image, const TIOParamsVals& Params, std::int32_t OriginalWidth,
                        std::int32_t OriginalHeight, TColor Background);
  std::unique_ptr<TIEMViewLoaderPool, TIEMViewLoaderPoolDeleter> FLoaderPool;

  std::vector<std::unique_ptr<TIEMViewEntry>> FEntries;
  std::unique_ptr<TIEVirtualImageList> FImageList;
  std::unique_ptr<TIEVirtualImageList> FCacheList;
  TIEMViewChangeKind FChangeKind = mvcNone;
  std::int32_t FChangeIndex = 0;
  std::int32_t FChangeIndex2 = 0;
  // Guards the store and the entries' slots against loads finishing on
  // worker threads.
  mutable TCriticalSection FLock;
  TImagingIO* FIO = nullptr;
  TImagingProc* FProcCompanion = nullptr;
  TIEProgressEvent FOnProgress;
  TNotifyEvent FOnFinishWork;

  // Selection.
  std::int32_t FSelectedImage = -1;
  std::vector<std::int32_t> FMultiSelectedImages;
  TIEBitmap* FSelectedBitmap = nullptr;
  bool FUserInput = false;

  // Layout.
  std::int32_t FOriginX = 0;
  std::int32_t FOriginY = 0;
  std::int32_t FContentWidth = 0;
  std::int32_t FContentHeight = 0;
  double FScrollScaleX = 1;
  double FScrollScaleY = 1;
  std::int32_t FPaintLock = 0;
  bool FRefreshing = false;

  // Painting.
  std::unique_ptr<TIEBitmap> FBackBuffer;
  std::unique_ptr<TBitmap> FWallPaper;
  std::unique_ptr<TIETransitionEffects> FTransitionEffects;
  TIETransitionType FTransitionEffect = iettNone;
  std::int32_t FTransitionDuration = 1000;
  HDRAWDIB FDrawDib = nullptr;

  TScrollStyle FScrollBars = ssBoth;
  TIEStoreType FStoreType = ietNormal;
  std::int32_t FThumbWidth = 100;
  std::int32_t FThumbHeight = 100;
  std::int32_t FHorizBorder = 4;
  std::int32_t FVertBorder = 4;
  std::int32_t FBottomGap = 0;
  std::int32_t FUpperGap = 0;
  TIEMDisplayMode FDisplayMode = mdGrid;
  std::int32_t FGridWidth = 0;
  bool FVisibleSelection = true;
  std::int32_t FSelectionWidth = 2;
  TColor FSelectionColor = 16752800;
  TIESStyle FSelectionStyle = iessAround;
  TIEMStyle FStyle = iemsACD;
  bool FEnableMultiSelect = false;
  TIEMultiSelectionOptions FMultiSelectionOptions = 0;
  TIEMMouseInteract FMouseInteract = MViewMouseBit(mmiSelect);
  TIEMKeyInteract FKeyInteract = MViewKeyBit(mkiMoveSelected);
  bool FRemoveCorrupted = false;
  bool FDrawImageBackground = false;
  std::int32_t FImageCacheSize = 10;
  std::int32_t FThreadPoolSize = 5;
  TColor FThumbnailsBackground = clBtnFace;
  TIEBackgroundStyle FThumbnailsBackgroundStyle = iebsSolid;
  TIEBackgroundStyle FBackgroundStyle = iebsSolid;
  std::int32_t FThumbnailsBorderWidth = 0;
  TColor FThumbnailsBorderColor = clBtnFace;
  bool FThumbnailsInternalBorder = false;
  TColor FThumbnailsInternalBorderColor = 0;
  TIEWallPaperStyle FWallPaperStyle = iewoNormal;
  bool FEnableAlphaChannel = true;
  bool FFlatScrollBars = false;
  bool FFillCells = true;
  std::int32_t FChessboardSize = 16;
  TBrushStyle FChessboardBrushStyle = bsSolid;

  // Cell painting.
 private:
  // What one pass over the cells found: the visible range (-1 when none),
  // and whether the painting before ended with every visible image and no
  // visible cell of this one lacked its image at the start.
  struct TCellPass {
    std::int32_t FirstVisible = -1;
    std::int32_t LastVisible = -1;
    bool HadAllDisplayed = false;
  };
  // What cells are painted on: the bitmap, and its pixels as a library
  // bitmap with their row table, made once for all the cells of a painting:
  // reaching a framework bitmap's rows waits for its pending drawing, row by
  // row.
  struct TCellTarget {
    // Region (client coordinates), when given, limits what is drawn.
    TCellTarget(TBitmap& Target, HRGN Region);
    // Image at its own size, its top-left corner at X, Y, through the row
    // table that each draw keeps for the next; the platform's drawing is
    // limited by the clipping of the bitmap's canvas instead.
    void DrawWhole(TIEBitmap& Image, std::int32_t X, std::int32_t Y, bool UseAlpha);
    TBitmap& Bitmap;
    TIEBitmap Pixels;
    TIEDestRowTable Rows;
    // The region's rectangles, right and bottom edges inclusive; none
    // without a region.
    std::optional<std::vector<TRect>> Clip;
  };
  // The cells from the first index on, with the loads their missing images
  // start; false when an unreadable entry was removed and the cells, laid
  // out again, must be painted again. With a region, only the cells that
  // reach into it are loaded and painted.
  bool PaintCellsOnce(TCellTarget& Target, TCellPass& Pass, HRGN Region);
  // PaintThumbnail on a target.
  void PaintCell(TCellTarget& Target, TIEMViewEntry& Entry, std::int32_t Index, bool Selected);
  // PaintTo, with the background and the cells limited to Region (client
  // coordinates) when it is given.
  void PaintArea(TBitmap& Bitmap, HRGN Region);
  // Whether the back buffer, holding the last painting, can be brought up to
  // date inside a region alone: nothing painted then reaches past what is
  // repainted there.
  bool CanPaintPart() const;
  // The client rectangle that the cell's painting stays within, painted as
  // selected or not.
  TRect CellReach(const TIEMViewEntry& Entry, bool Selected) const;
  // What a loader posts to the view's window once it stored the thumbnail of
  // the entry that LParam points to.
  static constexpr UINT ArrivedCellMessage = WM_USER + 1;
  // Invalidates the cell of an arrived thumbnail, or the whole client when
  // the drawing events or a cell reaching past its borders may draw it
  // elsewhere; nothing for an entry that went.
  void InvalidateArrivedCell(const TIEMViewEntry* Arrived);
  // The client rectangle that an arriving image changes: its cell, and the
  // internal border on the cell's edge.
  RECT ArrivedCellBounds(const TIEMViewEntry& Entry) const;
  // Requests the entries after the last visible cell, and releases the stored
  // images of entries far from the visible cells.
  void PreloadAfter(std::int32_t LastVisible);
  void DropFarImages(std::int32_t FirstVisible, std::int32_t LastVisible);
  // The entry's image drawn into its cell: the display copy as it is, or the
  // stored image scaled, kept as the display copy with KeepCellCopies. False,
  // drawing nothing, when the entry has neither.
  bool DrawCellImage(TCellTarget& Target, TIEMViewEntry& Entry, std::int32_t X, std::int32_t Y, std::int32_t CellWidth,
                     std::int32_t AreaHeight, TRect& Drawn);
  // The palette-changed notification.
  void RealizeDrawDibPalette();

  // Whether every visible cell had its image at the end of the last painting.
  bool FAllDisplayed = false;
  // Set when a cell drew past its reach (a caption or an image larger than
  // its cell): then every visible cell is painted into a region.
  bool FCellsOverflow = false;
  // What the WM_PAINT being handled asks to have repainted; null otherwise.
  HRGN FPaintRegion = nullptr;
  // The gaps last given to their setters, which the cells keep without captions.
  std::int32_t FGivenBottomGap = 0;
  std::int32_t FGivenUpperGap = 0;

  // Frames of one multi-image file as entries, and their playback in one
  // cell (iemview_frames_win32.cpp).
 public:
  // Entries of frames are named file name, this, frame number.
  static constexpr const wchar_t* FrameNameSeparator = L"::";
  // Replaces the entries by the frames of FileName, none when its frames
  // cannot be counted.
  void LoadAllFrames(const std::wstring& FileName);
  // The loader of the file that the frame entry name Name refers to, made on
  // first use and kept until FreeFrameLoaders; Frame gets the frame number
  // (0 when it is not a number).
  TImagingIO& GetFrameLoader(const std::wstring& Name, std::int32_t& Frame);
  // Reads frame Frame of the loader's file into its bitmap; Duration gets the
  // milliseconds the frame shows (0 when the file says nothing).
  void LoadEntryFrame(TImagingIO& IO, std::int32_t Frame, std::int32_t& Duration);
  void FreeFrameLoaders();
  // Playing shows the entries one after another in a single cell, each for
  // its duration (at least 10 ms); stopping brings back the display mode and
  // the selection of before.
  void SetPlaybackActive(bool Active);
  bool PlaybackActive() const { return FPlaying; }
  // The entry playback shows next.
  std::int32_t PlayIndex() const { return FPlayIndex; }
  // Shows the play index and sets the timer for the next frame.
  void PlaybackStep();

 private:
  std::vector<TImagingIO*> FFrameLoaders;
  std::int32_t FPlayIndex = 0;
  bool FPlaybackTimerSet = false;
  bool FInPlaybackStep = false;
  TIEMDisplayMode FModeBeforePlayback = mdGrid;
  std::int32_t FSelectionBeforePlayback = -1;

  // The multi-image I/O companion: one set of image parameters per entry.
 public:
  // Made on first use (owner: the view), attached to the view, with the
  // view's OnProgress and OnFinishWork.
  TImagingMIO& GetMIOCompanion();

 private:
  TImagingMIO* FMIOCompanion = nullptr;

  // Selection by program calls, the mouse and the keyboard.
 public:
  // Where a navigation key moves the selection.
  enum TSelectionMove : std::uint8_t { smLeft, smRight, smUp, smDown, smHome, smEnd, smPageDown, smPageUp };
  void ClearImageSelection();
  // Nothing for an index out of range, or already selected while not adding.
  void SelectEntry(std::int32_t Index);
  // Selects the cell at a client point; Ctrl or Shift adds to the list, and
  // Shift takes in the cells from the selected one.
  void SelectAtPos(std::int32_t X, std::int32_t Y, TShiftState Shift);
  // Only with EnableMultiSelect; the last entry ends up selected.
  void SelectAllImages();
  void MoveSelectionByKey(TSelectionMove Move);

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) override;
  void MouseMove(TShiftState Shift, std::int32_t X, std::int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;

 private:
  // The focus, double-click and special-key messages; false for the others.
  bool DispatchInputMessage(TMessage& Message);
  void PressAt(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y);
  void DragTo(std::int32_t X, std::int32_t Y);
  void ReleaseAt(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y);
  // Replaces the selection by the range (or region) from From to the cell at
  // a client point.
  void SelectRangeAt(std::int32_t From, std::int32_t X, std::int32_t Y);
  // Adds the cells from the selected one up to Index, as SelectAtPos does with
  // Shift held.
  void AddRangeTo(std::int32_t Index);
  void PanFromPress(std::int32_t X, std::int32_t Y);

  // Set while the frames of an entry play; selection rests meanwhile.
  bool FPlaying = false;
  // Selection calls add to the list or toggle in it instead of replacing it.
  bool FAdditiveSelection = false;
  // An additive call on a listed index moves it to the end instead of
  // deselecting it.
  bool FKeepSelected = false;
  // The last selection call got past its guards.
  bool FSelectionChanged = false;
  bool FPressed = false;
  TPoint FPressPoint{0, 0};
  TPoint FPressOrigin{0, 0};
  std::int32_t FPressIndex = -1;
  std::int32_t FDragIndex = -1;
  bool FRangeMade = false;
  // The cell last clicked without Shift: where a Shift-click's range starts.
  std::int32_t FAnchorIndex = -1;
  bool FDoubleClicked = false;
};
