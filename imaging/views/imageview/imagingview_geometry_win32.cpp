// Zoom, scrolling and the mapping between window and bitmap coordinates.
#include <windows.h>

#include <algorithm>
#include <cmath>

#include "ieflatscrollbars.h"
#include "ielayer.h"
#include "iesaturatingmath.h"
#include "iescrollrange.h"
#include "iewinhelpers.h"
#include "imagingview.h"

namespace {

// The view's filter delay and marching-ants pause, in selection-timer ticks.
constexpr std::int32_t FilterDelayTicks = 4;
constexpr std::int32_t AntsPauseTicks = 2;
// Scroll bars appear once the image exceeds the view by more than this.
constexpr std::int32_t ScrollSlack = 10;
// Interval handed to the timer of ScrollToSmoothly, in milliseconds.
constexpr UINT SmoothScrollInterval = 30;

// The zoom that the setters apply for Z: at most IEMaxZoom; 0 for a zoom
// they ignore (not above 0, or not a number).
double AcceptedZoom(double Z) { return Z > 0 ? std::min(Z, IEMaxZoom) : 0; }

}  // namespace

// Until there is both a parent and a window handle, 50 stands in for the client size, so zoom and
// scroll arithmetic done earlier still gets a positive size.
std::int32_t TImagingView::GetViewWidth() { return HasParentWindow() && HandleAllocated() ? ClientWidth() : 50; }

std::int32_t TImagingView::GetViewHeight() { return HasParentWindow() && HandleAllocated() ? ClientHeight() : 50; }

// Has to follow each write of FHorzZoom or FVertZoom, because the coordinate mapping uses these
// factors and not the percentages. A zoom of 250 gives the factor 2.5 and the inverse 0.4. The
// zoom must not be 0: the setters refuse it and Update clamps to at least 1.
void TImagingView::RecomputeFactors() {
  FZoomFactorX = FHorzZoom / 100.0;
  FZoomFactorY = FVertZoom / 100.0;
  FInverseFactorX = 100.0 / FHorzZoom;
  FInverseFactorY = 100.0 / FVertZoom;
}

// The zoom setters call this before they store the new zoom, so ZoomNot100 describes the zoom
// being left. The filter countdown starts only under its three conditions; the ants countdown
// restarts on every call.
void TImagingView::StartCountdowns(bool ZoomNot100) {
  if (FDelayZoomFilter && FZoomFilter != rfNone && ZoomNot100) FFilterCountdown = FilterDelayTicks;
  FAntsCountdown = AntsPauseTicks;
}

// Keeps the bitmap point at the middle of the view in place along one axis. The middle is turned
// into a bitmap coordinate with the old inverse factor and then scaled by the new zoom. With a
// view of 400, origin 100, no offset and a change from 100 to 200, the middle is pixel 300 and the
// new origin is 300 * 2 - 200 = 400.
void TImagingView::ApplyZoomAxis(bool Horizontal, double Z) {
  std::int32_t MaxX = 0, MaxY = 0;
  GetMaxScrollOrigin(MaxX, MaxY);
  const std::int32_t Half = (Horizontal ? GetViewWidth() : GetViewHeight()) / 2;
  std::int32_t& Origin = Horizontal ? FOriginX : FOriginY;
  const std::int32_t Offset = Horizontal ? FOffsetX : FOffsetY;
  const double Inverse = Horizontal ? FInverseFactorX : FInverseFactorY;
  const std::int32_t Centre = RoundLimited(static_cast<long double>(Half + Origin - Offset) * Inverse);
  const std::int32_t NewOrigin =
      TruncLimited(static_cast<long double>(Centre) * (static_cast<long double>(Z) / 100) - Half);
  // MaxX and MaxY were read before the zoom changed. If the new zoom has less room to scroll,
  // UpdateScrollBars pulls the origin back during the Update that follows.
  Origin = std::clamp(NewOrigin, 0, std::max(Horizontal ? MaxX : MaxY, 0));
  (Horizontal ? FHorzZoom : FVertZoom) = Z;
  RecomputeFactors();
}

// Does for both axes at once what ApplyZoomAxis does for one. The centres must be taken before
// RecomputeFactors, as they need the inverse factors of the old zoom.
void TImagingView::ApplyZoom(double Z) {
  // Both origins are clamped to the maxima of the old zoom.
  std::int32_t MaxX = 0, MaxY = 0;
  GetMaxScrollOrigin(MaxX, MaxY);
  const std::int32_t HalfX = GetViewWidth() / 2, HalfY = GetViewHeight() / 2;
  const long double Scale = static_cast<long double>(Z) / 100;
  const std::int32_t CentreX = RoundLimited(static_cast<long double>(HalfX + FOriginX - FOffsetX) * FInverseFactorX);
  const std::int32_t CentreY = RoundLimited(static_cast<long double>(HalfY + FOriginY - FOffsetY) * FInverseFactorY);
  FOriginX = std::clamp(TruncLimited(CentreX * Scale - HalfX), 0, std::max(MaxX, 0));
  FOriginY = std::clamp(TruncLimited(CentreY * Scale - HalfY), 0, std::max(MaxY, 0));
  FHorzZoom = Z;
  FVertZoom = Z;
  RecomputeFactors();
}

