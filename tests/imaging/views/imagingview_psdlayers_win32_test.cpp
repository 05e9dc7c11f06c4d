// PSD documents through a view's I/O companion: a document's layers become
// the view's layers (replacing or joining them), and the view's layers are
// saved as the document's layers with their merged picture.
#include <gtest/gtest.h>

#include "formatregistry.h"
#include "ielayer.h"
#include "imagingio.h"
#include "ioparams.h"
#include "memorystream.h"
#include "viewfixture_win32.h"

// Saves a two-layer view as a PSD in memory and loads it into a second view on the same form.
// BuildTwoLayers gives the layers settings that differ from each other, SaveTo writes the stream
// and rewinds it, and each test then loads it with its own parameters. PsdLoadLayers chooses
// between separate layers and the merged picture, so it has to be set before the load.
class ViewPsdLayers : public ViewTest {
 protected:
  // The view: a 40 × 30 gradient, and a hidden 12 × 9 layer at (5, -3) named "stamp".
  void BuildTwoLayers() {
    ShowGradient(40, 30);
    View->AddLayer();
    TIELayer& Stamp = View->GetLayer(1);
    Stamp.LayerBitmap->AllocatePixels(12, 9, ie24RGB);
    Stamp.LayerBitmap->FillAll(0);
    // The marked pixel is in the last column and row, so a cropped or shifted layer would lose it,
    // and its three different values reveal swapped channels.
    Stamp.LayerBitmap->SetPixelBGR(11, 8, {1, 2, 3});
    Stamp.LayerBitmap->SetAlphaAt(11, 8, 77);
    Stamp.LeftPos = 5;
    Stamp.TopPos = -3;
    Stamp.Opacity = 128;
    Stamp.Shown = false;
    Stamp.LayerName = L"stamp";
  }

  void SaveTo(TMemoryStream& Stream) {
    View->GetIOCompanion().SavePsdStream(Stream);
    ASSERT_FALSE(View->GetIOCompanion().Aborting());
    Stream.SetPosition(0);
  }
};

TEST_F(ViewPsdLayers, LayersGoOutAndComeBackWithTheirSettings) {
  BuildTwoLayers();
  TMemoryStream Stream;
  SaveTo(Stream);

  TImagingView* Other = new TImagingView(Form);
  Other->SetParent(Form);
  TImagingIO& IO = Other->GetIOCompanion();
  IO.Params().PsdLoadLayers = true;
  IO.LoadPsdStream(Stream);
  ASSERT_FALSE(IO.Aborting());
  EXPECT_EQ(IO.Params().FileType, ioPSD);
  ASSERT_EQ(Other->GetLayerCount(), 2);
  TIELayer& Base = Other->GetLayer(0);
  EXPECT_EQ(Base.LayerBitmap->GetWidth(), 40);
  EXPECT_EQ(Base.LayerBitmap->GetPixelBGR(7, 5).b, 7);
  TIELayer& Stamp = Other->GetLayer(1);
  EXPECT_EQ(Stamp.LeftPos, 5);
  EXPECT_EQ(Stamp.TopPos, -3);
  EXPECT_EQ(Stamp.Opacity, 128);
  EXPECT_FALSE(Stamp.Shown);
  EXPECT_EQ(Stamp.LayerName, L"stamp");
  EXPECT_EQ(Stamp.LayerBitmap->GetPixelBGR(11, 8).r, 3);
  EXPECT_EQ(Stamp.LayerBitmap->GetAlphaAt(11, 8), 77);

  // Without replacing, the document's layers join the view's.
  IO.Params().PsdReplaceLayers = false;
  // The first load has already read the stream, so it is rewound before the second.
  Stream.SetPosition(0);
  IO.LoadPsdStream(Stream);
  // The two layers from the first load stay and two more join them.
  EXPECT_EQ(Other->GetLayerCount(), 4);
}

TEST_F(ViewPsdLayers, AFirstLayerAwayFromTheOriginGetsATransparentBackground) {
  BuildTwoLayers();
  // With the lowest layer starting at column 2, loading puts a background beneath it: two saved
  // layers come back as three, and the gradient moves to index 1.
  View->GetLayer(0).LeftPos = 2;
  TMemoryStream Stream;
  SaveTo(Stream);
  TImagingView* Other = new TImagingView(Form);
  Other->SetParent(Form);
  TImagingIO& IO = Other->GetIOCompanion();
  IO.Params().PsdLoadLayers = true;
  IO.LoadPsdStream(Stream);
  ASSERT_FALSE(IO.Aborting());
  ASSERT_EQ(Other->GetLayerCount(), 3);
  TIELayer& Background = Other->GetLayer(0);
  EXPECT_TRUE(Background.EditLocked);
  ASSERT_TRUE(Background.LayerBitmap->HasAlpha());
  EXPECT_EQ(Background.LayerBitmap->GetAlphaAt(0, 0), 0);
  EXPECT_EQ(Other->GetLayer(1).LeftPos, 2);
}

TEST_F(ViewPsdLayers, WithoutLayerLoadingTheMergedPictureLoads) {
  BuildTwoLayers();
  TMemoryStream Stream;
  SaveTo(Stream);
  TImagingView* Other = new TImagingView(Form);
  Other->SetParent(Form);
  TImagingIO& IO = Other->GetIOCompanion();
  // PsdLoadLayers is left as the new view has it, and the document arrives as one layer, 40 wide
  // like the gradient.
  IO.LoadPsdStream(Stream);
  ASSERT_FALSE(IO.Aborting());
  EXPECT_EQ(Other->GetLayerCount(), 1);
  EXPECT_EQ(Other->GetLayer(0).LayerBitmap->GetWidth(), 40);
}
