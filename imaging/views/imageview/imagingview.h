// The single-image view: a window that shows one image, made of a stack of
// layers, at any zoom, with scrolling and a background style. It renders into
// a back buffer of its own size and copies that to the window. Its I/O and
// processing companions, made on first use, work on its current bitmap: the
// bitmap of the current layer.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "codecprogress.h"
#include "iedrawdib.h"
#include "ieiothread.h"
#include "iemask.h"
#include "ieselectionpolygon.h"
#include "ietransitioneffects.h"
#include "ieview.h"
#include "ieviewbackground.h"
#include "iezoomtables.h"
#include "imagingproc.h"
#include "imagingviewstatekeeper.h"
#include "memorystream.h"
#include "stdctrls.h"
#include "timer.h"

class TImagingIO;
class TIELayer;
class TIECanvas;

// What the mouse does in the view, as a set.
enum TIEMouseInteractItem : std::uint8_t {
  miZoom,
  miScroll,
  miSelect,
  miSelectPolygon,
  miSelectCircle,
  miSelectZoom,
  miSelectMagicWand,
  miSelectLasso,
  miMoveLayers,
  miResizeLayers,
  miRotateLayers,
  miMovingScroll
};
using TIEMouseInteract = std::uint16_t;
constexpr TIEMouseInteract MouseInteractBit(TIEMouseInteractItem Item) {
  return static_cast<TIEMouseInteract>(1u << Item);
}
constexpr bool HasMouseInteract(TIEMouseInteract Set, TIEMouseInteractItem Item) {
  return (Set & MouseInteractBit(Item)) != 0;
}

enum TIESelectionBase : std::uint8_t { iesbClientArea, iesbBitmap };
enum TIESelectionOption : std::uint8_t {
  iesoAnimated,
  iesoSizeable,
  iesoMoveable,
  iesoFilled,
  iesoCutBorders,
  iesoMarkOuter,
  iesoCanScroll,
  iesoSelectTranspLayers,
  iesoRightButtonSelectLayers
};
using TIESelectionOptions = std::uint16_t;
constexpr TIESelectionOptions SelectionOptionBit(TIESelectionOption Option) {
  return static_cast<TIESelectionOptions>(1u << Option);
}
constexpr TIESelectionOptions IEDefaultSelectionOptions =
    SelectionOptionBit(iesoAnimated) | SelectionOptionBit(iesoSizeable) | SelectionOptionBit(iesoMoveable) |
    SelectionOptionBit(iesoCanScroll);

// The grips of the current layer: the corners, the sides and the centre of rotation.
enum TIEGrip : std::uint8_t {
  ieNone,
  ieTopLeft,
  ieTopRight,
  ieBottomRight,
  ieBottomLeft,
  ieLeftSide,
  ieRightSide,
  ieTopSide,
  ieBottomSide,
  ieRotationCenter
};

enum TIELayerEvent : std::uint8_t {
  ielSelected,
  ielMoved,
  ielResized,
  ielMoving,
  ielResizing,
  ielRotating,
  ielRotated
};

// The scroll bars' behaviour: -1 units mean one line or one view size.
struct TIEScrollBarParams {
  std::int32_t LineUnits = -1;
  std::int32_t PageUnits = -1;
  bool FollowThumb = true;
};

struct TIEMouseWheelParams {
  bool WheelInvert = false;
  std::uint8_t WheelAction = 2;    // 0 none, 1 scroll, 2 zoom
  std::uint8_t WheelStepKind = 1;  // 0 absolute, 1 percent
  std::int32_t WheelStep = 8;
  bool WheelZoomAtMouse = false;
};

// The largest zoom, in percent: 256 times. An image of the longest side that
// any limits allow (IEMaxImageSide, 2^22 pixels) is then 2^30 pixels wide at
// most, so the view's geometry (zoomed sizes with the view's added, scroll
// maxima, the lookup tables' positions) stays inside 32 bits.
constexpr double IEMaxZoom = 25600;

// The version text of the view.
inline constexpr const wchar_t* IEImagingVersion = L"3.0.2";

class TImagingView : public TIEView {
 public:
  explicit TImagingView(TComponent* AOwner);
  ~TImagingView() override;

  // Companions, made on first use with the view as owner and attached to it.
  TImagingIO& GetIOCompanion();
  TImagingProc& GetProcCompanion();

  // The image.
  TBitmap* GetVclBitmap() override;
  TIEBitmap* GetDisplayedBitmap() override { return FCurrentBitmap; }
  TIEBitmap* GetAlphaBitmap() override;
  bool HasAlphaBitmap() override;
  void DropAlphaBitmap(bool Merge) override;
  // True while the current bitmap is smaller than 2 x 2.
  virtual bool HasNoImage();
  void FillWithBackground();
  void ResetToEmpty();
  // Copies another view's current bitmap or a framework bitmap; nil blanks.
  void Assign(const TPersistent* Source) override;
  // Shows Bitmap without owning it; nil gives the layer a new empty bitmap.
  void SetExternalBitmap(TIEBitmap* Bitmap);
  bool LegacyBitmap() const { return FLegacyBitmapOn; }
  virtual void SetLegacyBitmap(bool Value);
  std::int32_t ImageWidth() const { return FImageWidth; }
  std::int32_t ImageHeight() const { return FImageHeight; }
  void SetBackground(TColor Value) override;
  void NotifyImageChanged() override;
  void SetBounds(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth, std::int32_t AHeight) override;

