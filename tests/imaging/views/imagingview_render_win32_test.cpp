// Rendering the layers into the back buffer: a translucent layer over a
// photo, every pixel against the drawing formula written out here.
#include <gtest/gtest.h>

#include <algorithm>

#include "ieblend.h"
#include "ielayer.h"
#include "imagingio.h"
#include "testdata.h"
#include "viewfixture_win32.h"

namespace {

using LayerRender = ViewTest;

// The drawn colour moves towards the layer's by min(opacity, alpha) / 256,
// the step cut towards minus infinity; a blend operation first colours the
// layer's pixel with what is below it.
std::uint8_t Step(std::uint8_t Below, std::uint8_t Colour, std::int32_t Weight) {
  return static_cast<std::uint8_t>(Below + (((Colour - Below) * Weight) >> 8));
}

TEST_F(LayerRender, ATranslucentLayerAboveAndLeftDrawsByTheFormulaForEveryBlendOperation) {
  View->SetBounds(0, 0, 300, 220);
  View->GetIOCompanion().LoadImageFile(TestDataPath("jpeg-testimages", "testorig.jpg"));
  TIEBitmap Photo;
  Photo.Assign(View->GetDisplayedBitmap());
  ASSERT_EQ(Photo.GetWidth(), 227);
  constexpr std::int32_t W = 60, H = 40, Shift = 10;
  View->AddLayer();
  TIELayer& Layer = View->GetCurrentLayer();
  TIEBitmap& Upper = *Layer.LayerBitmap;
  Upper.AllocatePixels(W, H, ie24RGB);
  for (std::int32_t Y = 0; Y < H; ++Y) {
    for (std::int32_t X = 0; X < W; ++X) {
      Upper.SetPixelBGR(X, Y,
                        TIEColorBGR{static_cast<std::uint8_t>(X * 4), static_cast<std::uint8_t>(Y * 6),
                                    static_cast<std::uint8_t>(255 - X * 3)});
      Upper.SetAlphaAt(X, Y, static_cast<std::uint8_t>((X * 37 + Y * 11) % 256));
    }
  }
  Layer.Opacity = 128;
  Layer.LeftPos = -Shift;
  Layer.TopPos = -Shift;
  for (std::int32_t Operation = 0; Operation <= 37; ++Operation) {
    SCOPED_TRACE(Operation);
    Layer.BlendOp = static_cast<std::uint8_t>(Operation);
    View->Update();
    View->Paint();
    TIEBitmap Buffer;
    Buffer.AssignTBitmap(View->GetBackBufferTBitmap());
    std::int32_t Mismatches = 0;
    for (std::int32_t Y = 0; Y < Photo.GetHeight(); ++Y) {
      for (std::int32_t X = 0; X < Photo.GetWidth(); ++X) {
        TIEColorBGR Expected = Photo.GetPixelBGR(X, Y);
        if (X + Shift < W && Y + Shift < H) {
          const TIEColorBGR Below = Expected;
          TIEColorBGR C = Upper.GetPixelBGR(X + Shift, Y + Shift);
          if (Operation != 0) {
            TIEColorBGR Blended = Below;
            BlendPixel(C, Blended, Operation);
            C = Blended;
          }
          const std::int32_t Weight = std::min<std::int32_t>(128, Upper.GetAlphaAt(X + Shift, Y + Shift));
          Expected = TIEColorBGR{Step(Below.b, C.b, Weight), Step(Below.g, C.g, Weight), Step(Below.r, C.r, Weight)};
        }
        if (!(Buffer.GetPixelBGR(View->BitmapToClientX(X), View->BitmapToClientY(Y)) == Expected)) ++Mismatches;
      }
    }
    EXPECT_EQ(Mismatches, 0);
  }
}

}  // namespace