void TImagingView::ApplyZoomX(double Z) { ApplyZoomAxis(true, Z); }
void TImagingView::ApplyZoomY(double Z) { ApplyZoomAxis(false, Z); }

// Expects the paint lock taken by the calling setter and releases it just before painting.
// ComputeVisibleSource asks the zoom tables to snap the origin, while BuildZoomTables renews them
// only afterwards; the first pass therefore starts from the tables of the former zoom, and the
// later ones work with the new tables.
void TImagingView::ShowNewZoom() {
  Update();
  Update();
  ComputeVisibleSource();
  BuildZoomTables();
  EndPaintLockQuiet();
  Paint();
  ViewChange(1);
}

void TImagingView::SetZoomPercent(double Z) {
  // A refused zoom comes back as 0 and leaves before the lock is taken, so nothing has to be
  // undone. The comparison uses the capped value: asking again for more than IEMaxZoom when the
  // view is already there changes nothing.
  Z = AcceptedZoom(Z);
  if (Z == 0 || (Z == FHorzZoom && Z == FVertZoom)) return;
  StartCountdowns(FHorzZoom != 100 || FVertZoom != 100);
  BeginPaintLock();
  ApplyZoom(Z);
  ShowNewZoom();
}

void TImagingView::SetZoomPercentX(double Z) {
  Z = AcceptedZoom(Z);
  if (Z == 0 || Z == FHorzZoom) return;
  StartCountdowns(FHorzZoom != 100);
  BeginPaintLock();
  ApplyZoomX(Z);
  ShowNewZoom();
}

void TImagingView::SetZoomPercentY(double Z) {
  Z = AcceptedZoom(Z);
  if (Z == 0 || Z == FVertZoom) return;
  StartCountdowns(FVertZoom != 100);
  BeginPaintLock();
  ApplyZoomY(Z);
  ShowNewZoom();
}

// Zooms so that the bitmap point under X, Y either moves to the middle of the view or stays near
// the place it had. The outer paint lock spans both the zoom and the scroll that corrects it.
void TImagingView::ZoomAroundPoint(std::int32_t X, std::int32_t Y, bool CentrePoint, double Z) {
  BeginPaintLock();
  // Read before the zoom changes, since the mapping belongs to the picture the user pointed at.
  const std::int32_t BX = ClientToBitmapX(X), BY = ClientToBitmapY(Y);
  SetZoomPercent(Z);
  // Taken from the zoom now in force and not from Z, which SetZoomPercent may have capped or
  // refused.
  const long double Scale = static_cast<long double>(FHorzZoom) / 100;
  if (CentrePoint) {
    SetScrollOrigin(TruncLimited(BX * Scale - GetViewWidth() / 2), TruncLimited(BY * Scale - GetViewHeight() / 2));
  } else {
    // One scaled bitmap pixel is added to the origin. For bitmap pixel 100 under X = 40 at 200
    // percent this is 200 - 40 + 2 = 162.
    SetScrollOrigin(TruncLimited(BX * Scale - X + Scale), TruncLimited(BY * Scale - Y + Scale));
  }
  EndPaintLock();
  // SetScrollOrigin does not itself call these two, so the source rectangle and the tables are
  // brought in line with the final origin before ViewChange reports it.
  ComputeVisibleSource();
  BuildZoomTables();
  ViewChange(1);
}

// Gives the margin of one side; callers subtract it twice. The three background styles handled
// first have fixed margins and ignore Border.
void TImagingView::GetBackgroundMargins(std::int32_t& X, std::int32_t& Y, bool Border) {
  switch (FBackgroundStyle) {
    case iebsCropped:
      X = GetSystemMetrics(SM_CXEDGE);
      Y = GetSystemMetrics(SM_CYEDGE);
      return;
    case iebsCropShadow: X = Y = 5; return;
    case iebsSoftShadow: X = Y = 9; return;
    default: break;
  }
  if (Border) {
    if (BorderStyle() == bsNone) {
      X = Y = 0;
    } else {
      X = GetSystemMetrics(Ctl3D() ? SM_CXEDGE : SM_CXBORDER);
      Y = GetSystemMetrics(Ctl3D() ? SM_CYEDGE : SM_CYBORDER);
    }
  } else {
    // Half of all that the control has beyond its client area, scroll bars included: a width of
    // 221 with a client width of 200 gives 10.
    X = (Width() - GetViewWidth()) / 2;
    Y = (Height() - GetViewHeight()) / 2;
  }
}

// The percentages at which the image would fill the control less its margins, each axis for
// itself. The size is that of the whole control, so visible scroll bars do not reduce it. A width
// of 804 with margins of 2 and an image 1600 wide gives 50. An image size of 0 yields no finite
// number, which callers have to exclude.
void TImagingView::GetFitZoomXY(double& FitX, double& FitY) {
  std::int32_t MarginX = 0, MarginY = 0;
  GetBackgroundMargins(MarginX, MarginY, true);
  FitX = static_cast<double>((Width() - 2 * MarginX) / (static_cast<long double>(FImageWidth) / 100));
  FitY = static_cast<double>((Height() - 2 * MarginY) / (static_cast<long double>(FImageHeight) / 100));
}

