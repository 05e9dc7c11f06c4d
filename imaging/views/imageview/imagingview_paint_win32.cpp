// Window painting: the back buffer rendered from the layers over the
// background style, copied to the window, and what is drawn over it.
#include <algorithm>
#include <cmath>
#include <memory>

#include "iecanvashelpers.h"
#include "ielayer.h"
#include "imagingview.h"

// Renders the layers bottom up into a back buffer, copies it to the window and draws the selection
// and the hint box over the copy. Paint calls PaintBackBuffer, which calls RenderLayers while
// FBackBufferDirty is set, so a change to the image shows once that flag is raised. RenderLayers
// takes scroll and zoom from the view's own geometry fields, and DrawLayer writes the layer's
// place on the target back into the layer, where ClampToDrawnLayer in the mouse code reads it.
void TImagingView::SetBackgroundStyle(TIEBackgroundStyle Value) {
  FBackgroundStyle = Value;
  Invalidate();
  Update();
}

void TImagingView::SetWallPaperStyle(TIEWallPaperStyle Value) {
  if (Value == FWallPaperStyle) return;
  FWallPaperStyle = Value;
  Update();
}

void TImagingView::SetWallPaper(const TBitmap* Value) {
  if (!FWallPaper) FWallPaper = std::make_unique<TBitmap>();
  if (Value != nullptr) {
    FWallPaper->Assign(Value);
  } else {
    FWallPaper->SetSize(0, 0);
  }
  Update();
}

void TImagingView::SetChessboardLook(std::int32_t Size, TBrushStyle BrushStyle) {
  FChessboardSize = Size;
  FChessboardBrushStyle = BrushStyle;
}

void TImagingView::SetDrawVersion(bool Value) {
  FDrawVersion = Value;
  Paint();
}

void TImagingView::SetInteractionHint(const std::wstring& Text, std::int32_t X, std::int32_t Y,
                                      const std::wstring& WidthText) {
  // Just stored here; Paint draws the box near its end, so a new text shows with the next paint.
  FHintText = Text;
  FHintX = X;
  FHintY = Y;
  FHintWidthText = WidthText;
}

TIEViewBackground TImagingView::BackgroundSettings() const {
  TIEViewBackground Settings;
  Settings.Style = FBackgroundStyle;
  Settings.Background = Background();
  Settings.GradientEndColor = FGradientEndColor;
  Settings.ChessboardBrushStyle = FChessboardBrushStyle;
  Settings.ChessboardSize = FChessboardSize;
  Settings.WallPaperStyle = FWallPaperStyle;
  // Still owned by FWallPaper, and null until SetWallPaper has run; the settings must not outlive
  // it.
  Settings.WallPaper = FWallPaper.get();
  return Settings;
}

void TImagingView::DrawBackgroundOn(TCanvas& Canvas) {
  PaintViewBackground(ComponentState(), Canvas, nullptr, BackgroundSettings(), TRect{}, TRect{0, 0, Width(), Height()});
}

TBitmap* TImagingView::GetBackBufferTBitmap() { return FBackBuffer ? FBackBuffer->AsTBitmap() : nullptr; }

