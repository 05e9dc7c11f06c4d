// What rendering adds over the plain layers: magnifier layers against the
// enlargement worked out here, the pixel grid, and the background that an
// opaque image covering the view leaves unpainted.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>

#include "ielayer.h"
#include "imagingio.h"
#include "testdata.h"
#include "viewfixture_win32.h"

namespace {

class RenderExtras : public ViewTest {
 protected:
  TIEBitmap& Rendered(TIEBitmap& Buffer) {
    View->Update();
    View->Paint();
    Buffer.AssignTBitmap(View->GetBackBufferTBitmap());
    return Buffer;
  }

  // A W x H magnifier at (Left, Top) of the image, made the current layer.
  TIELayer& AddLens(std::int32_t Left, std::int32_t Top, std::int32_t W, std::int32_t H) {
    View->AddLayer();
    TIELayer& Lens = View->GetCurrentLayer();
    Lens.LayerBitmap->AllocatePixels(W, H, ie24RGB);
    Lens.LayerBitmap->FillAll(0x00FF00);
    Lens.LeftPos = Left;
    Lens.TopPos = Top;
    Lens.LensOn = true;
    Lens.LensRate = 2.0;
    return Lens;
  }
};

// How far a lens pixel lies from the centre of its W x H box, 1 on the
// inscribed ellipse.
long double EllipseDistance(std::int32_t X, std::int32_t Y, std::int32_t W, std::int32_t H) {
  const long double DX = (X + 0.5L - W / 2.0L) / (W / 2.0L), DY = (Y + 0.5L - H / 2.0L) / (H / 2.0L);
  return std::sqrt(DX * DX + DY * DY);
}

// A layer pixel of alpha 255 drawn over Below: each channel moves by 255/256
// of the difference, cut towards minus infinity.
TIEColorBGR Mixed(TIEColorBGR Below, TIEColorBGR Colour) {
  const auto Step = [](std::uint8_t B, std::uint8_t C) {
    return static_cast<std::uint8_t>(B + (((C - B) * 255) >> 8));
  };
  return TIEColorBGR{Step(Below.b, Colour.b), Step(Below.g, Colour.g), Step(Below.r, Colour.r)};
}

TEST_F(RenderExtras, AnEllipticLensShowsWhatIsBelowItsCentreTwiceAsLargeAndTheRestThrough) {
  SetClientSize(300, 220);
  ShowGradient(200, 150);
  constexpr std::int32_t W = 60, H = 40, Left = 50, Top = 40;
  TIELayer& Lens = AddLens(Left, Top, W, H);
  Lens.LensSource = 1;
  Lens.LensShape = 1;
  TIEBitmap Below, Shown;
  Lens.Shown = false;
  Rendered(Below);
  Lens.Shown = true;
  Rendered(Shown);
  // The source rectangle: half the lens's size, centred on the lens's centre.
  const std::int32_t CentreX = View->BitmapToClientX(Left) + W / 2, CentreY = View->BitmapToClientY(Top) + H / 2;
  const std::int32_t SourceLeft = CentreX - W / 4, SourceTop = CentreY - H / 4;
  std::int32_t Inside = 0, Outside = 0;
  for (std::int32_t Y = 0; Y < H; ++Y) {
    for (std::int32_t X = 0; X < W; ++X) {
      const std::int32_t CX = View->BitmapToClientX(Left) + X, CY = View->BitmapToClientY(Top) + Y;
      const TIEColorBGR Got = Shown.GetPixelBGR(CX, CY);
      const TIEColorBGR Enlarged = Below.GetPixelBGR(SourceLeft + X / 2, SourceTop + Y / 2);
      const TIEColorBGR Through = Below.GetPixelBGR(CX, CY);
      const long double D = EllipseDistance(X, Y, W, H);
      if (D <= 0.95L) {
        ++Inside;
        ASSERT_EQ(Got, Mixed(Through, Enlarged)) << X << "," << Y;
      } else if (D >= 1.05L) {
        ++Outside;
        ASSERT_EQ(Got, Through) << X << "," << Y;
      } else {
        ASSERT_TRUE(Got == Mixed(Through, Enlarged) || Got == Through) << X << "," << Y;
      }
    }
  }
  EXPECT_GT(Inside, 1500);
  EXPECT_GT(Outside, 300);
  // Around the lens nothing changed.
  EXPECT_EQ(Shown.GetPixelBGR(View->BitmapToClientX(Left) - 1, CentreY),
            Below.GetPixelBGR(View->BitmapToClientX(Left) - 1, CentreY));
}

TEST_F(RenderExtras, ALensOnLayerZeroShowsItsPixelsThroughALayerBetween) {
  SetClientSize(300, 220);
  ShowGradient(200, 150);
  TIEBitmap Photo;
  Photo.Assign(View->GetDisplayedBitmap());
  View->AddLayer();
  TIELayer& Cover = View->GetCurrentLayer();
  Cover.LayerBitmap->AllocatePixels(200, 150, ie24RGB);
  Cover.LayerBitmap->FillAll(0x0000FF);
  constexpr std::int32_t W = 60, H = 40, Left = 50, Top = 40;
  TIELayer& Lens = AddLens(Left, Top, W, H);
  Lens.LensSource = 0;
  Lens.LensShape = 0;
  TIEBitmap Shown;
  Rendered(Shown);
  // At 100 % the lens takes layer 0's pixels from (65, 50), each twice.
  for (std::int32_t Y = 0; Y < H; ++Y) {
    for (std::int32_t X = 0; X < W; ++X) {
      ASSERT_EQ(Shown.GetPixelBGR(View->BitmapToClientX(Left + X), View->BitmapToClientY(Top + Y)),
                Photo.GetPixelBGR(Left + W / 4 + X / 2, Top + H / 4 + Y / 2))
          << X << "," << Y;
    }
  }
  EXPECT_EQ(Shown.GetPixelBGR(View->BitmapToClientX(Left - 1), View->BitmapToClientY(Top)), (TIEColorBGR{0, 0, 255}));
}

TEST_F(RenderExtras, ThePixelGridInvertsLinesOnPixelBoundariesFrom400Percent) {
  SetClientSize(300, 220);
  ShowGradient(20, 15);
  for (const double Zoom : {400.0, 399.0}) {
    SCOPED_TRACE(Zoom);
    View->SetZoomPercent(Zoom);
    TIEBitmap Plain, Grid;
    View->SetShowPixelGrid(false);
    Rendered(Plain);
    View->SetShowPixelGrid(true);
    Rendered(Grid);
    if (Zoom < 400) {
      for (std::int32_t Y = 0; Y < Grid.GetHeight(); ++Y)
        for (std::int32_t X = 0; X < Grid.GetWidth(); ++X) ASSERT_EQ(Grid.GetPixelBGR(X, Y), Plain.GetPixelBGR(X, Y));
      continue;
    }
    const TRect D = View->GetLayer(0).DestRect;
    // Every pixel boundary of the bitmap is a line, and only those.
    std::set<std::int32_t> Columns, Rows;
    for (std::int32_t G = 0; G <= 20; ++G) Columns.insert(View->BitmapToClientX(0) + 4 * G);
    for (std::int32_t G = 0; G <= 15; ++G) Rows.insert(View->BitmapToClientY(0) + 4 * G);
    EXPECT_EQ(View->BitmapToClientX(1) - View->BitmapToClientX(0), 4);
    for (std::int32_t Y = 0; Y < Grid.GetHeight(); ++Y) {
      for (std::int32_t X = 0; X < Grid.GetWidth(); ++X) {
        const bool OnColumn = Columns.count(X) != 0 && Y >= D.Top && Y < D.Top + D.Bottom;
        const bool OnRow = Rows.count(Y) != 0 && X >= D.Left && X < D.Left + D.Right;
        const TIEColorBGR P = Plain.GetPixelBGR(X, Y);
        const TIEColorBGR Expected =
            OnColumn != OnRow ? TIEColorBGR{static_cast<std::uint8_t>(255 - P.b), static_cast<std::uint8_t>(255 - P.g),
                                            static_cast<std::uint8_t>(255 - P.r)}
                              : P;
        ASSERT_EQ(Grid.GetPixelBGR(X, Y), Expected) << X << "," << Y;
      }
    }
  }
}

TEST_F(RenderExtras, AnOpaquePhotoCoveringTheViewSkipsTheBackgroundWithTheSamePixels) {
  SetClientSize(150, 100);
  View->GetIOCompanion().LoadImageFile(TestDataPath("jpeg-testimages", "testorig.jpg"));
  View->SetBackground(0x0000FF);
  TIEBitmap Photo;
  Photo.Assign(View->GetDisplayedBitmap());
  std::int32_t BackgroundsPainted = 0;
  View->OnDrawBackground = [&](TObject*, TCanvas&, const TRect&, bool&) { ++BackgroundsPainted; };
  // Every render starts from a magenta buffer: a pixel left unpainted shows.
  const auto RenderOverMagenta = [&](TIEBitmap& Buffer) {
    View->Paint();
    TCanvas& C = View->GetBackBufferTBitmap()->Canvas();
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(0xFF00FF);
    C.FillRect(TRect{0, 0, View->GetViewWidth(), View->GetViewHeight()});
    BackgroundsPainted = 0;
    Rendered(Buffer);
  };
  // The skipped background: each pixel is exactly the photo's pixel shown there.
  const auto ExpectPhotoEverywhere = [&](TIEBitmap& Buffer) {
    for (std::int32_t Y = 0; Y < Buffer.GetHeight(); ++Y)
      for (std::int32_t X = 0; X < Buffer.GetWidth(); ++X)
        ASSERT_EQ(Buffer.GetPixelBGR(X, Y), Photo.GetPixelBGR(View->ClientToBitmapX(X), View->ClientToBitmapY(Y)))
            << X << "," << Y;
  };
  TIEBitmap Skipped, Buffer;
  RenderOverMagenta(Skipped);
  EXPECT_EQ(BackgroundsPainted, 0);
  ExpectPhotoEverywhere(Skipped);
  // An alpha channel of 255 everywhere: known as such, or ignored, it skips
  // the background too; not known as such, the background is painted and
  // the photo mixed over it at 255/256, within 1 of the skipped render.
  TIEBitmap& Shown = *View->GetDisplayedBitmap();
  struct Case {
    const char* Name;
    bool KnownOpaque;
    bool EnableAlpha;
    std::int32_t Painted;
  };
  for (const Case& C : {Case{"known opaque", true, true, 0}, Case{"alpha disabled", false, false, 0},
                        Case{"not known opaque", false, true, 1}}) {
    SCOPED_TRACE(C.Name);
    Shown.GetAlphaBitmap()->FillAll(255);
    Shown.GetAlphaBitmap()->Solid = C.KnownOpaque;
    View->SetEnableAlphaChannel(C.EnableAlpha);
    RenderOverMagenta(Buffer);
    EXPECT_EQ(BackgroundsPainted, C.Painted);
    if (C.Painted == 0) {
      ExpectPhotoEverywhere(Buffer);
      continue;
    }
    for (std::int32_t Y = 0; Y < Buffer.GetHeight(); ++Y) {
      for (std::int32_t X = 0; X < Buffer.GetWidth(); ++X) {
        const TIEColorBGR A = Buffer.GetPixelBGR(X, Y), B = Skipped.GetPixelBGR(X, Y);
        ASSERT_LE(std::abs(A.b - B.b) + std::abs(A.g - B.g) + std::abs(A.r - B.r), 3) << X << "," << Y;
      }
    }
  }
  // Scrolled to its far corner the photo still covers the view; zoomed out it does not.
  View->SetEnableAlphaChannel(true);
  Shown.DropAlpha(false, 0);
  View->SetScrollOrigin(1000, 1000);
  ASSERT_GT(View->OriginX(), 0);
  RenderOverMagenta(Buffer);
  EXPECT_EQ(BackgroundsPainted, 0);
  ExpectPhotoEverywhere(Buffer);
  View->SetZoomPercent(25);
  RenderOverMagenta(Buffer);
  EXPECT_EQ(BackgroundsPainted, 1);
  EXPECT_EQ(Buffer.GetPixelBGR(View->GetViewWidth() - 1, View->GetViewHeight() - 1), (TIEColorBGR{0, 0, 255}));
}

}  // namespace