double TImagingView::GetFitZoom() {
  double FitX = 0, FitY = 0;
  GetFitZoomXY(FitX, FitY);
  // The smaller one keeps the whole image inside: 50 across and 80 down give 50.
  return std::min(FitX, FitY);
}

void TImagingView::ZoomToFit() {
  if (FImageWidth == 0 || FImageHeight == 0) return;
  // The fit counts on the full size of the control, so the bars give up their space before the
  // zoom is set.
  HideHorzScrollBar();
  HideVertScrollBar();
  SetZoomPercent(GetFitZoom());
}

// W, H and the available room only decide whether the image has to shrink or may grow; the zoom
// itself comes from GetFitZoom, which measures the control. 100 means the natural size is kept.
// Note that the available height comes before the width.
double TImagingView::GetAutoZoom(std::int32_t W, std::int32_t H, bool ShrinkAllowed, bool StretchAllowed,
                                 std::int32_t AvailH, std::int32_t AvailW) {
  if (AvailW == 0 || AvailH == 0 || W == 0 || H == 0) return 100;
  // The axis with the larger ratio of image to room is the one that limits the fit. For 800 x 300
  // in a room of 400 x 300 the ratios are 2 and 1, so the width decides and the image must shrink.
  // An exact fit counts as growing.
  const bool WidthDecides = static_cast<long double>(W) / AvailW > static_cast<long double>(H) / AvailH;
  const bool MustShrink = WidthDecides ? AvailW < W : AvailH < H;
  if ((MustShrink && ShrinkAllowed) || (!MustShrink && StretchAllowed)) {
    const double Fit = GetFitZoom();
    // GetFitZoom divides by the stored image size, which need not be W and H, so a result that is
    // not finite falls back to the natural size.
    return std::isfinite(Fit) ? Fit : 100;
  }
  return 100;
}

void TImagingView::SetZoomFilter(TResampleFilter Value) {
  // Stored ahead of the early return, so the filter to restore is renewed even when the filter in
  // force already has this value.
  FRestoreFilter = Value;
  if (Value == FZoomFilter) return;
  FZoomFilter = Value;
  Update();
}

void TImagingView::SetCenter(bool Value) {
  if (Value == FCenter) return;
  FCenter = Value;
  Update();
}

void TImagingView::SetAutoFit(bool Value) {
  // There is no test for an unchanged value here or in the next two setters: assigning the same
  // value again still runs Update.
  FAutoFit = Value;
  Update();
}

void TImagingView::SetAutoStretch(bool Value) {
  FAutoStretch = Value;
  Update();
}

void TImagingView::SetAutoShrink(bool Value) {
  FAutoShrink = Value;
  Update();
}

// Works out the largest origin for each axis, in zoomed pixels and never negative. An image 1000
// wide at 200 percent in a view of 500 has A = 2000, which grows to 1001 * 2 = 2002, so MaxX is
// 1502.
void TImagingView::GetMaxScrollOrigin(std::int32_t& MaxX, std::int32_t& MaxY) {
  const std::int32_t ViewW = GetViewWidth(), ViewH = GetViewHeight();
  std::int32_t A = TruncLimited(static_cast<long double>(FImageWidth) * FZoomFactorX);
  std::int32_t B = TruncLimited(static_cast<long double>(FImageHeight) * FZoomFactorY);
  // Past the slack one more bitmap pixel is reachable, so the last column
  // (or row) can be scrolled fully into view.
  const auto Grown = [](std::int32_t Size, double Factor) {
    return TruncLimited(static_cast<long double>(Size + 1) * Factor);
  };
  // With different zooms each axis is judged alone. With a common zoom, one axis past the slack
  // makes both grow, and only if the view may have scroll bars.
  if (FHorzZoom != FVertZoom) {
    if (A > ViewW + ScrollSlack) A = Grown(FImageWidth, FZoomFactorX);
    if (B > ViewH + ScrollSlack) B = Grown(FImageHeight, FZoomFactorY);
  } else if ((A > ViewW + ScrollSlack || B > ViewH + ScrollSlack) && FScrollBars != ssNone) {
    A = Grown(FImageWidth, FZoomFactorX);
    B = Grown(FImageHeight, FZoomFactorY);
  }
  MaxX = MaxY = 0;
  if (A < 1 || B < 1) return;
  MaxX = A - ViewW;
  MaxY = B - ViewH;
  // A range that does not reach beyond bitmap column or row 0 is dropped. The mapping reads the
  // current offsets, source position and tables, so the result depends on what was last computed
  // for them.
  if (MaxX < 0 || ClientToBitmapX(MaxX) == 0) MaxX = 0;
  if (MaxY < 0 || ClientToBitmapY(MaxY) == 0) MaxY = 0;
  // Compared with the whole control and not the client area, or the room taken by a bar could be
  // the only reason for having it. In a control 300 wide whose client area is down to 283, an
  // image of 290 needs no scrolling. With a common zoom both axes must fit before either range is
  // dropped.
  if (FHorzZoom != FVertZoom) {
    if (A <= Width()) MaxX = 0;
    if (B <= Height()) MaxY = 0;
  } else if (A <= Width() && B <= Height()) {
    MaxX = MaxY = 0;
  }
}