void TImagingView::InvalidateImageRect(const TRect& Rect) {
  // Raised before the handle test, so a change made while there is no window is rendered at a
  // later paint.
  FBackBufferDirty = true;
  if (!HandleAllocated()) return;
  RECT R{Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
  InvalidateRect(Handle(), &R, FALSE);
}

void TImagingView::Paint() {
  if (!HandleAllocated() || !HasParentWindow() || GetViewWidth() == 0 || GetViewHeight() == 0) return;
  try {
    // Under a paint lock, or when PaintVideo returns true, the image copy is skipped, but the
    // selection, OnPaint and the hint below still run.
    if (FPaintLock == 0 && !PaintVideo()) {
      TRect Rect{0, 0, GetViewWidth(), GetViewHeight()};
      if (!FFullRepaint) {
        RECT Clip{};
        GetClipBox(Canvas().Handle(), &Clip);
        if (Clip.right > Clip.left && Clip.bottom > Clip.top)
          Rect = TRect{Clip.left, Clip.top, Clip.right, Clip.bottom};
      }
      PaintBackBuffer(Rect);
      if (OnDrawCanvas) OnDrawCanvas(this, Canvas(), TRect{0, 0, GetViewWidth(), GetViewHeight()});
    }
    FFullRepaint = false;
    // The selection is drawn over the copied image, never into the back
    // buffer, so that its animation needs no new rendering; a selection being
    // moved draws itself as it goes.
    if (FMoveState != 0) DrawSelection(nullptr, false);
    if (OnPaint) OnPaint(this);
  } catch (...) {
    // A failed paint leaves the window as it was; the next one tries again.
  }
  if (FDrawVersion) DrawVersionInfo();
  if (!FHintText.empty() && FEnableInteractionHints) {
    std::int32_t X = FHintX, Y = FHintY;
    DrawInfoHintBox(Canvas(), X, Y, FHintText, FHintWidthText);
  }
  if (FCreatedWithOwner && FCursorChangePending) {
    SetCursor(Cursor());
    FCursorChangePending = false;
  }
}

void TImagingView::PaintBackBuffer(const TRect& Rect) {
  if (!HasParentWindow()) return;
  const std::int32_t ViewW = GetViewWidth(), ViewH = GetViewHeight();
  if (FBackBuffer->GetWidth() != ViewW || FBackBuffer->GetHeight() != ViewH) {
    FBackBuffer->AllocatePixels(ViewW, ViewH, ie24RGB);
    FBackBufferDirty = true;
  }
  if (FBackBufferDirty) {
    RenderLayers(*FBackBuffer, true, true, &Rect);
    if (OnDrawBackBuffer) OnDrawBackBuffer(this);
    FBackBufferDirty = false;
  }
  const std::int32_t W = std::min(Rect.Right - Rect.Left, ViewW);
  const std::int32_t H = std::min(Rect.Bottom - Rect.Top, ViewH);
  GdiFlush();
  BitBlt(Canvas().Handle(), Rect.Left, Rect.Top, W, H, FBackBuffer->AsTBitmap()->Canvas().Handle(), Rect.Left, Rect.Top,
         SRCCOPY);
  // The copy erased the inverted rubber line of a polygon being clicked.
  DrawRubberLine();
}

void TImagingView::DrawVersionInfo() {
  TCanvas& C = Canvas();
  C.Font().SetName(L"Arial");
  C.Font().SetHeight(13);
  C.Font().SetColor(clBlack);
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(clWhite);
  const std::wstring Text = std::wstring(L"Imaging Version ") + IEImagingVersion + L" - 23/10/2008";
  const TSize Size = C.TextExtent(Text);
  C.TextOut(GetViewWidth() - Size.cx, GetViewHeight() - Size.cy, Text);
}

void TImagingView::PaintRenderBackground(TIEBitmap& Target, const TRect* Clip) {
  TBitmap* Host = Target.AsTBitmap();
  TCanvas& C = Host->Canvas();
  // GDI leaves out the right and bottom edge of a clip rectangle, hence the + 1: pixel column
  // Clip->Right is still painted.
  if (Clip != nullptr) IntersectClipRect(C.Handle(), Clip->Left, Clip->Top, Clip->Right + 1, Clip->Bottom + 1);
  const TRect Whole{0, 0, Target.GetWidth(), Target.GetHeight()};
  bool Handled = false;
  if (OnDrawBackground) OnDrawBackground(this, C, Whole, Handled);
  if (!Handled) {
    const TRect Image{FOffsetX, FOffsetY, FOffsetX + FDestWidth, FOffsetY + FDestHeight};
    PaintViewBackground(ComponentState(), C, Host, BackgroundSettings(), Image, Whole);
  }
  // Takes the clip off again, or later drawing on this canvas would be cut to it.
  if (Clip != nullptr) SelectClipRgn(C.Handle(), nullptr);
  // GDI may hold drawing calls back; flushing gets the background into the bitmap before the
  // layers go over it.
  GdiFlush();
}

TResampleFilter TImagingView::LayerFilter(const TIELayer& Layer) const {
  // While the delayed filter counts down, nearest pixels keep scrolling fast.
  const bool Overridden = Layer.WidthOverride != 0 || Layer.HeightOverride != 0;
  // At 100 % with no size override the pixels map one to one and need no resampling. The countdown
  // outranks even a layer's own filter.
  if (FFilterCountdown >= 1 || !(Overridden || FHorzZoom != 100 || FVertZoom != 100)) return rfNone;
  return Layer.UseOwnFilter ? Layer.OwnFilter : FZoomFilter;
}

bool TImagingView::CoversTarget(const TIELayer& Layer, const TIEBitmap& Target) const {
  // Only then does the image hide every background pixel: drawn from the
  // target's corner over all of it, with nothing of it see-through.
  TIEBitmap& Bitmap = *Layer.LayerBitmap;
  // A wrong true from this method would let old pixels show, because RenderLayers then leaves out
  // the background. An alpha plane marked Solid counts as opaque, and so does alpha while
  // FEnableAlphaChannel is off.
  const bool SeeThrough = FEnableAlphaChannel && Bitmap.HasAlpha() && !Bitmap.GetAlphaBitmap()->Solid;
  return &Layer == FLayers[0].get() && Layer.LeftPos == 0 && Layer.TopPos == 0 && Layer.WidthOverride == 0 &&
         Layer.HeightOverride == 0 && Layer.RotationAngle == 0 && FOffsetX == 0 && FOffsetY == 0 &&
         FDestWidth >= Target.GetWidth() && FDestHeight >= Target.GetHeight() && !SeeThrough && Layer.Opacity == 255;
}

void TImagingView::DrawLayer(TIELayer& Layer, TIEBitmap& Target, TIEDestRowTable& Rows, bool Simple,
                             const TRect* Clip) {
  const TResampleFilter Filter = LayerFilter(Layer);
  TIEBitmap& Bitmap = *Layer.LayerBitmap;
  const bool UseAlpha = FEnableAlphaChannel && Bitmap.HasAlpha();
  // Clamped before narrowing, since 300 cast straight to eight bits would become 44.
  const auto Opacity = static_cast<std::uint8_t>(std::clamp(Layer.Opacity, 0, 255));
  if (Simple) {
    // The view's own tables, so that each window pixel shows exactly the
    // bitmap pixel that ClientToBitmapX and ClientToBitmapY report for it.
    TIEScaleTable XTable(static_cast<std::size_t>(FDestWidth)), YTable(static_cast<std::size_t>(FDestHeight));
    for (std::int32_t I = 0; I < FDestWidth; ++I) FTablesX.ClientToBitmap(I, XTable[static_cast<std::size_t>(I)]);
    for (std::int32_t I = 0; I < FDestHeight; ++I) FTablesY.ClientToBitmap(I, YTable[static_cast<std::size_t>(I)]);
    Bitmap.DrawScaledToIEBitmapFull(Target, Rows, XTable, YTable, Clip, FOffsetX, FOffsetY, FDestWidth, FDestHeight,
                                    FSourceX, FSourceY, FSourceWidth, FSourceHeight, UseAlpha, false, Opacity, Filter,
                                    true, Layer.BlendOp);
    // DrawnRect holds edges, while DestRect and SourceRect keep width and height in their Right
    // and Bottom.
    Layer.DrawnRect = TRect{FOffsetX, FOffsetY, FOffsetX + FDestWidth, FOffsetY + FDestHeight};
    Layer.DestRect = TRect{FOffsetX, FOffsetY, FDestWidth, FDestHeight};
    Layer.SourceRect = TRect{FSourceX, FSourceY, FSourceWidth, FSourceHeight};
    return;
  }
  // The client edge of a bitmap position, moved by a pixel where the
  // tables place that position in the neighbouring pixel.
  const auto EdgeX = [this](std::int32_t X) {
    // With X 10, D 14 and ClientToBitmapX(14) giving 9, D becomes 15. The correction is one pixel
    // at the most.
    std::int32_t D = BitmapToClientX(X);
    const std::int32_t Back = ClientToBitmapX(D);
    if (Back < X) ++D;
    if (Back > X) --D;
    return D;
  };
  const auto EdgeY = [this](std::int32_t Y) {
    std::int32_t D = BitmapToClientY(Y);
    const std::int32_t Back = ClientToBitmapY(D);
    if (Back < Y) ++D;
    if (Back > Y) --D;
    return D;
  };
  const std::int32_t X1 = EdgeX(Layer.LeftPos), Y1 = EdgeY(Layer.TopPos);
  // The far edge is the edge of the position just past the layer, so a layer ending at 50 and
  // another starting at 50 meet without gap or overlap.
  const std::int32_t X2 = EdgeX(Layer.LeftPos + Layer.GetWidth()), Y2 = EdgeY(Layer.TopPos + Layer.GetHeight());
  // Stored before clipping: this is the layer's full place, and ClipLayerToBackground divides by
  // its width and height, so it has to be set first.
  Layer.DrawnRect = TRect{X1, Y1, X2, Y2};
  // Destination (left, top, right, bottom) and source (x, y, width, height).
  TRect Dest{X1, Y1, X2, Y2};
  TRect Source{0, 0, Bitmap.GetWidth(), Bitmap.GetHeight()};
  if (Layer.ClipToBackground) ClipLayerToBackground(Layer, Dest, Source);
  TIEScaleTable XTable, YTable;
  Bitmap.DrawScaledToIEBitmapFull(Target, Rows, XTable, YTable, Clip, Dest.Left, Dest.Top, Dest.Right - Dest.Left,
                                  Dest.Bottom - Dest.Top, Source.Left, Source.Top, Source.Right, Source.Bottom,
                                  UseAlpha, false, Opacity, Filter, true, Layer.BlendOp);
  Layer.DestRect = TRect{Dest.Left, Dest.Top, Dest.Right - Dest.Left, Dest.Bottom - Dest.Top};
  Layer.SourceRect = Source;
}

void TImagingView::ClipLayerToBackground(const TIELayer& Layer, TRect& Dest, TRect& Source) {
  const TIEBitmap& Bitmap = *Layer.LayerBitmap;
  const std::int32_t BaseW = GetLayer(0).LayerBitmap->GetWidth(), BaseH = GetLayer(0).LayerBitmap->GetHeight();
  if (ClientToBitmapX(Dest.Left) < 0 && Layer.GetWidth() != 0) {
    // The overhang in the bitmap's own pixels: a bitmap 200 wide shown 100 wide at LeftPos -10
    // loses 200 / 100 * 10 = 20 columns, so Source.Left is 20 and Source.Right, a width, is 180.
    Source.Left =
        -static_cast<std::int32_t>(static_cast<long double>(Bitmap.GetWidth()) / Layer.GetWidth() * Layer.LeftPos);
    Source.Right = Bitmap.GetWidth() - Source.Left;
    Dest.Left = BitmapToClientX(0);
  }
  if (ClientToBitmapY(Dest.Top) < 0 && Layer.GetHeight() != 0) {
    Source.Top =
        -static_cast<std::int32_t>(static_cast<long double>(Bitmap.GetHeight()) / Layer.GetHeight() * Layer.TopPos);
    Source.Bottom = Bitmap.GetHeight() - Source.Top;
    Dest.Top = BitmapToClientY(0);
  }
  const TRect& Drawn = Layer.DrawnRect;
  if (ClientToBitmapX(Dest.Right) > BaseW && Drawn.Right != Drawn.Left) {
    Dest.Right = BitmapToClientX(BaseW);
    // Scaled from the unclipped width, as Dest may already be cut on the left. A bitmap 100 wide
    // drawn from 0 to 200 and cut at 150 keeps 100 / 200 * 150 = 75 columns. This replaces the
    // width set above, which ran to the bitmap's end.
    Source.Right = static_cast<std::int32_t>(static_cast<long double>(Bitmap.GetWidth()) / (Drawn.Right - Drawn.Left) *
                                             (Dest.Right - Dest.Left));
  }
  if (ClientToBitmapY(Dest.Bottom) > BaseH && Drawn.Bottom != Drawn.Top) {
    Dest.Bottom = BitmapToClientY(BaseH);
    Source.Bottom = static_cast<std::int32_t>(static_cast<long double>(Bitmap.GetHeight()) /
                                              (Drawn.Bottom - Drawn.Top) * (Dest.Bottom - Dest.Top));
  }
}

void TImagingView::RenderLayers(TIEBitmap& Target, bool Decorations, bool DrawBackground, const TRect* Clip) {
  // The order counts: the layers are synchronised first, then the visible part is worked out, and
  // the tables that DrawLayer reads come last.
  SyncLayers();
  ComputeVisibleSource();
  BuildZoomTables();
  if (FCurrentBitmap->GetWidth() == 0 || FCurrentBitmap->GetHeight() == 0) return;
  if (FCurrentBitmap->HasAlpha()) {
    TIEBitmap* Alpha = FCurrentBitmap->GetAlphaBitmap();
    if (Alpha->GetWidth() != FCurrentBitmap->GetWidth() || Alpha->GetHeight() != FCurrentBitmap->GetHeight()) return;
  }
  const bool Simple = !FLayersUnionSize && FLayers.size() == 1 && FLayers[0]->LeftPos == 0 && FLayers[0]->TopPos == 0 &&
                      FLayers[0]->WidthOverride == 0 && FLayers[0]->HeightOverride == 0;
  TIEDestRowTable Rows;
  // Keeps the background to one painting, before the first layer that is really drawn; skipped
  // layers do not count.
  bool Drawn = false;
  for (std::int32_t Index = 0; Index < GetLayerCount(); ++Index) {
    TIELayer& Layer = GetLayer(Index);
    const TIEBitmap& Bitmap = *Layer.LayerBitmap;
    if (!Layer.Shown || FDestWidth == 0 || FDestHeight == 0) continue;
    // Both sides must be too small: with a minimum of 8, a 4 by 4 layer is skipped and a 4 by 500
    // strip is drawn.
    if (Bitmap.GetWidth() < FMinLayerDrawSize && Bitmap.GetHeight() < FMinLayerDrawSize) continue;
    // A mask layer above, or with the outside mode 1 an opaque mask of the
    // layer's own place, so that what lies outside layer 0 fades.
    TIELayer* Mask = nullptr;
    // Owns the temporary mask that Mask points to, so it has to live until RestoreOwnAlpha at the
    // end of the pass.
    std::unique_ptr<TIELayer> OutsideMask;
    // A mask layer acts on the layer right below it, but not on another mask or on a rotated
    // layer.
    if (Index + 1 < GetLayerCount() && GetLayer(Index + 1).MasksLayerBelow && !Layer.MasksLayerBelow &&
        Layer.RotationAngle == 0) {
      Mask = &GetLayer(Index + 1);
    } else if (Index > 0 && FLayersOutsideMode == 1) {
      OutsideMask = std::make_unique<TIELayer>(this, false, nullptr);
      OutsideMask->LayerBitmap->AllocatePixels(Bitmap.GetWidth(), Bitmap.GetHeight(), ie8g);
      OutsideMask->LayerBitmap->FillAll(255);
      OutsideMask->LeftPos = Layer.LeftPos;
      OutsideMask->TopPos = Layer.TopPos;
      OutsideMask->WidthOverride = Layer.WidthOverride;
      OutsideMask->HeightOverride = Layer.HeightOverride;
      Mask = OutsideMask.get();
    }
    std::unique_ptr<TIEBitmap> OwnAlpha;
    // The layer's own alpha is swapped out for this drawing and put back by RestoreOwnAlpha below;
    // leaving the loop body in between would leave the layer with the masked one. CoversTarget
    // comes after it, so it judges the alpha that is really drawn.
    if (Mask != nullptr) OwnAlpha = InstallMaskedAlpha(Layer, *Mask);
    if (!Drawn && DrawBackground && !CoversTarget(Layer, Target)) PaintRenderBackground(Target, Clip);
    if (Index > 0 && Layer.LensOn && Layer.LensRate >= 1) PrepareLens(Layer, Target);
    if (Layer.RotationAngle != 0 && !Simple) {
      DrawRotatedLayer(Layer, Target, Rows, Clip);
    } else {
      DrawLayer(Layer, Target, Rows, Simple, Clip);
    }
    Drawn = true;
    if (Decorations) DrawLayerDecorations(Target, Layer);
    if (Mask != nullptr) RestoreOwnAlpha(Layer, std::move(OwnAlpha));
  }
  PaintOutsideLayerZero(Target);
  // Reached with nothing drawn, for example when the layers are hidden or too small, so that the
  // target does not keep old pixels.
  if (!Drawn && DrawBackground) PaintRenderBackground(Target, Clip);
  // RenderLayersToBitmap passes false, which keeps the pixel grid and selection marks out of
  // merged pictures.
  if (Decorations) {
    SelectionOverlay(Target);
    DrawPixelGrid(Target);
  }
}