  // Locks.
  void BeginPaintLock() override { ++FPaintLock; }
  std::int32_t EndPaintLock() override;
  std::int32_t EndPaintLockQuiet() override;
  void BeginUpdateLock() override { ++FUpdateLock; }
  void EndUpdateLock();
  void EndUpdateLockQuiet() override;

  // Events of the companions, kept here and handed on.
  virtual void SetOnProgress(TIEProgressEvent Value);
  virtual void SetOnFinishWork(TNotifyEvent Value);
  void SetOnSaveUndo(TIESaveUndoEvent Value);
  virtual TIEProgressEvent GetOnProgress() const { return FOnProgress; }
  virtual TNotifyEvent GetOnFinishWork() const { return FOnFinishWork; }
  TIESaveUndoEvent GetOnSaveUndo() const { return FOnSaveUndo; }

  // Transitions: the player is made on first use, which setting either of
  // its events is; the getters answer empty handlers while there is none.
  // A repaint for a new size and a reset stop a running transition.
  TIETransitionEffects& GetTransitionEffects();
  bool TransitionRunning() const { return FTransitionEffects != nullptr && FTransitionEffects->Running(); }
  void SetOnTransitionStop(TNotifyEvent Value) { GetTransitionEffects().OnTransitionStop = std::move(Value); }
  void SetOnTransitionStep(TIETransitionStepEvent Value) { GetTransitionEffects().OnTransitionStep = std::move(Value); }
  TNotifyEvent GetOnTransitionStop() const;
  TIETransitionStepEvent GetOnTransitionStep() const;

  // Settings without effect on geometry here.
  bool DoubleBuffer() const { return FDoubleBuffer; }
  void SetDoubleBuffer(bool Value) { FDoubleBuffer = Value; }
  TIEMouseInteract MouseInteract() const { return FMouseInteract; }
  virtual void SetMouseInteract(TIEMouseInteract Value);
  TIESelectionOptions SelectionOptions() const { return FSelectionOptions; }
  void SetSelectionOptions(TIESelectionOptions Value);
  TIESelectionBase SelectionBase() const { return FSelectionBase; }
  void SetSelectionBase(TIESelectionBase Value) { FSelectionBase = Value; }
  bool EnableAlphaChannel() const { return FEnableAlphaChannel; }
  void SetEnableAlphaChannel(bool Value);
  bool EnableInteractionHints() const { return FEnableInteractionHints; }
  void SetEnableInteractionHints(bool Value) { FEnableInteractionHints = Value; }
  std::wstring ImagingVersion() const { return IEImagingVersion; }
  // Layouts store other version texts: accepted and ignored.
  void SetImagingVersion(const std::wstring&) {}

  // Zoom (percent) and scrolling. A zoom above IEMaxZoom is taken as IEMaxZoom.
  double Zoom() const { return FHorzZoom; }
  double HorzZoom() const { return FHorzZoom; }
  double VertZoom() const { return FVertZoom; }
  void SetZoomPercent(double Z);
  void SetZoomPercentX(double Z);
  void SetZoomPercentY(double Z);
  void ZoomAroundPoint(std::int32_t X, std::int32_t Y, bool CentrePoint, double Z);
  void GetFitZoomXY(double& FitX, double& FitY);
  double GetFitZoom();
  void ZoomToFit();
  double GetAutoZoom(std::int32_t W, std::int32_t H, bool ShrinkAllowed, bool StretchAllowed, std::int32_t AvailH,
                     std::int32_t AvailW);
  // Border: margins from the border (for fitting); otherwise from the
  // control's size less the view's.
  void GetBackgroundMargins(std::int32_t& X, std::int32_t& Y, bool Border);
  TResampleFilter ZoomFilter() const { return FZoomFilter; }
  void SetZoomFilter(TResampleFilter Value);
  bool DelayZoomFilter() const { return FDelayZoomFilter; }
  void SetDelayZoomFilter(bool Value) { FDelayZoomFilter = Value; }
  // The view shows nearest pixels until the delayed filter repaints it.
  bool DelayedFilterPending() const { return FFilterCountdown > 0; }
  bool Center() const { return FCenter; }
  void SetCenter(bool Value);
  bool AutoFit() const { return FAutoFit; }
  void SetAutoFit(bool Value);
  bool AutoStretch() const { return FAutoStretch; }
  void SetAutoStretch(bool Value);
  bool AutoShrink() const { return FAutoShrink; }
  void SetAutoShrink(bool Value);

