// The view's stack of layers: the current layer, adding, removing and
// selecting layers, and finding the layer under a window point.
#include <algorithm>
#include <memory>
#include <utility>

#include "iegeometry.h"
#include "ielayer.h"
#include "imagingview.h"
#include "list.h"

// The layers are held by pointer, so a returned reference stays valid when others are added, until
// its own layer is removed.
TIELayer& TImagingView::GetLayer(std::int32_t Index) const {
  CheckListIndex(Index, GetLayerCount());
  return *FLayers[static_cast<std::size_t>(Index)];
}

// FCurrentBitmap is the working pointer and the layer's own may lag behind it. Call this before
// switching layers or reading every layer's bitmap. An index of -1 makes it do nothing.
void TImagingView::StoreCurrentBitmapInLayer() {
  if (FCurrentLayer >= 0 && FCurrentLayer < GetLayerCount()) GetLayer(FCurrentLayer).LayerBitmap = FCurrentBitmap;
}

// Asking for the current index does nothing. Code that has changed the list sets FCurrentLayer to
// -1 first, which forces the switch and also keeps the old bitmap from being stored in whichever
// layer now has that index.
void TImagingView::SelectLayer(std::int32_t Index) {
  if (Index < 0 || Index >= GetLayerCount() || Index == FCurrentLayer) return;
  StoreCurrentBitmapInLayer();
  // With the fallback on, unselectable layers are passed over downwards: if 3 and 2 cannot be
  // picked, asking for 3 selects 1. Layer 0 is accepted in any case.
  FCurrentLayer = Index;
  while (!GetLayer(FCurrentLayer).Pickable && FCurrentLayer != 0 && FUnselectableFallsBack) --FCurrentLayer;
  FCurrentBitmap = GetLayer(FCurrentLayer).LayerBitmap;
  NotifyChangeListeners();
  Update();
}

void TImagingView::KeepLayerStorage(TIELayer& Layer) {
  // A bitmap that only wraps storage of someone else's is not the layer's to keep.
  if (!Layer.OwnsBitmap || Layer.LayerBitmap == nullptr || Layer.LayerBitmap->WrapsHostBitmap() ||
      Layer.LayerBitmap->WrapsMemory()) {
    return;
  }
  // The view takes ownership of the bitmap, freeing any earlier spare, and the flag is cleared so
  // that the layer no longer counts as its owner. The next plain AddLayer hands the spare on.
  FSpareLayerBitmap.reset(Layer.LayerBitmap);
  Layer.OwnsBitmap = false;
}

std::int32_t TImagingView::AddLayer() {
  return AppendLayer(std::make_unique<TIELayer>(this, false, FCurrentBitmap, std::move(FSpareLayerBitmap)));
}

std::int32_t TImagingView::AddLayer(std::int32_t Left, std::int32_t Top, std::int32_t Width, std::int32_t Height) {
  auto Layer = std::make_unique<TIELayer>(this, false, nullptr);
  // The storage kind is set before the pixels are allocated, so that they are created in the right
  // place.
  Layer->LayerBitmap->SetLocation(FCurrentBitmap->Location());
  Layer->LayerBitmap->AllocatePixels(Width, Height, FCurrentBitmap->GetPixelFormat());
  Layer->LeftPos = Left;
  Layer->TopPos = Top;
  return AppendLayer(std::move(Layer));
}

// Takes ownership of the layer and puts it on top of the stack, where LayerAtPoint looks first.
std::int32_t TImagingView::AppendLayer(std::unique_ptr<TIELayer> Layer) {
  FLayers.push_back(std::move(Layer));
  const std::int32_t Index = GetLayerCount() - 1;
  SelectLayer(Index);
  FillWithBackground();
  return Index;
}

void TImagingView::RemoveLayer(std::int32_t Index) {
  // The last remaining layer is never removed, since other code relies on layer 0.
  if (GetLayerCount() < 2 || Index < 0 || Index >= GetLayerCount()) return;
  StoreCurrentBitmapInLayer();
  // A mask goes with the layer it masks.
  const bool MaskAbove = Index + 1 < GetLayerCount() && GetLayer(Index + 1).MasksLayerBelow;
  const std::int32_t Removed = MaskAbove ? 2 : 1;
  // Kept only to be compared. If the current layer is itself removed this pointer dangles, but
  // CurrentRemoved then skips the search.
  TIELayer* Current = FLayers[static_cast<std::size_t>(FCurrentLayer)].get();
  const bool CurrentRemoved = FCurrentLayer == Index || (MaskAbove && FCurrentLayer == Index + 1);
  // Must come before the erase, which destroys the layer.
  KeepLayerStorage(GetLayer(Index));
  FLayers.erase(FLayers.begin() + Index, FLayers.begin() + Index + Removed);
  // The current index is found again among the layers that are left.
  std::int32_t Next = 0;
  if (CurrentRemoved) {
    // The layer that slid into the gap becomes current, or the top one if there is none: removing
    // 3 of 0 to 3 gives min(3, 2) = 2.
    Next = std::min(Index, GetLayerCount() - 1);
  } else {
    for (std::int32_t I = 0; I < GetLayerCount(); ++I) {
      if (FLayers[static_cast<std::size_t>(I)].get() == Current) Next = I;
    }
  }
  // Forced: the index may equal the old one while naming another layer.
  FCurrentLayer = -1;
  SelectLayer(Next);
}