bool TImagingView::IsScrollable() {
  std::int32_t MaxX = 0, MaxY = 0;
  GetMaxScrollOrigin(MaxX, MaxY);
  return MaxX > 0 || MaxY > 0;
}

// Clamps the origin, repaints, reports the change and moves the thumbs. Callers may pass positions
// outside the range.
void TImagingView::SetScrollOrigin(std::int32_t X, std::int32_t Y) {
  if (X == FOriginX && Y == FOriginY) return;
  std::int32_t MaxX = 0, MaxY = 0;
  GetMaxScrollOrigin(MaxX, MaxY);
  X = std::clamp(X, 0, std::max(MaxX, 0));
  Y = std::clamp(Y, 0, std::max(MaxY, 0));
  // Tested again after clamping, so pushing against an edge causes no repaint and no event.
  // SmoothScrollStep relies on the origin staying unchanged there to notice the end of its glide.
  if (X == FOriginX && Y == FOriginY) return;
  FOriginX = X;
  FOriginY = Y;
  StartCountdowns(FHorzZoom != 100 || FVertZoom != 100);
  FBackBufferDirty = true;
  FFullRepaint = true;
  Paint();
  ViewChange(0);
  if (!HandleAllocated()) return;
  if (ShowsHorizontal(FScrollBars)) {
    // The scroll factor, set by UpdateScrollBars, is the number of zoomed pixels in one thumb
    // unit: origin 500 with factor 2 puts the thumb at 250.
    IESetScrollPos(Handle(), SB_HORZ, TruncLimited(FOriginX / static_cast<long double>(FScrollFactorX)), true,
                   FFlatScrollBars);
  }
  if (ShowsVertical(FScrollBars)) {
    IESetScrollPos(Handle(), SB_VERT, TruncLimited(FOriginY / static_cast<long double>(FScrollFactorY)), true,
                   FFlatScrollBars);
  }
}

// Bars that are no longer allowed are hidden here at once; those newly allowed are left to
// UpdateScrollBars, which knows whether there is anything to scroll.
void TImagingView::SetScrollBars(TScrollStyle Value) {
  FScrollBars = Value;
  if (!ShowsVertical(Value)) HideVertScrollBar();
  if (!ShowsHorizontal(Value)) HideHorzScrollBar();
  Update();
}

void TImagingView::SetFlatScrollBars(bool Value) {
  if (Value == FFlatScrollBars) return;
  FFlatScrollBars = Value;
  if (!HandleAllocated()) return;
  if (!Value) {
    SwitchFlatScrollBars(Handle(), false);
    return;
  }
  // The ranges are set through the ordinary scroll bar calls, hence the false at the end, while
  // the window has not yet been switched to flat bars.
  IESetScrollRange(Handle(), SB_HORZ, 0, ScrollThumbRange, false, false);
  IESetScrollRange(Handle(), SB_VERT, 0, ScrollThumbRange, false, false);
  SwitchFlatScrollBars(Handle(), true);
  // The two hiding methods return early when their flag is down. Raising both flags first makes
  // sure that both calls reach the window.
  FHorzBarShown = true;
  FVertBarShown = true;
  HideHorzScrollBar();
  HideVertScrollBar();
}

void TImagingView::HideHorzScrollBar() {
  if (!FHorzBarShown) return;
  // Lowered even without a window, so the flag records the wish and repeated calls cost nothing.
  FHorzBarShown = false;
  if (HandleAllocated()) IEShowScrollBar(Handle(), SB_HORZ, false, FFlatScrollBars);
}

void TImagingView::HideVertScrollBar() {
  if (!FVertBarShown) return;
  FVertBarShown = false;
  if (HandleAllocated()) IEShowScrollBar(Handle(), SB_VERT, false, FFlatScrollBars);
}