  std::int32_t OriginX() const { return FOriginX; }
  std::int32_t OriginY() const { return FOriginY; }
  void GetMaxScrollOrigin(std::int32_t& MaxX, std::int32_t& MaxY);
  bool IsScrollable();
  void SetScrollOrigin(std::int32_t X, std::int32_t Y);
  void SetScrollOriginX(std::int32_t X) { SetScrollOrigin(X, FOriginY); }
  void SetScrollOriginY(std::int32_t Y) { SetScrollOrigin(FOriginX, Y); }
  TScrollStyle ScrollBars() const { return FScrollBars; }
  virtual void SetScrollBars(TScrollStyle Value);
  bool FlatScrollBars() const { return FFlatScrollBars; }
  void SetFlatScrollBars(bool Value);
  void HideHorzScrollBar();
  void HideVertScrollBar();
  bool KeepDisabledScrollBars() const { return FKeepDisabledScrollBars; }
  void SetKeepDisabledScrollBars(bool Value) { FKeepDisabledScrollBars = Value; }
  double ScrollFactorX() const { return FScrollFactorX; }
  double ScrollFactorY() const { return FScrollFactorY; }
  TIEScrollBarParams& HScrollBarParams() { return FHScrollBarParams; }
  TIEScrollBarParams& VScrollBarParams() { return FVScrollBarParams; }
  TIEMouseWheelParams& MouseWheelParams() { return FMouseWheelParams; }
  // Glides to the origin in GlideSteps steps of 30 ms (0: at once).
  void ScrollToSmoothly(std::int32_t X, std::int32_t Y);
  std::int32_t GlideSteps() const { return FGlideSteps; }
  void SetGlideSteps(std::int32_t Value) { FGlideSteps = Value; }
  // One step of the glide, as its timer runs it.
  void SmoothScrollStep();
  bool Gliding() const { return FSmoothScrollTimer != nullptr && FSmoothScrollTimer->Enabled(); }

  // Coordinates.
  std::int32_t ClientToBitmapX(std::int32_t X) const;
  std::int32_t ClientToBitmapY(std::int32_t Y) const;
  std::int32_t BitmapToClientX(std::int32_t X) const;
  std::int32_t BitmapToClientY(std::int32_t Y) const;
  double ZoomFactorX() const { return FZoomFactorX; }
  double ZoomFactorY() const { return FZoomFactorY; }
  std::int32_t OffsetX() const { return FOffsetX; }
  std::int32_t OffsetY() const { return FOffsetY; }
  std::int32_t ExtentX() const { return FExtentX; }
  std::int32_t ExtentY() const { return FExtentY; }
  // The visible bitmap rectangle and the window size it is drawn into.
  TRect VisibleSource() const { return TRect{FSourceX, FSourceY, FSourceWidth, FSourceHeight}; }
  std::int32_t DestWidth() const { return FDestWidth; }
  std::int32_t DestHeight() const { return FDestHeight; }

  virtual std::int32_t GetViewWidth();
  virtual std::int32_t GetViewHeight();
  virtual void ViewChange(std::int32_t Change);
  virtual void BuildZoomTables();
  virtual void ComputeVisibleSource();
  virtual void ComputeExtents();
  virtual void ApplyZoom(double Z);
  virtual void ApplyZoomX(double Z);
  virtual void ApplyZoomY(double Z);
  // The end of a zoom change made under a paint lock: the geometry again, the
  // lock released, a paint and the view-change event.
  void ShowNewZoom();
  void Update() override;

  // Background and painting.
  TIEBackgroundStyle BackgroundStyle() const { return FBackgroundStyle; }
  void SetBackgroundStyle(TIEBackgroundStyle Value);
  TIEWallPaperStyle WallPaperStyle() const { return FWallPaperStyle; }
  void SetWallPaperStyle(TIEWallPaperStyle Value);
  // Nil or an empty bitmap: no wallpaper.
  void SetWallPaper(const TBitmap* Value);
  TBitmap* WallPaper() { return FWallPaper.get(); }
  void SetChessboardLook(std::int32_t Size, TBrushStyle BrushStyle);
  void SetGradientEndColor(TColor Value) { FGradientEndColor = Value; }
  bool DrawVersion() const { return FDrawVersion; }
  void SetDrawVersion(bool Value);
  void SetInteractionHint(const std::wstring& Text, std::int32_t X, std::int32_t Y, const std::wstring& WidthText);
  void DrawBackgroundOn(TCanvas& Canvas);
  TBitmap* GetBackBufferTBitmap();
  void InvalidateImageRect(const TRect& Rect);
  void Paint() override;
  void PaintBackBuffer(const TRect& Rect);
  virtual void RenderLayers(TIEBitmap& Target, bool Decorations, bool DrawBackground, const TRect* Clip);