// Strips the stack from the top down to layer 0, which stays, gets default settings and is filled
// with the background. If it was alone from the start, only the fill happens.
void TImagingView::RemoveAllLayers() {
  while (GetLayerCount() > 1) {
    StoreCurrentBitmapInLayer();
    FLayers.pop_back();
    FCurrentLayer = -1;
    SelectLayer(0);
    GetLayer(0).SetDefaults();
  }
  FillWithBackground();
}

void TImagingView::SyncLayers() {
  StoreCurrentBitmapInLayer();
  FImageWidth = GetLayer(0).LayerBitmap->GetWidth();
  FImageHeight = GetLayer(0).LayerBitmap->GetHeight();
  // The image takes layer 0's size unless union size is on. Then layers of 100 x 50 and 60 x 80
  // make it 100 x 80, and each smaller bitmap is extended to that.
  if (!FLayersUnionSize || GetLayerCount() < 2) return;
  for (const auto& Layer : FLayers) {
    FImageWidth = std::max(FImageWidth, Layer->LayerBitmap->GetWidth());
    FImageHeight = std::max(FImageHeight, Layer->LayerBitmap->GetHeight());
  }
  for (const auto& Layer : FLayers) {
    TIEBitmap& Bitmap = *Layer->LayerBitmap;
    if (Bitmap.GetWidth() == FImageWidth && Bitmap.GetHeight() == FImageHeight) continue;
    // The new area transparent: the alpha channel exists before the resize.
    Bitmap.GetAlphaBitmap();
    Bitmap.ResizeCanvas(FImageWidth, FImageHeight, ColorToRGB(Background()), 0, 0, 0);
  }
}

// Searches from the top down and returns -1 if nothing is hit. A fully transparent pixel lets the
// point through to the layers below, unless iesoSelectTranspLayers is set. PickableOnly has an
// effect only while FUnselectableFallsBack is on.
std::int32_t TImagingView::LayerAtPoint(std::int32_t X, std::int32_t Y, bool PickableOnly) {
  for (std::int32_t I = GetLayerCount() - 1; I >= 0; --I) {
    TIELayer& Layer = GetLayer(I);
    const TRect& R = Layer.DrawnRect;
    if (!Layer.Shown || X < R.Left || X > R.Right || Y < R.Top || Y > R.Bottom) continue;
    if (PickableOnly && FUnselectableFallsBack && !Layer.Pickable) continue;
    TIEBitmap& Bitmap = *Layer.LayerBitmap;
    if (!Bitmap.HasAlpha() || (FSelectionOptions & SelectionOptionBit(iesoSelectTranspLayers)) != 0) return I;
    // The right and bottom edges of DrawnRect count as inside, so a point there may map to one
    // past the last pixel. The inner max keeps the clamp's bounds in order for an empty bitmap.
    const std::int32_t LX = std::clamp(Layer.ClientToLayerX(X), 0, std::max(Bitmap.GetWidth() - 1, 0));
    const std::int32_t LY = std::clamp(Layer.ClientToLayerY(Y), 0, std::max(Bitmap.GetHeight() - 1, 0));
    if (Bitmap.GetAlphaAt(LX, LY) != 0) return I;
  }
  return -1;
}

// Tests the outline only, so transparent pixels count as inside, unlike in LayerAtPoint.
bool TImagingView::IsPointInLayer(std::int32_t X, std::int32_t Y, std::int32_t Index) {
  if (Index < 0) return false;
  TIELayer& Layer = GetLayer(Index);
  if (!Layer.Shown) return false;
  if (Layer.RotationAngle != 0) return PointInPolygon(X, Y, Layer.Corners, 3);
  const TRect& R = Layer.DrawnRect;
  return X >= R.Left && X <= R.Right && Y >= R.Top && Y <= R.Bottom;
}

void TImagingView::LayerNotify(std::int32_t Layer, TIELayerEvent Event) {
  if (OnLayerNotify) OnLayerNotify(this, Layer, Event);
}