namespace {

// A view without bars or border whose W x H image of one grey level sits
// at the top-left, not centred, over a solid background of another grey.
struct PlainView {
  static void Set(TImagingView& View, std::int32_t W, std::int32_t H, std::uint8_t Level) {
    View.SetScrollBars(ssNone);
    View.SetBorderStyle(bsNone);
    View.SetCenter(false);
    View.SetBounds(0, 0, 120, 100);
    View.SetBackground(0x646464);  // grey 100
    View.GetDisplayedBitmap()->AllocatePixels(W, H, ie24RGB);
    View.GetDisplayedBitmap()->FillAll(Level * 0x010101);
    View.Update();
  }
};

TIEBitmap& Rendered(TImagingView& View, TIEBitmap& Buffer) {
  View.Update();
  View.Paint();
  Buffer.AssignTBitmap(View.GetBackBufferTBitmap());
  return Buffer;
}

TEST_F(LayerRender, OutsideModesTreatWhatLiesBeyondLayerZero) {
  PlainView::Set(*View, 50, 40, 20);
  TIEBitmap Buffer;
  EXPECT_EQ(Rendered(*View, Buffer).GetPixelBGR(80, 70).g, 100);

  View->SetLayersOutsideMode(3);
  Rendered(*View, Buffer);
  EXPECT_EQ(Buffer.GetPixelBGR(80, 70).g, 160);
  EXPECT_EQ(Buffer.GetPixelBGR(50, 10).g, 160);  // the column past the image is outside
  EXPECT_EQ(Buffer.GetPixelBGR(49, 39).g, 20);

  View->SetLayersOutsideMode(2);
  Rendered(*View, Buffer);
  EXPECT_EQ(Buffer.GetPixelBGR(80, 70).g, 128);  // (x + y) even
  EXPECT_EQ(Buffer.GetPixelBGR(81, 70).g, 100);
  EXPECT_EQ(Buffer.GetPixelBGR(50, 10).g, 100);  // the far column counts as inside here
  EXPECT_EQ(Buffer.GetPixelBGR(52, 10).g, 128);
}

TEST_F(LayerRender, AMaskLayerCutsTheLayerBelowAndItsAlphaIsCachedUntilUpdate) {
  PlainView::Set(*View, 60, 60, 0);
  View->AddLayer();
  TIELayer& Layer = View->GetCurrentLayer();
  Layer.LayerBitmap->FillAll(0xC8C8C8);
  View->AddLayer();
  TIELayer& Mask = View->GetCurrentLayer();
  Mask.MasksLayerBelow = true;
  Mask.Shown = false;
  Mask.LayerBitmap->AllocatePixels(30, 60, ie8g);
  Mask.LayerBitmap->FillAll(255);
  Mask.LeftPos = 10;
  TIEBitmap Buffer;
  Rendered(*View, Buffer);
  EXPECT_EQ(Buffer.GetPixelBGR(5, 20).g, 0);                   // left of the mask: hidden
  EXPECT_EQ(Buffer.GetPixelBGR(20, 20).g, Step(0, 200, 255));  // under the mask: shown
  EXPECT_EQ(Buffer.GetPixelBGR(45, 20).g, 0);                  // right of it: hidden
  ASSERT_NE(Layer.CachedAlpha, nullptr);
  EXPECT_EQ(Layer.CachedAlpha->GetPixel8(20, 20), 255);
  EXPECT_EQ(Layer.CachedAlpha->GetPixel8(5, 20), 0);
  EXPECT_FALSE(Layer.LayerBitmap->HasAlpha());  // its own alpha (none) is back
}

TEST_F(LayerRender, TheCurrentLayerShadesTheRestAndShowsItsBoxWhenLayersMove) {
  PlainView::Set(*View, 60, 60, 0);
  View->AddLayer();
  TIELayer& Layer = View->GetCurrentLayer();
  Layer.LayerBitmap->AllocatePixels(20, 20, ie24RGB);
  Layer.LayerBitmap->FillAll(0xFFFFFF);
  Layer.LeftPos = 10;
  Layer.TopPos = 10;
  Layer.ShadeOutside = true;
  TIEBitmap Buffer;
  Rendered(*View, Buffer);
  EXPECT_EQ(Buffer.GetPixelBGR(2, 2).g, 97);
  EXPECT_EQ(Buffer.GetPixelBGR(3, 2).g, 0);
  EXPECT_EQ(Buffer.GetPixelBGR(15, 15).g, 255);
  EXPECT_EQ(Buffer.GetPixelBGR(10, 10).g, 255);  // the box is off without layer moving

  View->SetMouseInteract(1u << miMoveLayers);
  Rendered(*View, Buffer);
  std::int32_t Inverted = 0;
  for (std::int32_t X = 10; X < 30; ++X) Inverted += Buffer.GetPixelBGR(X, 10).g == 0 ? 1 : 0;
  EXPECT_GT(Inverted, 3);  // dotted: every other pixel inverted
  EXPECT_LT(Inverted, 17);
}

}  // namespace