  // Layers.
  std::int32_t GetLayerCount() const { return static_cast<std::int32_t>(FLayers.size()); }
  // Raises EListError outside the list.
  TIELayer& GetLayer(std::int32_t Index) const;
  TIELayer& GetCurrentLayer() const { return GetLayer(FCurrentLayer); }
  std::int32_t CurrentLayerIndex() const { return FCurrentLayer; }
  virtual void SelectLayer(std::int32_t Index);
  std::int32_t AddLayer();
  // A layer of Width x Height placed at Left, Top, otherwise as AddLayer
  // makes one: for drawing on a part of the image without a bitmap of its size.
  std::int32_t AddLayer(std::int32_t Left, std::int32_t Top, std::int32_t Width, std::int32_t Height);
  void RemoveLayer(std::int32_t Index);
  void RemoveAllLayers();
  void SyncLayers();
  std::int32_t LayerAtPoint(std::int32_t X, std::int32_t Y, bool PickableOnly);
  bool IsPointInLayer(std::int32_t X, std::int32_t Y, std::int32_t Index);
  virtual void LayerNotify(std::int32_t Layer, TIELayerEvent Event);
  bool LayersUnionSize() const { return FLayersUnionSize; }
  void SetLayersUnionSize(bool Value) { FLayersUnionSize = Value; }
  bool UnselectableFallsBack() const { return FUnselectableFallsBack; }
  void SetUnselectableFallsBack(bool Value) { FUnselectableFallsBack = Value; }

  // The layers stream: every layer with its settings and bitmap. Codec -1
  // stores deflated raw dumps, another a file type (TIFF becomes PNG). The
  // reader answers false for a stream without the signature; a damaged
  // stream raises and leaves the layers as they were.
  void WriteLayersStream(TStream& Stream, std::int32_t Codec);
  bool ReadLayersStream(TStream& Stream);
  bool ReadLayersFile(const std::wstring& FileName);
  // Bake a layer's virtual size or rotation into its pixels (-1: every layer).
  void ApplyLayerResize(std::int32_t Index);
  void CropLayersToContent(std::int32_t Index);
  void ApplyLayerRotation(std::int32_t Index);
  bool LayerRotateAntialias() const { return FLayerRotateAntialias; }
  void SetLayerRotateAntialias(bool Value) { FLayerRotateAntialias = Value; }
  std::int32_t LayerRotateAntialiasMode() const { return FLayerRotateAntialiasMode; }
  void SetLayerRotateAntialiasMode(std::int32_t Value) { FLayerRotateAntialiasMode = Value; }
  // Merges layers I and J into one at the lower index; RemoveUpper false
  // keeps the upper layer above it. A layer merged with itself stays.
  void MergeLayers(std::int32_t I, std::int32_t J, bool RemoveUpper);
  void MergeLayersToBitmap(std::int32_t I, std::int32_t J, TIEBitmap& Target);
  // Every layer at 100 % into Target, grown to hold the layers that are not
  // clipped to layer 0 (new area Background).
  void RenderLayersToBitmap(TIEBitmap& Target);
  // All layers rendered into layer 0, which is then the only one.
  void FlattenLayers();
  // Rendering of layers: what lies outside layer 0 (0 as is; 1 layers faded
  // there to LayersOutsideAmount; 2 a grey mesh; 3 lightened by the amount),
  // layer boxes and the smallest layer drawn.
  std::int32_t LayersOutsideMode() const { return FLayersOutsideMode; }
  void SetLayersOutsideMode(std::int32_t Value) { FLayersOutsideMode = Value; }
  std::int32_t LayersOutsideAmount() const { return FLayersOutsideAmount; }
  void SetLayersOutsideAmount(std::int32_t Value) { FLayersOutsideAmount = Value; }
  bool ShowAllLayerBoxes() const { return FShowAllLayerBoxes; }
  void SetShowAllLayerBoxes(bool Value) { FShowAllLayerBoxes = Value; }
  std::int32_t MinLayerDrawSize() const { return FMinLayerDrawSize; }
  void SetMinLayerDrawSize(std::int32_t Value) { FMinLayerDrawSize = Value; }
  void DrawLayerBox(TIEBitmap& Bitmap, TIELayer& Layer);
  void ShadeOutsideLayer(TIEBitmap& Bitmap, TIELayer& Layer);
  std::function<void(TObject* Sender, TIEBitmap& Bitmap, TIELayer& Layer)> OnDrawLayerBox;
  // Layer grips, 0..7 on the corners and sides, 8 the centre of rotation.
  void GetLayerGripRects(const TIELayer& Layer, TRect (&Rects)[9]) const;
  TIEGrip GetLayerGripAt(std::int32_t X, std::int32_t Y) const;
  void DrawLayerGrips(TIEBitmap& Bitmap, TIELayer& Layer);
  void DrawLayerRotationHandle(TIEBitmap& Bitmap, TIELayer& Layer);
  std::function<void(TObject* Sender, TIEBitmap& Bitmap, TIELayer& Layer, std::int32_t Grip, const TRect& Rect)>
      OnDrawLayerGrip;
  TColor LayerGripPenColor() const { return FLayerGripPenColor; }
  void SetLayerGripPenColor(TColor Value) { FLayerGripPenColor = Value; }
  TColor LayerGripBrushColor() const { return FLayerGripBrushColor; }
  void SetLayerGripBrushColor(TColor Value) { FLayerGripBrushColor = Value; }
  TBrushStyle LayerGripBrushStyle() const { return FLayerGripBrushStyle; }
  void SetLayerGripBrushStyle(TBrushStyle Value) { FLayerGripBrushStyle = Value; }
  std::int32_t LayerGripSize() const { return FLayerGripSize; }
  void SetLayerGripSize(std::int32_t Value) { FLayerGripSize = Value; }
  std::int32_t LayerGripShape() const { return FLayerGripShape; }  // 0 rectangle, 1 ellipse
  void SetLayerGripShape(std::int32_t Value) { FLayerGripShape = Value; }

