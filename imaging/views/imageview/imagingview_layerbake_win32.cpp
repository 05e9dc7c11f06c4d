// Baking a layer's virtual transforms into its pixels: the size override
// resampled, the rotation turned and cropped, transparent borders cut.
#include <algorithm>
#include <vector>

#include "iegeometry.h"
#include "ielayer.h"
#include "ieopaquebounds.h"
#include "imagingproc.h"
#include "imagingview.h"

namespace {

// Without an owner the processing component saves no undo entries.
class TLayerProcessing : public TImagingProc {
 public:
  explicit TLayerProcessing(TIEBitmap* Bitmap) : TImagingProc(nullptr) { SetAttachedBitmap(Bitmap); }
};

// The layers an index chooses: one, or every layer for -1.
std::vector<std::int32_t> ChosenLayers(std::int32_t Index, std::int32_t Count) {
  std::vector<std::int32_t> Chosen;
  if (Index == -1) {
    for (std::int32_t I = 0; I < Count; ++I) Chosen.push_back(I);
  } else if (Index >= 0 && Index < Count) {
    // An index outside the range leaves the list empty, so the callers change no layer.
    Chosen.push_back(Index);
  }
  return Chosen;
}

}  // namespace

// An override of 0 means that the bitmap's own size counts on that axis, so a layer without
// overrides is skipped. The loop selects each layer it works on, and the former current layer is
// selected again afterwards.
void TImagingView::ApplyLayerResize(std::int32_t Index) {
  const std::int32_t WasCurrent = FCurrentLayer;
  for (std::int32_t I : ChosenLayers(Index, GetLayerCount())) {
    TIELayer& Layer = GetLayer(I);
    if (Layer.WidthOverride == 0 && Layer.HeightOverride == 0) continue;
    SelectLayer(I);
    TLayerProcessing Processing(Layer.LayerBitmap);
    Processing.Resample(Layer.GetWidth(), Layer.GetHeight(), Layer.UseOwnFilter ? Layer.OwnFilter : FZoomFilter);
    // Cleared only after resampling, because the displayed size passed to Resample depends on the
    // overrides.
    Layer.WidthOverride = 0;
    Layer.HeightOverride = 0;
  }
  SelectLayer(WasCurrent);
  Update();
}

void TImagingView::CropLayersToContent(std::int32_t Index) {
  for (std::int32_t I : ChosenLayers(Index, GetLayerCount())) {
    TLayerProcessing Processing(GetLayer(I).LayerBitmap);
    Processing.CropTransparentBorder();
  }
  Update();
}

void TImagingView::ApplyLayerRotation(std::int32_t Index) {
  const std::int32_t WasCurrent = FCurrentLayer;
  for (std::int32_t I : ChosenLayers(Index, GetLayerCount())) {
    TIELayer& Layer = GetLayer(I);
    if (Layer.RotationAngle == 0) continue;
    // The size goes first, since corners and pivot are computed from the bitmap's own pixels. That
    // call selects the former current layer again, so this layer is selected after it.
    ApplyLayerResize(I);
    SelectLayer(I);
    TIEBitmap& Bitmap = *Layer.LayerBitmap;
    const std::int32_t W = Bitmap.GetWidth(), H = Bitmap.GetHeight();
    TPoint Corners[4] = {{0, 0}, {W, 0}, {W, H}, {0, H}};
    RotatePoints(Corners, 3, static_cast<std::int32_t>(W * static_cast<long double>(Layer.PivotX)), Layer.RotationAngle,
                 static_cast<std::int32_t>(H * static_cast<long double>(Layer.PivotY)));
    TLayerProcessing Processing(&Bitmap);
    Processing.Rotate(Layer.RotationAngle, FLayerRotateAntialias, FLayerRotateAntialiasMode, Background());
    std::int32_t MinX = Corners[0].X, MinY = Corners[0].Y;
    for (const TPoint& P : Corners) {
      MinX = std::min(MinX, P.X);
      MinY = std::min(MinY, P.Y);
    }
    // The turned bitmap starts at the smallest corner, so the layer moves by that amount to stay
    // around its pivot. A layer of 100 x 50 turned by 90 degrees about its centre has its smallest
    // corner at 25, -25.
    Layer.LeftPos += MinX;
    Layer.TopPos += MinY;
    Layer.WidthOverride = 0;
    Layer.HeightOverride = 0;
    // Reset before the early continue below, so that a layer kept whole is not turned a second
    // time.
    Layer.RotationAngle = 0;
    TRect Opaque{};
    GetOpaqueBounds(Bitmap, Opaque);
    if (Opaque.Left > Opaque.Right) continue;  // nothing left to see: kept whole
    Processing.CropRect(Opaque);
    // Cutting off the left and top borders shifts the content, and the position makes up for it.
    Layer.LeftPos += Opaque.Left;
    Layer.TopPos += Opaque.Top;
  }
  SelectLayer(WasCurrent);
  Update();
}