// Needs an existing window handle, which Update checks beforehand. Pulls the origin back into
// range, sets up each allowed bar and tells the caller whether the client area changed on the way.
void TImagingView::UpdateScrollBars(bool& SizeChanged) {
  const std::int32_t ViewW = GetViewWidth(), ViewH = GetViewHeight();
  std::int32_t MaxX = 0, MaxY = 0;
  GetMaxScrollOrigin(MaxX, MaxY);
  // A smaller zoom or image can leave the origin beyond its new maximum.
  if (FOriginX > MaxX || FOriginY > MaxY) {
    FOriginX = std::min(FOriginX, std::max(MaxX, 0));
    FOriginY = std::min(FOriginY, std::max(MaxY, 0));
    ViewChange(0);
  }
  const auto Place = [this](int Bar, std::int32_t Max, std::int32_t ViewSize, std::int32_t Origin, double& Factor,
                            bool& Shown) {
    // With nothing to scroll, the bar is either kept on display but disabled, which leaves its
    // space taken, or removed.
    if (Max < 1) {
      if (FKeepDisabledScrollBars) {
        IEEnableScrollBar(Handle(), Bar, ESB_DISABLE_BOTH, FFlatScrollBars);
        IEShowScrollBar(Handle(), Bar, true, FFlatScrollBars);
      } else {
        Shown = false;
        IEShowScrollBar(Handle(), Bar, false, FFlatScrollBars);
      }
      return;
    }
    Shown = true;
    // Spreads the whole scrollable length over the thumb units and has to be set before the page
    // and position that are divided by it. A view of 500 with a maximum of 1500 gives a page of a
    // quarter of the units. ScrollBarMessage multiplies by the same factor to get back to pixels.
    Factor = static_cast<double>((static_cast<long double>(ViewSize) + Max) / ScrollThumbUnits);
    IESetScrollRange(Handle(), Bar, 0, ScrollThumbRange, false, FFlatScrollBars);
    IESetScrollPage(Handle(), Bar, TruncLimited(ViewSize / static_cast<long double>(Factor)), true, FFlatScrollBars);
    IESetScrollPos(Handle(), Bar, TruncLimited(Origin / static_cast<long double>(Factor)), false, FFlatScrollBars);
    IEEnableScrollBar(Handle(), Bar, ESB_ENABLE_BOTH, FFlatScrollBars);
    IEShowScrollBar(Handle(), Bar, true, FFlatScrollBars);
  };
  try {
    if (ShowsHorizontal(FScrollBars)) Place(SB_HORZ, MaxX, ViewW, FOriginX, FScrollFactorX, FHorzBarShown);
    if (ShowsVertical(FScrollBars)) Place(SB_VERT, MaxY, ViewH, FOriginY, FScrollFactorY, FVertBarShown);
  } catch (...) {
    // A scroll bar that cannot be set leaves the view as it is.
  }
  // A bar that appears or vanishes resizes the client area, and everything computed from the old
  // size is then out of date.
  SizeChanged = GetViewWidth() != ViewW || GetViewHeight() != ViewH;
}

// Brings all derived state in line with image, zoom and window. The order matters: the automatic
// zoom comes first, the scroll bars follow because they change the client area, then extents,
// visible source and tables, each built on the one before.
void TImagingView::Update() {
  if (FUpdateLock > 0 || ComponentState() != 0) return;
  // Restored at the end instead of cleared, so that a nested call does not end the mark of the
  // outer one.
  const bool WasInside = FInsideUpdate;
  FInsideUpdate = true;
  // The cached alpha was combined from layer and mask at their former sizes and positions;
  // InstallMaskedAlpha builds it anew when it is missing.
  for (auto& Layer : FLayers) Layer->CachedAlpha.reset();
  SyncLayers();
  if ((FAutoFit || FAutoStretch || FAutoShrink) && FImageWidth > 0 && FImageHeight > 0) {
    std::int32_t MarginX = 0, MarginY = 0;
    GetBackgroundMargins(MarginX, MarginY, false);
    double Z = 100;
    // An image of a single pixel stays at 100 and is not blown up to the size of the view.
    if (FImageWidth > 1 || FImageHeight > 1) {
      Z = GetAutoZoom(FImageWidth, FImageHeight, FAutoShrink || FAutoFit, FAutoStretch || FAutoFit,
                      GetViewHeight() - 2 * MarginY, GetViewWidth() - 2 * MarginX);
    }
    // The lower limit also catches a fit of 0 or less, as when the margins use up the control, and
    // keeps the inverse factors finite.
    FHorzZoom = FVertZoom = std::clamp(Z, 1.0, IEMaxZoom);
    RecomputeFactors();
    ComputeVisibleSource();
    BuildZoomTables();
    ViewChange(1);
    FFilterCountdown = 0;
    FAntsCountdown = 0;
  }
  if (FCurrentBitmap->GetWidth() != FSeenWidth || FCurrentBitmap->GetHeight() != FSeenHeight) {
    FSeenWidth = FCurrentBitmap->GetWidth();
    FSeenHeight = FCurrentBitmap->GetHeight();
    TIEBitmap* Alpha = FCurrentBitmap->HasAlpha() ? FCurrentBitmap->GetAlphaBitmap() : nullptr;
    // After a change of image size the alpha must match it again. It is allocated anew and filled
    // with 255, fully opaque, so its former content is not carried over.
    if (Alpha != nullptr && (Alpha->GetWidth() != FSeenWidth || Alpha->GetHeight() != FSeenHeight)) {
      Alpha->AllocatePixels(FSeenWidth, FSeenHeight, ie8g);
      Alpha->FillAll(255);
    }
  }
  if (HandleAllocated()) {
    if (HasParentWindow()) {
      bool SizeChanged = false;
      UpdateScrollBars(SizeChanged);
      // The flag allows one repetition only. Without it, a bar that appears at one size and
      // vanishes at the other could make Update call itself endlessly.
      if (SizeChanged && !FRepeatingUpdate) {
        FRepeatingUpdate = true;
        Update();
        FRepeatingUpdate = false;
      }
    }
    ComputeExtents();
    // Coordinates are asked for between paints too: keep them current.
    ComputeVisibleSource();
    BuildZoomTables();
    FBackBufferDirty = true;
    FFullRepaint = true;
    if (HasParentWindow()) Invalidate();
    if (FOverviewView != nullptr) {
      FOverviewView->Update();
      UpdateOverviewSelection();
    }
  }
  FInsideUpdate = WasInside;
}