namespace {

TEST_F(LayerRender, FlatteningGrowsLayerZeroToHoldALayerAboveAndLeft) {
  View->SetBounds(0, 0, 200, 150);
  ShowGradient(80, 60);
  View->SetBackground(0x0000FF);
  View->SetZoomPercent(250);  // rendering at 100 % whatever the view shows
  View->AddLayer();
  TIELayer& Layer = View->GetCurrentLayer();
  Layer.LayerBitmap->AllocatePixels(30, 20, ie24RGB);
  Layer.LayerBitmap->FillAll(0x00FF00);
  Layer.LeftPos = -10;
  Layer.TopPos = -5;
  View->FlattenLayers();
  ASSERT_EQ(View->GetLayerCount(), 1);
  TIEBitmap& Flat = *View->GetDisplayedBitmap();
  ASSERT_EQ(Flat.GetWidth(), 90);
  ASSERT_EQ(Flat.GetHeight(), 65);
  EXPECT_EQ(Flat.GetPixelBGR(0, 0), (TIEColorBGR{0, 255, 0}));
  EXPECT_EQ(Flat.GetPixelBGR(29, 19), (TIEColorBGR{0, 255, 0}));
  EXPECT_EQ(Flat.GetPixelBGR(30, 20), (TIEColorBGR{20, 15, 35}));  // the gradient's (20, 15)
  EXPECT_EQ(Flat.GetPixelBGR(89, 64), (TIEColorBGR{79, 59, 138}));
  EXPECT_EQ(Flat.GetPixelBGR(85, 2), (TIEColorBGR{0, 0, 255}));  // outside both: the background
  EXPECT_EQ(View->Zoom(), 250);
}

}  // namespace

namespace {

TEST_F(LayerRender, ATurnedLayerIsDrawnUprightAtItsTurnedCorners) {
  PlainView::Set(*View, 100, 100, 0);
  View->SetBounds(0, 0, 200, 200);
  View->AddLayer();
  TIELayer& Layer = View->GetCurrentLayer();
  Layer.LayerBitmap->AllocatePixels(100, 50, ie24RGB);
  Layer.LayerBitmap->FillAll(0xFFFFFF);
  Layer.LeftPos = 60;
  Layer.TopPos = 70;
  Layer.SetRotate(90);
  TIEBitmap Buffer;
  Rendered(*View, Buffer);
  // Turned about (50, 25): x 25..75 and y -25..75 around the old place.
  EXPECT_EQ(Layer.DrawnRect.Left, 85);
  EXPECT_EQ(Layer.DrawnRect.Top, 45);
  EXPECT_EQ(Layer.DrawnRect.Right, 135);
  EXPECT_EQ(Layer.DrawnRect.Bottom, 145);
  std::int32_t MinX = 1000, MinY = 1000, MaxX = -1000, MaxY = -1000;
  for (const TPoint& P : Layer.Corners) {
    MinX = std::min(MinX, P.X);
    MinY = std::min(MinY, P.Y);
    MaxX = std::max(MaxX, P.X);
    MaxY = std::max(MaxY, P.Y);
  }
  EXPECT_EQ((TRect{MinX, MinY, MaxX, MaxY}), (TRect{85, 45, 135, 145}));
  EXPECT_EQ(Buffer.GetPixelBGR(90, 140).g, 255);  // inside the turned layer
  EXPECT_EQ(Buffer.GetPixelBGR(80, 90).g, 0);     // left of it: layer 0
  // The layer's own settings are back after the drawing.
  EXPECT_EQ(Layer.LeftPos, 60);
  EXPECT_EQ(Layer.WidthOverride, 0);
  EXPECT_EQ(Layer.LayerBitmap->GetWidth(), 100);
  EXPECT_TRUE(View->IsPointInLayer(90, 140, 1));
  EXPECT_FALSE(View->IsPointInLayer(140, 80, 1));
}

}  // namespace

