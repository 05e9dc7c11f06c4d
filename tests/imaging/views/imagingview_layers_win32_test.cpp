// The view's stack of layers: adding, selecting with fall-back, removing
// (with the mask that goes along), synchronising sizes and finding the
// layer under a window point.
#include <gtest/gtest.h>

#include "ielayer.h"
#include "viewfixture_win32.h"

namespace {

using ViewLayers = ViewTest;

TEST_F(ViewLayers, AddLayerMakesACurrentFrameworkBitmapFilledWithTheBackground) {
  View->SetBounds(0, 0, 700, 520);
  ShowGradient(640, 480);
  View->SetBackground(0x123456);
  ASSERT_EQ(View->AddLayer(), 1);
  EXPECT_EQ(View->CurrentLayerIndex(), 1);
  TIEBitmap& Bitmap = *View->GetLayer(1).LayerBitmap;
  EXPECT_EQ(View->GetDisplayedBitmap(), &Bitmap);
  EXPECT_EQ(Bitmap.GetWidth(), 640);
  EXPECT_EQ(Bitmap.GetHeight(), 480);
  EXPECT_EQ(Bitmap.GetPixelFormat(), ie24RGB);
  EXPECT_EQ(Bitmap.Location(), ieTBitmap);
  EXPECT_EQ(View->GetVclBitmap(), Bitmap.AsTBitmap());
  EXPECT_FALSE(Bitmap.HasAlpha());
  for (std::int32_t X : {0, 333, 639}) {
    const TIEColorBGR P = Bitmap.GetPixelBGR(X, 479);
    EXPECT_EQ((P.r | P.g << 8 | P.b << 16), 0x123456);
  }
  // Layer 0 keeps the image, and the new layer its defaults.
  EXPECT_EQ(View->GetLayer(0).LayerBitmap->GetPixelBGR(5, 7).g, 7);
  EXPECT_TRUE(View->GetLayer(1).ShowBox);
  EXPECT_FALSE(View->GetLayer(1).EditLocked);
  EXPECT_THROW(View->GetLayer(2), Exception);
}

// A layer of a size of its own, at a place of its own: current, of the
// image's storage kind and format, filled with the background.
TEST_F(ViewLayers, AddLayerOfASizePutsItAtItsPlaceFilledWithTheBackground) {
  View->SetBounds(0, 0, 700, 520);
  ShowGradient(640, 480);
  View->SetBackground(0x123456);
  for (const bool Legacy : {true, false}) {
    SCOPED_TRACE(Legacy);
    View->SetLegacyBitmap(Legacy);
    ASSERT_EQ(View->AddLayer(100, 50, 30, 20), 1);
    EXPECT_EQ(View->CurrentLayerIndex(), 1);
    const TIELayer& Layer = View->GetLayer(1);
    EXPECT_EQ(View->GetDisplayedBitmap(), Layer.LayerBitmap);
    EXPECT_EQ(Layer.LeftPos, 100);
    EXPECT_EQ(Layer.TopPos, 50);
    const TIEBitmap& Bitmap = *Layer.LayerBitmap;
    EXPECT_EQ(Bitmap.GetWidth(), 30);
    EXPECT_EQ(Bitmap.GetHeight(), 20);
    EXPECT_EQ(Bitmap.GetPixelFormat(), ie24RGB);
    EXPECT_EQ(Bitmap.Location(), Legacy ? ieTBitmap : ieInMemory);
    EXPECT_FALSE(Bitmap.HasAlpha());
    const TIEColorBGR P = Bitmap.GetPixelBGR(29, 19);
    EXPECT_EQ((P.r | P.g << 8 | P.b << 16), 0x123456);
    EXPECT_EQ(View->GetLayer(0).LayerBitmap->GetWidth(), 640);
    View->RemoveLayer(1);
  }
}

// A layer merged away or removed leaves its storage for the next AddLayer of
// the same size and format, which then looks exactly like a fresh layer: the
// background everywhere, no alpha channel, none of the old layer's pixels.
TEST_F(ViewLayers, AddLayerReusesTheStorageOfTheLayerRemovedLastWhenItFits) {
  View->SetBounds(0, 0, 700, 520);
  ShowGradient(64, 48);
  View->SetBackground(0x123456);
  const auto Scribble = [this] {
    TIEBitmap& Layer = *View->GetDisplayedBitmap();
    Layer.SetPixelBGR(3, 4, MakeColorBGR(1, 2, 3));
    Layer.GetAlphaBitmap()->FillAll(0);
    Layer.SetAlphaAt(3, 4, 255);
  };
  View->AddLayer();
  const std::uint8_t* FirstPixels = View->GetDisplayedBitmap()->GetRow(0);
  Scribble();
  View->MergeLayers(0, 1, true);
  EXPECT_EQ(View->GetLayer(0).LayerBitmap->GetPixelBGR(3, 4), MakeColorBGR(1, 2, 3));

  const auto ExpectFreshLayer = [this](std::int32_t Width, std::int32_t Height) {
    TIEBitmap& Bitmap = *View->GetLayer(1).LayerBitmap;
    EXPECT_EQ(View->GetDisplayedBitmap(), &Bitmap);
    EXPECT_EQ(View->GetVclBitmap(), Bitmap.AsTBitmap());
    EXPECT_EQ(Bitmap.GetWidth(), Width);
    EXPECT_EQ(Bitmap.GetHeight(), Height);
    EXPECT_EQ(Bitmap.GetPixelFormat(), ie24RGB);
    EXPECT_FALSE(Bitmap.HasAlpha());
    for (std::int32_t Y = 0; Y < Height; ++Y) {
      for (std::int32_t X = 0; X < Width; ++X) {
        ASSERT_EQ(Bitmap.GetPixelBGR(X, Y), MakeColorBGR(0x56, 0x34, 0x12)) << X << "," << Y;
      }
    }
  };
  View->AddLayer();
  EXPECT_EQ(View->GetDisplayedBitmap()->GetRow(0), FirstPixels);
  ExpectFreshLayer(64, 48);

  // Removed rather than merged: the same.
  Scribble();
  View->RemoveLayer(1);
  View->AddLayer();
  EXPECT_EQ(View->GetDisplayedBitmap()->GetRow(0), FirstPixels);
  ExpectFreshLayer(64, 48);

  // A picture of another size gets a layer of its own size.
  View->RemoveLayer(1);
  ShowGradient(30, 20);
  View->AddLayer();
  ExpectFreshLayer(30, 20);
}

TEST_F(ViewLayers, SelectingAnUnpickableLayerFallsBackToTheNextPickableOne) {
  ShowGradient(20, 20);
  View->AddLayer();
  View->AddLayer();
  View->GetLayer(2).Pickable = false;
  View->SelectLayer(0);
  View->SelectLayer(2);
  EXPECT_EQ(View->CurrentLayerIndex(), 2);  // the fall-back is off by default

  View->SetUnselectableFallsBack(true);
  View->SelectLayer(0);
  View->SelectLayer(2);
  EXPECT_EQ(View->CurrentLayerIndex(), 1);
  EXPECT_EQ(View->GetDisplayedBitmap(), View->GetLayer(1).LayerBitmap);
  View->GetLayer(1).Pickable = false;
  View->SelectLayer(0);
  View->SelectLayer(2);
  EXPECT_EQ(View->CurrentLayerIndex(), 0);
  View->GetLayer(0).Pickable = false;  // layer 0 is the last resort
  View->SelectLayer(2);
  EXPECT_EQ(View->CurrentLayerIndex(), 0);

  View->SelectLayer(7);
  View->SelectLayer(-1);
  EXPECT_EQ(View->CurrentLayerIndex(), 0);
}

TEST_F(ViewLayers, RemovingLayersKeepsACurrentLayerInTheList) {
  ShowGradient(20, 20);
  View->RemoveLayer(0);  // the only layer stays
  EXPECT_EQ(View->GetLayerCount(), 1);

  for (int I = 0; I < 3; ++I) View->AddLayer();
  View->SelectLayer(1);
  View->RemoveLayer(1);  // the current one: the layer now at its place
  EXPECT_EQ(View->GetLayerCount(), 3);
  EXPECT_EQ(View->CurrentLayerIndex(), 1);
  View->RemoveLayer(2);  // the current one at the top: the one below
  EXPECT_EQ(View->CurrentLayerIndex(), 1);
  EXPECT_EQ(View->GetLayerCount(), 2);
  View->AddLayer();
  View->RemoveLayer(0);  // below the current one: it stays current, one lower
  EXPECT_EQ(View->CurrentLayerIndex(), 1);
  EXPECT_EQ(View->GetDisplayedBitmap(), View->GetCurrentLayer().LayerBitmap);
}

TEST_F(ViewLayers, RemovingAMaskedLayerTakesItsMaskAndKeepsTheCurrentLayerAbove) {
  ShowGradient(20, 20);
  for (int I = 0; I < 3; ++I) View->AddLayer();
  View->GetLayer(2).MasksLayerBelow = true;
  TIELayer* Top = &View->GetLayer(3);
  ASSERT_EQ(View->CurrentLayerIndex(), 3);
  // Two layers go: the current one moves down by two, not by one.
  View->RemoveLayer(1);
  ASSERT_EQ(View->GetLayerCount(), 2);
  EXPECT_EQ(View->CurrentLayerIndex(), 1);
  EXPECT_EQ(&View->GetCurrentLayer(), Top);
  EXPECT_EQ(View->GetDisplayedBitmap(), Top->LayerBitmap);
}

TEST_F(ViewLayers, RemoveAllLayersBlanksLayerZeroAndResetsItsSettings) {
  ShowGradient(30, 20);
  View->SetBackground(0x0000FF);
  View->GetLayer(0).Opacity = 90;
  View->RemoveAllLayers();  // one layer: its image blanked, its settings kept
  EXPECT_EQ(View->GetLayer(0).Opacity, 90);
  EXPECT_EQ(View->GetDisplayedBitmap()->GetPixelBGR(3, 3).r, 255);
  EXPECT_EQ(View->GetDisplayedBitmap()->GetPixelBGR(3, 3).g, 0);

  ShowGradient(30, 20);
  View->AddLayer();
  View->AddLayer();
  View->GetLayer(0).Opacity = 90;
  View->GetLayer(0).LeftPos = 4;
  View->RemoveAllLayers();
  EXPECT_EQ(View->GetLayerCount(), 1);
  EXPECT_EQ(View->CurrentLayerIndex(), 0);
  EXPECT_EQ(View->GetLayer(0).Opacity, 255);
  EXPECT_EQ(View->GetLayer(0).LeftPos, 0);
  EXPECT_EQ(View->GetDisplayedBitmap(), View->GetLayer(0).LayerBitmap);
  EXPECT_EQ(View->GetDisplayedBitmap()->GetPixelBGR(29, 19).r, 255);
}

TEST_F(ViewLayers, SyncLayersTakesLayerZerosSizeOrTheUnionWithTransparentNewArea) {
  ShowGradient(30, 20);
  View->AddLayer();
  View->GetDisplayedBitmap()->AllocatePixels(50, 10, ie24RGB);
  View->SyncLayers();
  EXPECT_EQ(View->ImageWidth(), 30);
  EXPECT_EQ(View->ImageHeight(), 20);

  View->SetLayersUnionSize(true);
  View->SyncLayers();
  EXPECT_EQ(View->ImageWidth(), 50);
  EXPECT_EQ(View->ImageHeight(), 20);
  for (std::int32_t I = 0; I < 2; ++I) {
    TIEBitmap& Bitmap = *View->GetLayer(I).LayerBitmap;
    EXPECT_EQ(Bitmap.GetWidth(), 50);
    EXPECT_EQ(Bitmap.GetHeight(), 20);
  }
  TIEBitmap& Layer0 = *View->GetLayer(0).LayerBitmap;
  EXPECT_EQ(Layer0.GetPixelBGR(29, 19).r, (29 + 19) % 256);  // content kept at the top-left
  EXPECT_EQ(Layer0.GetAlphaAt(40, 5), 0);
  EXPECT_EQ(Layer0.GetAlphaAt(29, 19), 255);
  EXPECT_EQ(View->GetLayer(1).LayerBitmap->GetAlphaAt(10, 15), 0);
}

TEST_F(ViewLayers, LayerAtPointLooksThroughTransparentPixelsUnlessTold) {
  View->SetBounds(0, 0, 300, 300);
  View->SetCenter(false);
  ShowGradient(100, 100);
  View->AddLayer();
  TIELayer& Top = View->GetLayer(1);
  Top.LayerBitmap->AllocatePixels(40, 40, ie24RGB);
  Top.LeftPos = 10;
  Top.TopPos = 10;
  Top.LayerBitmap->GetAlphaBitmap()->FillAll(255);
  Top.LayerBitmap->SetAlphaAt(5, 5, 0);
  View->Update();
  View->Paint();
  const std::int32_t X = View->BitmapToClientX(15), Y = View->BitmapToClientY(15);
  EXPECT_EQ(View->LayerAtPoint(X + 1, Y, false), 1);
  EXPECT_EQ(View->LayerAtPoint(X, Y, false), 0);
  EXPECT_EQ(View->LayerAtPoint(View->BitmapToClientX(95), Y, false), 0);
  EXPECT_EQ(View->LayerAtPoint(290, 290, false), -1);
  View->SetSelectionOptions(View->SelectionOptions() | SelectionOptionBit(iesoSelectTranspLayers));
  EXPECT_EQ(View->LayerAtPoint(X, Y, false), 1);

  // An unpickable layer is passed over only with the fall-back on.
  Top.Pickable = false;
  EXPECT_EQ(View->LayerAtPoint(X, Y, true), 1);
  View->SetUnselectableFallsBack(true);
  EXPECT_EQ(View->LayerAtPoint(X, Y, true), 0);
  EXPECT_EQ(View->LayerAtPoint(X, Y, false), 1);
  Top.Shown = false;
  EXPECT_EQ(View->LayerAtPoint(X, Y, false), 0);
}

TEST_F(ViewLayers, IsPointInLayerUsesTheDrawnRectangleOrTheRotatedCorners) {
  ShowGradient(20, 20);
  View->AddLayer();
  TIELayer& Layer = View->GetLayer(1);
  Layer.DrawnRect = TRect{10, 10, 30, 20};
  EXPECT_TRUE(View->IsPointInLayer(30, 20, 1));  // inclusive
  EXPECT_FALSE(View->IsPointInLayer(31, 15, 1));
  EXPECT_FALSE(View->IsPointInLayer(15, 15, -1));
  // A diamond: its corners decide, not the rectangle.
  Layer.RotationAngle = 45;
  Layer.Corners[0] = TPoint{20, 0};
  Layer.Corners[1] = TPoint{40, 20};
  Layer.Corners[2] = TPoint{20, 40};
  Layer.Corners[3] = TPoint{0, 20};
  EXPECT_TRUE(View->IsPointInLayer(20, 35, 1));
  EXPECT_FALSE(View->IsPointInLayer(38, 38, 1));
  Layer.Shown = false;
  EXPECT_FALSE(View->IsPointInLayer(20, 35, 1));
}

}  // namespace