// The extent is the part of the zoomed image that fits in the view, and the offset its place when
// centred. An image 300 wide at 50 percent in a view of 200 has the extent 150 and the offset 25;
// without centring it starts at 0.
void TImagingView::ComputeExtents() {
  FZoomedWidth = RoundLimited(static_cast<long double>(FImageWidth) * FZoomFactorX);
  FZoomedHeight = RoundLimited(static_cast<long double>(FImageHeight) * FZoomFactorY);
  FOffsetX = FOffsetY = 0;
  const std::int32_t ViewW = GetViewWidth(), ViewH = GetViewHeight();
  FExtentX = std::min(FZoomedWidth, ViewW);
  FExtentY = std::min(FZoomedHeight, ViewH);
  if (FCenter) {
    if (FExtentX < ViewW) FOffsetX = (ViewW - FExtentX) / 2;
    if (FExtentY < ViewH) FOffsetY = (ViewH - FExtentY) / 2;
  }
}

// Finds which bitmap pixels are visible and how large they are drawn. With an image of 1000 at 200
// percent, origin 300 and extent 500, the ratio is 0.5: the source starts at 150, is 250 long and
// is drawn 500 long.
void TImagingView::ComputeVisibleSource() {
  const auto Axis = [](const TIEZoomAxis& Tables, std::int32_t Origin, std::int32_t Image, std::int32_t Zoomed,
                       std::int32_t Extent, double Zoom, double Factor, std::int32_t& Source, std::int32_t& SourceSize,
                       std::int32_t& Dest) {
    if (Zoomed <= 0) {
      Source = SourceSize = Dest = 0;
      return;
    }
    const long double Ratio = static_cast<long double>(Image) / Zoomed;
    Source = RoundLimited(Tables.Snap(Origin, Zoomed) * Ratio);
    SourceSize = RoundLimited(Ratio * Extent);
    // Start and length are rounded separately and can together pass the end of the image by one.
    if (Source + SourceSize > Image) --SourceSize;
    if (Zoom > 100) {
      Dest = TruncLimited(static_cast<long double>(SourceSize) * Factor);
      // When enlarged, the drawn length is made of whole bitmap pixels. At 300 percent with an
      // extent of 100, 33 pixels cover only 99, so a 34th is added and 102 are drawn, a little
      // more than the extent.
      if (Dest < Extent && Source + SourceSize + 1 <= Image) {
        ++SourceSize;
        Dest = TruncLimited(static_cast<long double>(SourceSize) * Factor);
      }
    } else {
      Dest = Extent;
    }
  };
  Axis(FTablesX, FOriginX, FImageWidth, FZoomedWidth, FExtentX, FHorzZoom, FZoomFactorX, FSourceX, FSourceWidth,
       FDestWidth);
  Axis(FTablesY, FOriginY, FImageHeight, FZoomedHeight, FExtentY, FVertZoom, FZoomFactorY, FSourceY, FSourceHeight,
       FDestHeight);
}

// Must run after ComputeVisibleSource, whose drawn size and source position it uses. The tables
// are rebuilt only when zoom, drawn size or image size differ.
void TImagingView::BuildZoomTables() {
  if (FDestWidth == 0 || FDestHeight == 0 || FCurrentBitmap->GetWidth() == 0 || FCurrentBitmap->GetHeight() == 0) {
    FTablesX.Clear();
    FTablesY.Clear();
    return;
  }
  if (FTablesX.Outdated(FHorzZoom, FDestWidth, FImageWidth)) {
    FTablesX.Build(FHorzZoom, FZoomFactorX, FInverseFactorX, FZoomedWidth, FDestWidth, FImageWidth);
  }
  if (FTablesY.Outdated(FVertZoom, FDestHeight, FImageHeight)) {
    FTablesY.Build(FVertZoom, FZoomFactorY, FInverseFactorY, FZoomedHeight, FDestHeight, FImageHeight);
  }
  // Done on every call, since scrolling moves the origin without making the tables outdated.
  FTablesX.Position(FTablesX.Snap(FOriginX, FZoomedWidth), FSourceX);
  FTablesY.Position(FTablesY.Snap(FOriginY, FZoomedHeight), FSourceY);
}

// Inside the drawn area the tables give the answer. Elsewhere the position is extrapolated, so the
// result may be negative or beyond the image: with offset 25, inverse factor 2 and source 0, X = 5
// gives -40. Callers have to check the range themselves.
std::int32_t TImagingView::ClientToBitmapX(std::int32_t X) const {
  const std::int32_t A = X - FOffsetX;
  std::int32_t Result = 0;
  if (A >= 0 && A < FDestWidth && FTablesX.ClientToBitmap(A, Result)) return Result;
  return TruncLimited(static_cast<long double>(A) * FInverseFactorX + FSourceX);
}