namespace {

TEST_F(LayerRender, ALayerClippedToTheBackgroundIsDrawnOnlyOverLayerZero) {
  PlainView::Set(*View, 50, 40, 0);
  View->AddLayer();
  TIELayer& Layer = View->GetCurrentLayer();
  Layer.LayerBitmap->AllocatePixels(80, 60, ie24RGB);
  for (std::int32_t Y = 0; Y < 60; ++Y) {
    for (std::int32_t X = 0; X < 80; ++X) {
      Layer.LayerBitmap->SetPixelBGR(X, Y,
                                     TIEColorBGR{static_cast<std::uint8_t>(X), static_cast<std::uint8_t>(Y), 255});
    }
  }
  Layer.LeftPos = -10;
  Layer.TopPos = -5;
  Layer.ClipToBackground = true;
  TIEBitmap Buffer;
  Rendered(*View, Buffer);
  // Over layer 0 each pixel is the layer's own, from its column 10 and row 5 on.
  EXPECT_EQ(Buffer.GetPixelBGR(0, 0), (TIEColorBGR{10, 5, 255}));
  EXPECT_EQ(Buffer.GetPixelBGR(49, 39), (TIEColorBGR{59, 44, 255}));
  // Past layer 0 the background shows.
  EXPECT_EQ(Buffer.GetPixelBGR(55, 20), (TIEColorBGR{100, 100, 100}));
  EXPECT_EQ(Buffer.GetPixelBGR(20, 45), (TIEColorBGR{100, 100, 100}));
  EXPECT_EQ(Layer.DrawnRect, (TRect{-10, -5, 70, 55}));
  EXPECT_EQ(Layer.DestRect, (TRect{0, 0, 50, 40}));

  Layer.ClipToBackground = false;
  Rendered(*View, Buffer);
  EXPECT_EQ(Buffer.GetPixelBGR(55, 20), (TIEColorBGR{65, 25, 255}));
}

}  // namespace

namespace {

TEST_F(LayerRender, ResizingShowsTheCurrentLayersGripsWhereGetLayerGripAtFindsThem) {
  PlainView::Set(*View, 100, 90, 0);
  View->AddLayer();
  TIELayer& Layer = View->GetCurrentLayer();
  Layer.LayerBitmap->AllocatePixels(40, 30, ie24RGB);
  Layer.LayerBitmap->FillAll(0x808080);
  Layer.LeftPos = 20;
  Layer.TopPos = 30;
  View->SetMouseInteract(1u << miResizeLayers);
  TIEBitmap Buffer;
  Rendered(*View, Buffer);
  TRect Rects[9];
  View->GetLayerGripRects(Layer, Rects);
  EXPECT_EQ(Rects[0], (TRect{15, 25, 25, 35}));
  EXPECT_EQ(Rects[2], (TRect{55, 55, 65, 65}));
  EXPECT_EQ(Rects[5], (TRect{55, 40, 65, 50}));  // right side, halfway down
  EXPECT_EQ(Rects[8], (TRect{35, 40, 45, 50}));  // the pivot at the layer's centre
  EXPECT_EQ(View->GetLayerGripAt(60, 60), ieBottomRight);
  EXPECT_EQ(View->GetLayerGripAt(40, 31), ieTopSide);
  EXPECT_EQ(View->GetLayerGripAt(40, 45), ieRotationCenter);
  EXPECT_EQ(View->GetLayerGripAt(30, 45), ieNone);
  // The grip's inside takes the brush colour 0xBAFFFF.
  EXPECT_EQ(Buffer.GetPixelBGR(60, 60), (TIEColorBGR{0xBA, 0xFF, 0xFF}));
  EXPECT_EQ(Buffer.GetPixelBGR(40, 45).g, 0x80);  // no rotation handle while resizing

  Layer.EditLocked = true;  // a locked layer shows no grips
  Rendered(*View, Buffer);
  EXPECT_EQ(Buffer.GetPixelBGR(60, 60).g, 0);

  std::int32_t Calls = 0;
  Layer.EditLocked = false;
  View->OnDrawLayerGrip = [&](TObject*, TIEBitmap&, TIELayer&, std::int32_t Grip, const TRect& Rect) {
    EXPECT_EQ(Rect, Rects[Grip]);
    ++Calls;
  };
  Rendered(*View, Buffer);
  EXPECT_EQ(Calls, 9);
  EXPECT_EQ(Buffer.GetPixelBGR(60, 60).g, 0);
}

}  // namespace
