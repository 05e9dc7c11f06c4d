// Baking a layer's size override and rotation into its pixels, and cutting
// layers to their visible content.
#include <gtest/gtest.h>

#include "ielayer.h"
#include "viewfixture_win32.h"

namespace {

using LayerBake = ViewTest;

// Layer 1: a W x H ie24RGB bitmap of one colour at the given position.
TIELayer& AddPlainLayer(TImagingView& View, std::int32_t W, std::int32_t H, std::int32_t X, std::int32_t Y) {
  View.AddLayer();
  TIELayer& Layer = View.GetCurrentLayer();
  Layer.LayerBitmap->AllocatePixels(W, H, ie24RGB);
  Layer.LayerBitmap->FillAll(0x3060C0);
  Layer.LeftPos = X;
  Layer.TopPos = Y;
  return Layer;
}

TEST_F(LayerBake, ResizeBakesTheOverrideAndKeepsTheCurrentLayer) {
  ShowGradient(100, 80);
  TIELayer& Layer = AddPlainLayer(*View, 20, 10, 5, 5);
  Layer.WidthOverride = 40;
  Layer.HeightOverride = 25;
  View->SelectLayer(0);
  View->ApplyLayerResize(-1);
  EXPECT_EQ(Layer.LayerBitmap->GetWidth(), 40);
  EXPECT_EQ(Layer.LayerBitmap->GetHeight(), 25);
  EXPECT_EQ(Layer.WidthOverride, 0);
  EXPECT_EQ(Layer.HeightOverride, 0);
  EXPECT_EQ(Layer.LeftPos, 5);
  EXPECT_EQ(View->CurrentLayerIndex(), 0);
  EXPECT_EQ(View->GetLayer(0).LayerBitmap->GetWidth(), 100);  // no override: untouched
}

TEST_F(LayerBake, CropToContentCutsTransparentBordersInPlace) {
  ShowGradient(100, 80);
  TIELayer& Layer = AddPlainLayer(*View, 30, 20, 7, 9);
  TIEBitmap& Bitmap = *Layer.LayerBitmap;
  Bitmap.GetAlphaBitmap()->FillAll(0);
  for (std::int32_t Y = 4; Y <= 10; ++Y) {
    for (std::int32_t X = 3; X <= 12; ++X) Bitmap.SetAlphaAt(X, Y, 255);
  }
  View->CropLayersToContent(1);
  EXPECT_EQ(Bitmap.GetWidth(), 10);
  EXPECT_EQ(Bitmap.GetHeight(), 7);
  EXPECT_EQ(Layer.LeftPos, 7);  // the position stays
  EXPECT_EQ(Layer.TopPos, 9);
}

TEST_F(LayerBake, RotationTurnsTheBitmapAndMovesTheLayerToTheTurnedCorner) {
  ShowGradient(200, 200);
  TIELayer& Layer = AddPlainLayer(*View, 100, 50, 60, 70);
  Layer.SetRotate(90);
  Layer.WidthOverride = 50;  // resized first: 50 x 50
  View->SelectLayer(0);
  View->ApplyLayerRotation(-1);
  EXPECT_EQ(Layer.RotationAngle, 0);
  EXPECT_EQ(Layer.WidthOverride, 0);
  EXPECT_EQ(Layer.LayerBitmap->GetWidth(), 50);
  EXPECT_EQ(Layer.LayerBitmap->GetHeight(), 50);
  EXPECT_EQ(View->CurrentLayerIndex(), 0);

  // 100 x 50 by 90 degrees about (50, 25): the corners span x 25..75 and
  // y -25..75, so the layer moves by (25, -25) and stands 50 x 100.
  TIELayer& Upright = AddPlainLayer(*View, 100, 50, 60, 70);
  Upright.SetRotate(90);
  View->ApplyLayerRotation(2);
  EXPECT_EQ(Upright.LayerBitmap->GetWidth(), 50);
  EXPECT_EQ(Upright.LayerBitmap->GetHeight(), 100);
  EXPECT_EQ(Upright.LeftPos, 85);
  EXPECT_EQ(Upright.TopPos, 45);
  EXPECT_EQ(View->CurrentLayerIndex(), 2);
}

}  // namespace