  // The pixel grid over zoomed images, the marked pixel and the overview: a
  // second view showing the whole image, whose selection is the area this
  // view shows and scrolls it when dragged.
  bool ShowPixelGrid() const { return FShowPixelGrid; }
  void SetShowPixelGrid(bool Value) { FShowPixelGrid = Value; }
  std::int32_t MarkedPixelX = -1;
  std::int32_t MarkedPixelY = -1;
  void DrawPixelGrid(TIEBitmap& Bitmap);
  // Nil unlinks.
  void LinkOverviewView(TImagingView* V);
  TImagingView* OverviewView() const { return FOverviewView; }
  void UpdateOverviewSelection();

  // Events.
  TNotifyEvent OnImageChange;
  std::function<void(TObject* Sender, std::int32_t Change)> OnViewChange;
  TNotifyEvent OnPaint;
  std::function<void(TObject* Sender, TCanvas& Canvas, const TRect& Rect)> OnDrawCanvas;
  std::function<void(TObject* Sender, TCanvas& Canvas, const TRect& Rect, bool& Handled)> OnDrawBackground;
  TNotifyEvent OnDrawBackBuffer;
  std::function<void(TObject* Sender, std::int32_t Layer, TIELayerEvent Event)> OnLayerNotify;
  // After each edge of a selection outline drawn with dashes: the polygon
  // record's index and the index and window position of a point of the edge
  // (the corner it ends at for a rectangle, where it starts otherwise).
  std::function<void(TObject* Sender, std::int32_t Polygon, std::int32_t Point, TCanvas& Canvas, std::int32_t X,
                     std::int32_t Y)>
      OnDrawPolygon;
  std::function<void(TObject* Sender, double& NewZoom)> OnZoomIn;
  std::function<void(TObject* Sender, double& NewZoom)> OnZoomOut;
  std::function<void(TObject* Sender, WORD CharCode, TShiftState Shift, bool& Handled)> OnSpecialKey;
  // A video source of the I/O companion (GetDirectShow) has a new frame, or
  // its graph an event (read with TIEDirectShow::GetEvent). Only while the
  // source is connected; a new frame that comes in while OnDShowNewFrame
  // runs is skipped.
  TNotifyEvent OnDShowNewFrame;
  TNotifyEvent OnDShowEvent;

  void Dispatch(TMessage& Message) override;

  // Selection: an outline of polygons on the current layer and the mask of
  // the pixels it selects, made by calls or by the mouse.
  TIEMask& SelectionMask();
  bool Selected() const { return FSelected; }
  // A polygon of the selection is being clicked or drawn.
  bool SelectionInProgress() const { return FPolygonInProgress; }
  const TIESelectionPolygon& SelectionPolygon() const { return *FSelPolygon; }
  const TPoint* GetSelectionPoints() const { return FSelPolygon->Points.data(); }
  std::int32_t GetSelectionPointCount() const { return FSelPolygon->Count(); }
  std::int32_t GetSelectionLeft();
  std::int32_t GetSelectionTop();
  std::int32_t GetSelectionRight();
  std::int32_t GetSelectionBottom();
  void RemoveSelection();
  virtual void SelectRectangle(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t Op);
  void AddRectanglePolygon(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t Op,
                           bool Constrain, bool KeepSizeInside);
  virtual void AppendSelectionPoint(std::int32_t X, std::int32_t Y);
  virtual void FinishSelection();
  void AddSeparator();
  void EnsureSeparator();
  void DropTrailingPoint();
  void UndoLastPolygon();
  void ShowPolygon(bool Repaint);
  void HidePolygon(bool Repaint);
  void SelectMagicWand(std::int32_t X, std::int32_t Y, bool Add);
  std::int32_t PointInSelectionState(std::int32_t X, std::int32_t Y, TShiftState Shift);
  std::int32_t GetSelectionGripAt(std::int32_t X, std::int32_t Y, TShiftState Shift);
  std::int32_t MoveSelection(std::int32_t State, std::int32_t DX, std::int32_t DY, bool CutBorders);
  // Answers the grip that continues the drag (mirrored when the edges crossed).
  std::int32_t ResizeSelectionByGrip(std::int32_t Grip, std::int32_t X, std::int32_t Y, bool Constrain);
  void MoveSelectionBy(std::int32_t DX, std::int32_t DY);
  void AddCirclePolygon(std::int32_t X, std::int32_t Y, TShiftState Shift);
  bool AutoScrollWhileDragging();
  virtual void OffsetSelectionCoords(std::int32_t DX, std::int32_t DY);
  double SelectionAspectRatio() const { return FSelectionAspectRatio; }
  void SetSelectionAspectRatio(double Value);
  void SetAntsColor1(TColor Value);
  void SetAntsColor2(TColor Value);
  std::int32_t MaskBitsPerPixel = 1;
  std::uint8_t SelectionValue = 1;
  std::int32_t FixedSelectionWidth = 100;
  std::int32_t FixedSelectionHeight = 100;
  bool ShiftAddsSelection = true;
  bool ForceConstrain = false;
  std::int32_t WandMode = 0;  // 0 outline, 1 fill, 2 every pixel of the colour
  std::int32_t WandTolerance = 15;
  bool WandMaxFilter = false;