std::int32_t TImagingView::ClientToBitmapY(std::int32_t Y) const {
  const std::int32_t A = Y - FOffsetY;
  std::int32_t Result = 0;
  if (A >= 0 && A < FDestHeight && FTablesY.ClientToBitmap(A, Result)) return Result;
  return TruncLimited(static_cast<long double>(A) * FInverseFactorY + FSourceY);
}

std::int32_t TImagingView::BitmapToClientX(std::int32_t X) const {
  // The point may lie anywhere in the 32-bit range (a file places objects
  // where it likes): the sums are wider.
  const std::int64_t D = std::int64_t{X} - FSourceX;
  std::int32_t Result = 0;
  // The bounds are tested on the wide difference, so the narrowing for the table lookup cannot
  // lose anything.
  if (D >= 0 && D < TruncLimited(static_cast<long double>(FDestWidth) * FInverseFactorX) &&
      FTablesX.BitmapToClient(static_cast<std::int32_t>(D), Result)) {
    return Result + FOffsetX;
  }
  // Outside the tables the snapped origin is turned into whole bitmap pixels before scaling. For S
  // = 300 at 200 percent without offset, bitmap pixel 100 gives (-150 + 100) * 2 = -100, left of
  // the view.
  const std::int32_t S = FTablesX.Snap(FOriginX, FZoomedWidth);
  return RoundLimited((RoundLimited(-S * static_cast<long double>(FInverseFactorX)) + static_cast<long double>(X)) *
                          static_cast<long double>(FZoomFactorX) +
                      FOffsetX);
}

std::int32_t TImagingView::BitmapToClientY(std::int32_t Y) const {
  // The point may lie anywhere in the 32-bit range (a file places objects
  // where it likes): the sums are wider.
  const std::int64_t D = std::int64_t{Y} - FSourceY;
  std::int32_t Result = 0;
  if (D >= 0 && D < TruncLimited(static_cast<long double>(FDestHeight) * FInverseFactorY) &&
      FTablesY.BitmapToClient(static_cast<std::int32_t>(D), Result)) {
    return Result + FOffsetY;
  }
  const std::int32_t S = FTablesY.Snap(FOriginY, FZoomedHeight);
  return RoundLimited((RoundLimited(-S * static_cast<long double>(FInverseFactorY)) + static_cast<long double>(Y)) *
                          static_cast<long double>(FZoomFactorY) +
                      FOffsetY);
}

// In the calls here, 0 reports a changed origin and 1 a changed zoom. The handler runs before the
// overview selection follows.
void TImagingView::ViewChange(std::int32_t Change) {
  if (OnViewChange) OnViewChange(this, Change);
  UpdateOverviewSelection();
}

void TImagingView::ScrollBarMessage(TMessage& Message, bool Horizontal) {
  const TIEScrollBarParams& Params = Horizontal ? FHScrollBarParams : FVScrollBarParams;
  const std::int32_t Origin = Horizontal ? FOriginX : FOriginY;
  const double Factor = Horizontal ? FScrollFactorX : FScrollFactorY;
  // One line is one bitmap pixel at the current zoom, but at least one screen pixel: 3 at 300
  // percent and 1 at 50 percent, where truncation alone would give 0 and no movement.
  const std::int32_t LineUnit = std::max(TruncLimited(Horizontal ? FZoomFactorX : FZoomFactorY), 1);
  const std::int32_t Line = Params.LineUnits == -1 ? LineUnit : Params.LineUnits * LineUnit;
  // A setting of -1 selects the default, a full view per page; other values count bitmap pixels.
  const std::int32_t Page =
      Params.PageUnits == -1 ? (Horizontal ? GetViewWidth() : GetViewHeight()) : Params.PageUnits * LineUnit;
  std::int32_t MaxX = 0, MaxY = 0;
  GetMaxScrollOrigin(MaxX, MaxY);
  std::int32_t Target = Origin;
  const int Code = LOWORD(Message.WParam);
  const std::int32_t Thumb = HIWORD(Message.WParam);
  switch (Code) {
    case SB_LINEUP: Target = Origin - Line; break;
    case SB_LINEDOWN: Target = Origin + Line; break;
    case SB_PAGEUP: Target = Origin - Page; break;
    case SB_PAGEDOWN: Target = Origin + Page; break;
    case SB_TOP: Target = 0; break;
    case SB_BOTTOM: Target = Horizontal ? MaxX : MaxY; break;
    case SB_THUMBTRACK:
      // Without following, the view waits for SB_THUMBPOSITION, sent when the thumb is released.
      if (!Params.FollowThumb) return;
      Target = RoundLimited(Thumb * static_cast<long double>(Factor));
      break;
    case SB_THUMBPOSITION: Target = RoundLimited(Thumb * static_cast<long double>(Factor)); break;
    default: return;
  }
  if (Horizontal) {
    SetScrollOrigin(Target, FOriginY);
  } else {
    SetScrollOrigin(FOriginX, Target);
  }
}

