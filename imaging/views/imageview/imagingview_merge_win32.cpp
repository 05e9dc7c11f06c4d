// Merging two layers of the view into one, at full resolution.
#include <algorithm>
#include <memory>
#include <utility>

#include "ielayer.h"
#include "ielayermerge.h"
#include "imagingview.h"

void TImagingView::MergeLayersToBitmap(std::int32_t I, std::int32_t J, TIEBitmap& Target) {
  const std::int32_t Lower = std::min(I, J), Upper = std::max(I, J);
  TIELayer* Mask = nullptr;
  if (Upper + 1 < GetLayerCount() && GetLayer(Upper + 1).MasksLayerBelow) Mask = &GetLayer(Upper + 1);
  MergeLayerPair(GetLayer(Lower), GetLayer(Upper), Mask, Lower > 0, Background(), FZoomFilter, Target);
}

void TImagingView::MergeLayers(std::int32_t I, std::int32_t J, bool RemoveUpper) {
  // A layer merged with itself would be freed while it is the result's source.
  if (I == J) return;
  // A linked overview shows the current bitmap, which the merge replaces.
  TImagingView* Overview = FOverviewView;
  LinkOverviewView(nullptr);
  const std::int32_t Lower = std::min(I, J), Upper = std::max(I, J);
  StoreCurrentBitmapInLayer();
  TIELayer& LowerLayer = GetLayer(Lower);
  // A result that covers the lower layer's own bitmap exactly is written over
  // it, and the merged layer takes that bitmap over from the layer it
  // replaces: a photo is stamped without a second photo-sized bitmap.
  const bool InPlace = LowerLayer.OwnsBitmap &&
                       GetLayer(I).LayerBitmap->Location() == LowerLayer.LayerBitmap->Location() &&
                       MergeFitsLowerBitmap(LowerLayer, GetLayer(Upper), Lower > 0);
  auto Merged = InPlace
                    ? std::make_unique<TIELayer>(this, true, LowerLayer.LayerBitmap)
                    : std::make_unique<TIELayer>(this, false, GetLayer(I).LayerBitmap, std::move(FSpareLayerBitmap));
  if (InPlace) LowerLayer.OwnsBitmap = false;
  MergeLayersToBitmap(I, J, *Merged->LayerBitmap);
  if (Lower > 0) {
    Merged->LeftPos = std::min(GetLayer(I).LeftPos, GetLayer(J).LeftPos);
    Merged->TopPos = std::min(GetLayer(I).TopPos, GetLayer(J).TopPos);
  }
  Merged->EditLocked = LowerLayer.EditLocked;
  Merged->ShowBox = LowerLayer.ShowBox;
  Merged->Pickable = LowerLayer.Pickable;
  const auto At = [this](std::int32_t Index) { return FLayers.begin() + Index; };
  if (RemoveUpper) {
    const bool MaskAbove = Upper + 1 < GetLayerCount() && GetLayer(Upper + 1).MasksLayerBelow;
    KeepLayerStorage(GetLayer(Upper));
    FLayers.erase(At(Upper), At(Upper + (MaskAbove ? 2 : 1)));
  }
  *At(Lower) = std::move(Merged);
  // Forced: the merged layer may sit at the index that was current.
  FCurrentLayer = -1;
  SelectLayer(Lower);
  LinkOverviewView(Overview);
}

void TImagingView::RenderLayersToBitmap(TIEBitmap& Target) {
  const TIEBitmap& Base = *GetLayer(0).LayerBitmap;
  std::int32_t Right = Base.GetWidth(), Bottom = Base.GetHeight(), DX = 0, DY = 0;
  for (std::int32_t I = 0; I < GetLayerCount(); ++I) {
    const TIELayer& Layer = GetLayer(I);
    if (I > 0 && Layer.ClipToBackground) continue;
    Right = std::max(Right, Layer.LeftPos + Layer.GetWidth());
    Bottom = std::max(Bottom, Layer.TopPos + Layer.GetHeight());
    DX = std::max(DX, -Layer.LeftPos);
    DY = std::max(DY, -Layer.TopPos);
  }
  Target.ResizeCanvas(Right + DX, Bottom + DY, ColorToRGB(Background()), 255, 0, 0);
  // The view's geometry is borrowed: 100 %, no scrolling, layer 0 at (DX, DY).
  const double SavedZoom[2] = {FHorzZoom, FVertZoom};
  const double SavedFactors[4] = {FZoomFactorX, FZoomFactorY, FInverseFactorX, FInverseFactorY};
  const std::int32_t SavedPlaces[10] = {FOriginX, FOriginY,     FOffsetX,      FOffsetY,    FExtentX,
                                        FExtentY, FZoomedWidth, FZoomedHeight, FImageWidth, FImageHeight};
  FHorzZoom = FVertZoom = 100;
  FZoomFactorX = FZoomFactorY = FInverseFactorX = FInverseFactorY = 1;
  FOriginX = FOriginY = 0;
  FOffsetX = DX;
  FOffsetY = DY;
  FExtentX = FZoomedWidth = FImageWidth = Base.GetWidth();
  FExtentY = FZoomedHeight = FImageHeight = Base.GetHeight();
  RenderLayers(Target, false, false, nullptr);
  FHorzZoom = SavedZoom[0];
  FVertZoom = SavedZoom[1];
  FZoomFactorX = SavedFactors[0];
  FZoomFactorY = SavedFactors[1];
  FInverseFactorX = SavedFactors[2];
  FInverseFactorY = SavedFactors[3];
  FOriginX = SavedPlaces[0];
  FOriginY = SavedPlaces[1];
  FOffsetX = SavedPlaces[2];
  FOffsetY = SavedPlaces[3];
  FExtentX = SavedPlaces[4];
  FExtentY = SavedPlaces[5];
  FZoomedWidth = SavedPlaces[6];
  FZoomedHeight = SavedPlaces[7];
  FImageWidth = SavedPlaces[8];
  FImageHeight = SavedPlaces[9];
  ComputeVisibleSource();
  BuildZoomTables();
  FBackBufferDirty = true;
}

void TImagingView::FlattenLayers() {
  TIEBitmap Flat(FCurrentBitmap->GetWidth(), FCurrentBitmap->GetHeight(), ie24RGB);
  Flat.FillAll(ColorToRGB(Background()));
  RenderLayersToBitmap(Flat);
  RemoveAllLayers();
  FCurrentBitmap->Assign(&Flat);
  Update();
}