  // Drawing of the selection and its record in streams. Every polygon record
  // is drawn; the first is the view's own selection, made with the view.
  void DrawSelection(TObject* Sender, bool CheckCanvasLock);
  // A further outline drawn with the selection, without points yet. The
  // first record made (the view's own) starts the ants timer of a view
  // that has an owner or a parent window.
  TIESelectionPolygon& CreateSelectionPolygon(TColor Color1, TColor Color2, bool Sizeable, bool Animated);
  std::int32_t SelectionPolygonCount() const { return static_cast<std::int32_t>(FPolygonRecords.size()); }
  // Inverting: drawn twice, it is gone.
  void DrawRubberLine();
  // Marks the selection on a rendered image (iesoFilled, iesoMarkOuter);
  // the renderer calls it when it draws decorations.
  void SelectionOverlay(TIEBitmap& Target);
  void WriteSelection(TStream& Stream);
  // Mode 1 keeps a selection inside a smaller bitmap; mode 2 follows a layer change.
  bool ReadSelection(TStream& Stream, std::int32_t Mode);
  void PushSelection();
  bool PopSelection(bool Remove, std::int32_t Mode);
  std::int32_t SelectionStackSize() const { return static_cast<std::int32_t>(FSelectionStack.size()); }
  std::int32_t MaskAntsPhase() const { return FMaskAntsPhase; }
  TTimer* AntsTimer() const { return FAntsTimer.get(); }
  bool PaintSelection = true;
  TColor SelectionGripPenColor = clBlack;
  TColor SelectionGripBrushColor = 0xBAFFFF;
  TBrushStyle SelectionGripBrushStyle = bsSolid;
  std::int32_t SelectionGripSize = 5;
  bool SelectionEdgeGrips = true;
  bool PauseAntsWhileScrolling = true;
  std::int32_t AntsTimingPercent = -20;

  // Mouse and keyboard.
  void SetCursor(TCursor Value);
  void SetTemporaryCursor(TCursor Value);
  void RestoreCursor();
  void EndPolygonSelection(TShiftState Shift);
  double ScrollDragSpeed = 1.0;
  bool FitSelectionOneZoom = true;
  // Layer gestures of the mouse and the selection zoom.
  double RotationSnapStep = 45;  // degrees a Shift-held rotation snaps to
  bool LayerEditUndo = false;    // each layer drag saves one undo entry first
  bool CropLayersOnRotateMode = true;
  // Zooms and scrolls so that the selection's bounds fill the view, centred,
  // and removes the selection.
  void FitSelectionInView(bool OneZoom, bool FireZoomIn);
  // What the interaction hint shows now (empty when none).
  const std::wstring& InteractionHint() const { return FHintText; }
  TNotifyEvent OnBeforeSelectionChange;
  TNotifyEvent OnSelectionChanging;
  TNotifyEvent OnSelectionChange;
  TNotifyEvent OnMouseInSel;
  std::function<void(TObject* Sender, std::int32_t Grip)> OnMouseInResizingGrip;