void TImagingView::MouseWheelMessage(TMessage& Message) {
  const TIEMouseWheelParams& Wheel = FMouseWheelParams;
  // With automatic fitting the wheel is ignored, as the next Update would replace the zoom anyway.
  if (Wheel.WheelAction == 0 || FAutoFit) return;
  // The delta is signed. Only its sign is used, so each message counts as one step whatever its
  // size.
  const auto Delta = static_cast<short>(HIWORD(Message.WParam));
  std::int32_t Direction = Delta > 0 ? -1 : 1;
  if (Wheel.WheelInvert) Direction = -Direction;
  const bool Ctrl = (LOWORD(Message.WParam) & MK_CONTROL) != 0;
  // Wheel messages carry screen coordinates, which are negative on a monitor left of or above the
  // primary one, hence the signed casts before the conversion.
  POINT Mouse{static_cast<short>(LOWORD(Message.LParam)), static_cast<short>(HIWORD(Message.LParam))};
  if (HandleAllocated()) ::ScreenToClient(Handle(), &Mouse);
  if (Wheel.WheelAction == 1) {
    std::int32_t MaxX = 0, MaxY = 0;
    GetMaxScrollOrigin(MaxX, MaxY);
    // Ctrl scrolls sideways, and so does the plain wheel when sideways is the only way the image
    // can move.
    const bool Across = Ctrl || (MaxX > 0 && MaxY == 0);
    const double Factor = Across ? FZoomFactorX : FZoomFactorY;
    const std::int32_t ViewSize = Across ? GetViewWidth() : GetViewHeight();
    std::int32_t Step = 0;
    if (Wheel.WheelStepKind == 0) {
      Step = Direction * Wheel.WheelStep * std::max(TruncLimited(Factor), 1);
    } else if (Wheel.WheelStepKind == 1) {
      // The step is a percentage of the view, 60 pixels for 15 percent of 400, and at least 1.
      Step = Direction * std::max(RoundLimited(static_cast<long double>(ViewSize) * Wheel.WheelStep / 100), 1);
    } else {
      return;
    }
    if (Across) {
      SetScrollOrigin(FOriginX + Step, FOriginY);
    } else {
      SetScrollOrigin(FOriginX, FOriginY + Step);
    }
    return;
  }
  if (Wheel.WheelAction != 2) return;
  double Target = FHorzZoom;
  if (Wheel.WheelStepKind == 0) {
    Target = FHorzZoom + Direction * Wheel.WheelStep;
  } else if (Wheel.WheelStepKind == 1) {
    // The step is a percentage of the current zoom, so 10 at a zoom of 200 changes it by 20, and
    // by at least 1 at small zooms.
    Target =
        FHorzZoom + Direction * std::max(RoundLimited(static_cast<long double>(Wheel.WheelStep) * FHorzZoom / 100), 1);
  }
  // The events go out before the zoom is applied and carry the target before any capping.
  if (Target > FHorzZoom && OnZoomIn) OnZoomIn(this, Target);
  if (Target < FHorzZoom && OnZoomOut) OnZoomOut(this, Target);
  if (Wheel.WheelZoomAtMouse) {
    ZoomAroundPoint(Mouse.x, Mouse.y, false, Target);
  } else {
    SetZoomPercent(Target);
  }
}

void TImagingView::ScrollToSmoothly(std::int32_t X, std::int32_t Y) {
  if (FGlideSteps == 0) {
    SetScrollOrigin(X, Y);
    return;
  }
  // A call during a glide only replaces the target; the running timer carries on from the current
  // origin.
  FGlideTargetX = X;
  FGlideTargetY = Y;
  if (Gliding()) return;
  if (FSmoothScrollTimer == nullptr) {
    // Created once and kept for later glides; the view is its owner.
    FSmoothScrollTimer = new TTimer(this);
    FSmoothScrollTimer->SetInterval(SmoothScrollInterval);
    FSmoothScrollTimer->SetOnTimer([this](TObject*) { SmoothScrollStep(); });
  }
  FSmoothScrollTimer->SetEnabled(true);
  // The first step is taken at once, without waiting for the timer.
  SmoothScrollStep();
}

// Each step covers the same share of the remaining way, so the movement slows down towards the
// target. With FGlideSteps at 4, going from 0 to 100 passes 25, 44 and 58.
void TImagingView::SmoothScrollStep() {
  if (!Gliding()) return;
  const std::int32_t OldX = FOriginX, OldY = FOriginY;
  const long double Steps = FGlideSteps;
  SetScrollOrigin(RoundLimited(FOriginX - (FOriginX - FGlideTargetX) / Steps),
                  RoundLimited(FOriginY - (FOriginY - FGlideTargetY) / Steps));
  // Stopped rather than freed: this may be the timer's own call.
  if ((FOriginX == OldX && FOriginY == OldY) || IsPrimaryMouseButtonDown()) {
    // The glide ends when a step no longer moves the origin: at the target, at the edge of the
    // range, or when the remaining share rounds to nothing. A pressed mouse button ends it too.
    FSmoothScrollTimer->SetEnabled(false);
  }
}