 protected:
  // A new window is also the video source's notify window.
  void CreateWnd() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) override;
  void MouseMove(TShiftState Shift, std::int32_t X, std::int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyUp(WORD& Key, TShiftState Shift) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  // IEM_NEWFRAME and IEM_VIDEOEVENT, whose second parameter names the video
  // source that posted them; one that has gone since is ignored.
  void VideoMessage(TMessage& Message);
  // Lets the companion's video source draw the view while it shows video;
  // false when it does not.
  bool PaintVideo();
  // Selection state, kept together.
  bool SelectionGestureInProgress() const;
  void FireSelectionEvent(const TNotifyEvent& Event);
  std::int32_t ClampedLayerX(std::int32_t X) const;
  std::int32_t ClampedLayerY(std::int32_t Y) const;
  void AntsTimerTick(TObject* Sender);
  void EnsureAntsTimer();
  void DrawSelectionGrips(const TIESelectionPolygon& Record);
  void DrawPolygonOutline(const TIESelectionPolygon& Record, std::int32_t RecordIndex);
  void ZoomClick(TMouseButton Button, std::int32_t X, std::int32_t Y);
  void ScrollByDrag(std::int32_t X, std::int32_t Y);
  // The point kept within where the current layer was last drawn.
  TPoint ClampToDrawnLayer(std::int32_t X, std::int32_t Y) const;
  // The polygon records drawn over the window; the first is the view's own
  // selection, FSelPolygon.
  std::vector<std::unique_ptr<TIESelectionPolygon>> FPolygonRecords;
  TIESelectionPolygon* FSelPolygon = nullptr;
  std::unique_ptr<TIEMask> FSelMask;
  bool FSelected = false;
  bool FPolygonInProgress = false;
  bool FLassoInProgress = false;
  bool FRectInProgress = false;
  bool FCircleInProgress = false;
  std::int32_t FDraggedGrip = 0;
  std::int32_t FMoveState = -1;
  bool FRectMoved = false;
  double FSelectionAspectRatio = -1;
  TRect FGripStartBox{};
  std::int32_t FMaskAntsPhase = 0;
  std::unique_ptr<TTimer> FAntsTimer;
  std::vector<std::unique_ptr<TMemoryStream>> FSelectionStack;
  TCursor FUserCursor = 0;
  TPoint FDownClamped{};
  TPoint FDownRaw{};
  TPoint FPrevRaw{};
  TPoint FPrevClamped{};
  TPoint FRubberPoint{};
  TPoint FDownOrigin{};
  std::int32_t FDownPointCount = 0;
  bool FDragMoved = false;
  TResampleFilter FSavedZoomFilter = rfNone;
  TIESelectionBase FSavedSelectionBase = iesbClientArea;
  TMouseButton FDownButton = mbLeft;
  bool FButtonDown = false;
  // Layer drags: a layer moved, turned, its pivot or one of its grips
  // dragged (-1 or ieNone when not), and what each drag started from.
  void LayerMouseDown(std::int32_t X, std::int32_t Y);
  void LayerMouseDrag(TShiftState Shift, std::int32_t X, std::int32_t Y);
  void LayerMouseHover(std::int32_t X, std::int32_t Y);
  void LayerMouseUp();
  void SaveLayerUndoOnce(TIEUndoSource Source);
  void ResizeLayerByGrip(std::int32_t X, std::int32_t Y, bool Constrain);
  TPoint LayerPivotOnClient(const TIELayer& Layer) const;
  std::int32_t FMovingLayer = -1;
  std::int32_t FRotatingLayer = -1;
  std::int32_t FPivotLayer = -1;
  TIEGrip FLayerGrip = ieNone;
  long double FRotationAccum = 0;
  bool FLayerMoved = false;
  bool FLayerUndoSaved = false;
  TRect FGripStartDrawn{};
  // Lets the processing and I/O components reach the selection and the layers.
  std::unique_ptr<TImagingViewStateKeeper> FStateKeeper = std::make_unique<TImagingViewStateKeeper>(*this);

 private:
  void StoreCurrentBitmapInLayer();
  // Appends a new layer, selects it and fills it with the background.
  std::int32_t AppendLayer(std::unique_ptr<TIELayer> Layer);
  void ApplyZoomAxis(bool Horizontal, double Z);
  void RecomputeFactors();
  void StartCountdowns(bool ZoomNot100);
  void UpdateScrollBars(bool& SizeChanged);
  void ScrollBarMessage(TMessage& Message, bool Horizontal);
  void MouseWheelMessage(TMessage& Message);
  void DrawVersionInfo();
  void DrawLayer(TIELayer& Layer, TIEBitmap& Target, TIEDestRowTable& Rows, bool Simple, const TRect* Clip);
  void PaintRenderBackground(TIEBitmap& Target, const TRect* Clip);
  TIEViewBackground BackgroundSettings() const;
  // Keeps the storage of a layer about to be removed for the next AddLayer.
  void KeepLayerStorage(TIELayer& Layer);

  // The image.
  std::vector<std::unique_ptr<TIELayer>> FLayers;
  // The bitmap of the layer removed last: an AddLayer of its size and format
  // builds on its storage rather than on fresh memory, so that stamping photo
  // after photo reuses one layer's memory.
  std::unique_ptr<TIEBitmap> FSpareLayerBitmap;
  std::int32_t FCurrentLayer = 0;
  TIEBitmap* FCurrentBitmap = nullptr;
  bool FLegacyBitmapOn = true;
  std::int32_t FImageWidth = 0;
  std::int32_t FImageHeight = 0;
  std::int32_t FSeenWidth = -1;
  std::int32_t FSeenHeight = -1;
  TImagingIO* FIOCompanion = nullptr;
  TImagingProc* FProcCompanion = nullptr;
  TIEProgressEvent FOnProgress;
  TNotifyEvent FOnFinishWork;
  TIESaveUndoEvent FOnSaveUndo;
  std::unique_ptr<TIETransitionEffects> FTransitionEffects;

  // Locks and flags.
  std::int32_t FPaintLock = 0;
  std::int32_t FUpdateLock = 0;
  bool FInsideUpdate = false;
  bool FRepeatingUpdate = false;
  bool FDoubleBuffer = true;
  TIEMouseInteract FMouseInteract = 0;
  TIESelectionOptions FSelectionOptions = IEDefaultSelectionOptions;
  TIESelectionBase FSelectionBase = iesbClientArea;
  bool FEnableAlphaChannel = true;
  bool FEnableInteractionHints = true;
  bool FCreatedWithOwner = false;
  bool FCursorChangePending = true;

  // Geometry.
  double FHorzZoom = 100;
  double FVertZoom = 100;
  double FZoomFactorX = 1;
  double FZoomFactorY = 1;
  double FInverseFactorX = 1;
  double FInverseFactorY = 1;
  std::int32_t FOriginX = 0;
  std::int32_t FOriginY = 0;
  std::int32_t FZoomedWidth = 0;
  std::int32_t FZoomedHeight = 0;
  std::int32_t FExtentX = 0;
  std::int32_t FExtentY = 0;
  std::int32_t FOffsetX = 0;
  std::int32_t FOffsetY = 0;
  std::int32_t FSourceX = 0;
  std::int32_t FSourceY = 0;
  std::int32_t FSourceWidth = 0;
  std::int32_t FSourceHeight = 0;
  std::int32_t FDestWidth = 0;
  std::int32_t FDestHeight = 0;
  double FScrollFactorX = 1;
  double FScrollFactorY = 1;
  TIEZoomAxis FTablesX;
  TIEZoomAxis FTablesY;
  TResampleFilter FZoomFilter = rfNone;
  TResampleFilter FRestoreFilter = rfNone;
  bool FDelayZoomFilter = false;
  std::int32_t FFilterCountdown = 0;
  std::int32_t FAntsCountdown = 0;
  bool FCenter = true;
  bool FAutoFit = false;
  bool FAutoStretch = false;
  bool FAutoShrink = false;
  TScrollStyle FScrollBars = ssBoth;
  bool FFlatScrollBars = false;
  bool FKeepDisabledScrollBars = false;
  bool FHorzBarShown = false;
  bool FVertBarShown = false;
  TIEScrollBarParams FHScrollBarParams;
  TIEScrollBarParams FVScrollBarParams;
  TIEMouseWheelParams FMouseWheelParams;
  std::int32_t FGlideSteps = 8;
  std::int32_t FGlideTargetX = 0;
  std::int32_t FGlideTargetY = 0;
  TTimer* FSmoothScrollTimer = nullptr;

  // Painting.
  std::unique_ptr<TIEBitmap> FBackBuffer;
  bool FBackBufferDirty = true;
  bool FFullRepaint = true;
  TIEBackgroundStyle FBackgroundStyle = iebsSolid;
  TIEWallPaperStyle FWallPaperStyle = iewoNormal;
  std::unique_ptr<TBitmap> FWallPaper;
  std::int32_t FChessboardSize = 16;
  TBrushStyle FChessboardBrushStyle = bsSolid;
  TColor FGradientEndColor = 0xFF0000;
  bool FDrawVersion = false;
  std::wstring FHintText;
  std::wstring FHintWidthText;
  std::int32_t FHintX = 0;
  std::int32_t FHintY = 0;
  HDRAWDIB FDrawDib = nullptr;

  // Layer settings.
  bool FLayersUnionSize = false;
  bool FUnselectableFallsBack = false;
  bool FLayerRotateAntialias = false;
  std::int32_t FLayerRotateAntialiasMode = 0;
  std::int32_t FLayersOutsideMode = 0;
  std::int32_t FLayersOutsideAmount = 60;
  bool FShowAllLayerBoxes = false;
  std::int32_t FMinLayerDrawSize = 2;
  TColor FLayerGripPenColor = clBlack;
  TColor FLayerGripBrushColor = 0xBAFFFF;
  TBrushStyle FLayerGripBrushStyle = bsSolid;
  std::int32_t FLayerGripSize = 5;
  std::int32_t FLayerGripShape = 1;
  void SetUpGripCanvas(TIECanvas& Canvas) const;
  // Rendering helpers: the combined alpha of a masked layer installed for
  // one drawing (the layer's own alpha handed back), and put back after it.
  std::unique_ptr<TIEBitmap> InstallMaskedAlpha(TIELayer& Layer, TIELayer& Mask);
  void RestoreOwnAlpha(TIELayer& Layer, std::unique_ptr<TIEBitmap> OwnAlpha);
  void DrawLayerDecorations(TIEBitmap& Target, TIELayer& Layer);
  // A turned layer is drawn from a turned copy at its displayed size.
  void DrawRotatedLayer(TIELayer& Layer, TIEBitmap& Target, TIEDestRowTable& Rows, const TRect* Clip);
  // Narrows a layer's destination and source to the part over layer 0.
  void ClipLayerToBackground(const TIELayer& Layer, TRect& Dest, TRect& Source);
  void PaintOutsideLayerZero(TIEBitmap& Target);
  // Magnifier, pixel grid, background skip and overview.
  TResampleFilter LayerFilter(const TIELayer& Layer) const;
  // Fills a magnifier layer with the enlarged area under its centre.
  void PrepareLens(TIELayer& Layer, TIEBitmap& Target);
  bool CoversTarget(const TIELayer& Layer, const TIEBitmap& Target) const;
  void OverviewSelectionChanging();
  bool FShowPixelGrid = false;
  TImagingView* FOverviewView = nullptr;
  bool FUpdatingOverview = false;
  bool FFollowingOverview = false;
};
