// Merging layers at full resolution: every pixel against the compositing
// formula written out here, and the stamping scenario of the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "graphics.h"
#include "ieblend.h"
#include "iecolorconvert.h"
#include "ielayer.h"
#include "imagingio.h"
#include "imagingproc.h"
#include "testdata.h"
#include "viewfixture_win32.h"

namespace {

using LayerMerge = ViewTest;

std::uint8_t ToByte(long double V) { return static_cast<std::uint8_t>(std::clamp(std::nearbyint(V), 0.0L, 255.0L)); }

// Upper over lower at one pixel, both in: straight alpha compositing with
// the blend operation colouring the upper pixel.
void Composite(TIEColorBGR Lower, std::int32_t LowerAlpha, TIEColorBGR Upper, std::int32_t UpperAlpha,
               std::int32_t Operation, TIEColorBGR& Colour, std::uint8_t& Alpha) {
  const long double AL = LowerAlpha / 255.0L, AU = UpperAlpha / 255.0L;
  const long double Under = (1 - AU) * AL, Out = AU + Under;
  TIEColorBGR C = Lower;
  BlendPixel(Upper, C, Operation);
  Colour = Out == 0
               ? C
               : TIEColorBGR{ToByte((C.b * AU + Lower.b * Under) / Out), ToByte((C.g * AU + Lower.g * Under) / Out),
                             ToByte((C.r * AU + Lower.r * Under) / Out)};
  Alpha = ToByte(Out * 255);
}

// Above and left of the photo the result grows into a new bitmap; inside it
// the result is written over the photo's own bitmap, whose rows (and alpha)
// must each be read before they are overwritten.
TEST_F(LayerMerge, ATranslucentLayerMergesByTheFormulaForEveryBlendOperation) {
  View->GetIOCompanion().LoadImageFile(TestDataPath("jpeg-testimages", "testorig.jpg"));
  ASSERT_EQ(View->GetDisplayedBitmap()->GetWidth(), 227);
  TIEBitmap Photo;
  Photo.Assign(View->GetDisplayedBitmap());
  constexpr std::int32_t W = 60, H = 40;
  TIEBitmap Upper(W, H, ie24RGB);
  for (std::int32_t Y = 0; Y < H; ++Y) {
    for (std::int32_t X = 0; X < W; ++X) {
      Upper.SetPixelBGR(X, Y,
                        TIEColorBGR{static_cast<std::uint8_t>(X * 4), static_cast<std::uint8_t>(Y * 6),
                                    static_cast<std::uint8_t>(255 - X * 3)});
      Upper.SetAlphaAt(X, Y, static_cast<std::uint8_t>((X * 37 + Y * 11) % 256));
    }
  }
  struct TPlacement {
    std::int32_t Position;
    bool TranslucentPhoto;
  };
  for (const TPlacement Placement : {TPlacement{-10, false}, TPlacement{10, false}, TPlacement{10, true}}) {
    const std::int32_t Grow = std::max(0, -Placement.Position);
    TIEBitmap Lower;
    Lower.Assign(&Photo);
    if (Placement.TranslucentPhoto) {
      for (std::int32_t Y = 0; Y < Lower.GetHeight(); ++Y) {
        for (std::int32_t X = 0; X < Lower.GetWidth(); ++X) {
          Lower.SetAlphaAt(X, Y, static_cast<std::uint8_t>(255 - (X + 2 * Y) % 200));
        }
      }
      Lower.GetAlphaBitmap()->Solid = false;
    }
    for (std::int32_t Operation = 0; Operation <= 37; ++Operation) {
      SCOPED_TRACE(testing::Message() << "at " << Placement.Position << ", translucent photo "
                                      << Placement.TranslucentPhoto << ", operation " << Operation);
      View->SelectLayer(0);
      View->GetDisplayedBitmap()->Assign(&Lower);
      TIEBitmap* PhotoBitmap = View->GetLayer(0).LayerBitmap;
      View->AddLayer();
      TIELayer& Layer = View->GetCurrentLayer();
      Layer.LayerBitmap->Assign(&Upper);
      ASSERT_TRUE(Layer.LayerBitmap->HasAlpha());
      Layer.Opacity = 128;
      Layer.LeftPos = Placement.Position;
      Layer.TopPos = Placement.Position;
      Layer.BlendOp = static_cast<std::uint8_t>(Operation);
      View->MergeLayers(0, 1, true);

      ASSERT_EQ(View->GetLayerCount(), 1);
      TIELayer& Merged = View->GetLayer(0);
      EXPECT_EQ(Merged.LeftPos, 0);
      EXPECT_TRUE(Merged.EditLocked);
      EXPECT_FALSE(Merged.ShowBox);
      TIEBitmap& Result = *Merged.LayerBitmap;
      EXPECT_EQ(&Result == PhotoBitmap, Grow == 0);
      ASSERT_EQ(Result.GetWidth(), Photo.GetWidth() + Grow);
      ASSERT_EQ(Result.GetHeight(), Photo.GetHeight() + Grow);
      // Transparent corners outside both layers, or the photo's own alpha.
      ASSERT_EQ(Result.HasAlpha(), Grow > 0 || Placement.TranslucentPhoto);
      const TColor Back = ColorToRGB(View->Background());
      std::int32_t Mismatches = 0;
      for (std::int32_t Y = 0; Y < Result.GetHeight(); ++Y) {
        for (std::int32_t X = 0; X < Result.GetWidth(); ++X) {
          const std::int32_t UX = X - std::max(0, Placement.Position), UY = Y - std::max(0, Placement.Position);
          const bool LowerIn = X >= Grow && Y >= Grow, UpperIn = UX >= 0 && UY >= 0 && UX < W && UY < H;
          TIEColorBGR Colour{static_cast<std::uint8_t>(Back >> 16), static_cast<std::uint8_t>(Back >> 8),
                             static_cast<std::uint8_t>(Back)};
          std::uint8_t Alpha = 0;
          const std::int32_t LowerAlpha = LowerIn && Lower.HasAlpha() ? Lower.GetAlphaAt(X - Grow, Y - Grow) : 255;
          const std::int32_t UpperAlpha = UpperIn ? std::min<std::int32_t>(Upper.GetAlphaAt(UX, UY), 128) : 0;
          if (LowerIn && UpperIn) {
            Composite(Lower.GetPixelBGR(X - Grow, Y - Grow), LowerAlpha, Upper.GetPixelBGR(UX, UY), UpperAlpha,
                      Operation, Colour, Alpha);
          } else if (LowerIn) {
            Colour = Lower.GetPixelBGR(X - Grow, Y - Grow);
            Alpha = static_cast<std::uint8_t>(LowerAlpha);
          } else if (UpperIn) {
            Colour = Upper.GetPixelBGR(UX, UY);
            Alpha = static_cast<std::uint8_t>(UpperAlpha);
          }
          const std::uint8_t ResultAlpha = Result.HasAlpha() ? Result.GetAlphaAt(X, Y) : 255;
          if (!(Result.GetPixelBGR(X, Y) == Colour) || ResultAlpha != Alpha) ++Mismatches;
        }
      }
      EXPECT_EQ(Mismatches, 0);
    }
  }
}

TEST_F(LayerMerge, StampedTextMergesIntoTheCameraPhotoWithoutAlpha) {
  View->GetIOCompanion().LoadImageFile(TestDataPath("exiftool-images", "Canon.jpg"));
  TIEBitmap Photo;
  Photo.Assign(View->GetDisplayedBitmap());
  ASSERT_GE(Photo.GetWidth(), 8);
  View->AddLayer();
  View->GetProcCompanion().Fill(TIEColorBGR{255, 255, 255});
  TCanvas& Canvas = View->GetVclBitmap()->Canvas();
  Canvas.Brush().SetStyle(bsClear);
  Canvas.Font().SetName(L"Arial");
  Canvas.Font().SetHeight(Photo.GetHeight());
  Canvas.Font().SetColor(0x0000FF);
  Canvas.TextOut(0, 0, L"WMW");
  GdiFlush();
  TIEBitmap Stamp;
  Stamp.Assign(View->GetDisplayedBitmap());
  View->GetProcCompanion().SetTransparentColors(TIEColorBGR{255, 255, 255}, TIEColorBGR{255, 255, 255}, 0);
  View->MergeLayers(0, 1, true);

  ASSERT_EQ(View->GetLayerCount(), 1);
  TIEBitmap& Result = *View->GetDisplayedBitmap();
  EXPECT_FALSE(Result.HasAlpha());
  ASSERT_EQ(Result.GetWidth(), Photo.GetWidth());
  ASSERT_EQ(Result.GetHeight(), Photo.GetHeight());
  // The camera samples are 8 x 8 thumbnails: the text's edges are smoothed,
  // so each text pixel carries the colour drawn there, whatever its shade.
  const TIEColorBGR White{255, 255, 255};
  std::int32_t Kept = 0, Text = 0, Wrong = 0;
  for (std::int32_t Y = 0; Y < Result.GetHeight(); ++Y) {
    for (std::int32_t X = 0; X < Result.GetWidth(); ++X) {
      const TIEColorBGR Stamped = Stamp.GetPixelBGR(X, Y);
      const TIEColorBGR Expected = Stamped == White ? Photo.GetPixelBGR(X, Y) : Stamped;
      if (!(Result.GetPixelBGR(X, Y) == Expected)) ++Wrong;
      if (Stamped == White) ++Kept;
      // Red text smoothed over white: red stays full, the others drop.
      if (Stamped.r == 255 && Stamped.g == Stamped.b && Stamped.b < 255 && !(Stamped == Photo.GetPixelBGR(X, Y))) {
        ++Text;
      }
    }
  }
  EXPECT_EQ(Wrong, 0);
  EXPECT_GT(Kept, 0);
  EXPECT_GT(Text, 0);
}

// Text drawn on a layer around it and keyed over an opaque photo gives the
// photo of text drawn on a whole layer, byte for byte: with an italic whose
// slant reaches past the text's box, and where the text crosses the photo's
// edges. The layer around the text reaches its height past the text's box
// on every side, within the photo.
TEST_F(LayerMerge, KeyedTextFromALayerAroundItMergesAsFromAWholeLayer) {
  View->GetIOCompanion().LoadImageFile(TestDataPath("jpeg-testimages", "testorig.jpg"));
  TIEBitmap Photo;
  Photo.Assign(View->GetDisplayedBitmap());
  const std::int32_t W = Photo.GetWidth(), H = Photo.GetHeight();
  const std::wstring Text = L"ffj Wj|\u00C5 fy";
  const auto SetFont = [](TCanvas& Canvas) {
    Canvas.Font().SetName(L"Times New Roman");
    Canvas.Font().SetHeight(-40);
    Canvas.Font().SetStyle(FontStyleBit(fsItalic) | FontStyleBit(fsBold));
    Canvas.Font().SetColor(0xFF0000);
  };
  TBitmap Measure;
  SetFont(Measure.Canvas());
  const TSize Extent = Measure.Canvas().TextExtent(Text);
  // Stamps the photo at X, Y on a whole layer or on one around the text.
  const auto Stamped = [&](std::int32_t X, std::int32_t Y, bool Whole) {
    View->SelectLayer(0);
    View->GetDisplayedBitmap()->Assign(&Photo);
    std::int32_t Left = 0, Top = 0;
    if (Whole) {
      View->AddLayer();
    } else {
      Left = std::max(X - Extent.cy, 0);
      Top = std::max(Y - Extent.cy, 0);
      View->AddLayer(Left, Top, std::min(X + Extent.cx + Extent.cy, W) - Left,
                     std::min(Y + Extent.cy + Extent.cy, H) - Top);
    }
    View->GetProcCompanion().Fill(TIEColorBGR{255, 255, 255});
    TCanvas& Canvas = *View->GetDisplayedBitmap()->AsCanvas();
    SetFont(Canvas);
    Canvas.TextOut(X - Left, Y - Top, Text);
    GdiFlush();
    View->GetProcCompanion().SetTransparentColors(TIEColorBGR{255, 255, 255}, TIEColorBGR{255, 255, 255}, 0);
    View->MergeLayers(0, 1, true);
    auto Result = std::make_unique<TIEBitmap>();
    Result->Assign(View->GetDisplayedBitmap());
    return Result;
  };
  for (const TPoint At : {TPoint{20, 30}, TPoint{0, 0}, TPoint{W - Extent.cx / 2, H - Extent.cy / 2}}) {
    SCOPED_TRACE(testing::Message() << At.X << ", " << At.Y);
    const auto WholeResult = Stamped(At.X, At.Y, true), AroundTextResult = Stamped(At.X, At.Y, false);
    const TIEBitmap &Whole = *WholeResult, &AroundText = *AroundTextResult;
    ASSERT_EQ(AroundText.GetWidth(), W);
    ASSERT_EQ(AroundText.GetHeight(), H);
    EXPECT_FALSE(AroundText.HasAlpha());
    std::int32_t Differing = 0, Inked = 0;
    for (std::int32_t Y = 0; Y < H; ++Y) {
      Differing += std::memcmp(Whole.GetRow(Y), AroundText.GetRow(Y), static_cast<std::size_t>(3 * W)) != 0;
      Inked += std::memcmp(Whole.GetRow(Y), Photo.GetRow(Y), static_cast<std::size_t>(3 * W)) != 0;
    }
    EXPECT_EQ(Differing, 0);
    EXPECT_GT(Inked, 10);
  }
}

// Merged over an opaque photo in place, the rows that the upper layer leaves
// wholly transparent are left as they are, byte for byte; a row with one
// visible pixel anywhere in it (first, at the edges of the eight-value
// steps, last) is merged. So is nothing of a layer of no opacity.
TEST_F(LayerMerge, RowsTheUpperLayerLeavesTransparentStayAsTheyWere) {
  ShowGradient(40, 30);
  TIEBitmap Photo;
  Photo.Assign(View->GetDisplayedBitmap());
  // 21 wide: the last five values of a row are looked at one by one.
  constexpr std::int32_t W = 21, H = 12, Left = 3, Top = 5;
  const TIEColorBGR Ink{1, 2, 250};
  TIEBitmap Upper(W, H, ie24RGB);
  for (std::int32_t Y = 0; Y < H; ++Y) {
    for (std::int32_t X = 0; X < W; ++X) {
      Upper.SetPixelBGR(X, Y, Ink);
      Upper.SetAlphaAt(X, Y, 0);
    }
  }
  // Row 2 * k + 1 shows the pixel at Visible[k].
  const std::int32_t Visible[] = {0, 7, 8, 15, 16, 20};
  for (std::int32_t K = 0; K < 6; ++K) Upper.SetAlphaAt(Visible[K], 2 * K + 1, 255);
  Upper.GetAlphaBitmap()->Solid = false;
  for (const std::int32_t Opacity : {255, 0}) {
    SCOPED_TRACE(Opacity);
    View->GetLayer(0).LayerBitmap->Assign(&Photo);
    TIEBitmap* PhotoBitmap = View->GetLayer(0).LayerBitmap;
    View->AddLayer();
    TIELayer& Layer = View->GetCurrentLayer();
    Layer.LayerBitmap->Assign(&Upper);
    Layer.LeftPos = Left;
    Layer.TopPos = Top;
    Layer.Opacity = Opacity;
    View->MergeLayers(0, 1, true);
    ASSERT_EQ(View->GetLayer(0).LayerBitmap, PhotoBitmap);
    const TIEBitmap& Result = *PhotoBitmap;
    ASSERT_FALSE(Result.HasAlpha());
    for (std::int32_t Y = 0; Y < Photo.GetHeight(); ++Y) {
      SCOPED_TRACE(Y);
      const std::int32_t UY = Y - Top;
      const bool Shows = Opacity > 0 && UY >= 0 && UY < H && UY % 2 == 1;
      if (!Shows) {
        EXPECT_EQ(std::memcmp(Result.GetRow(Y), Photo.GetRow(Y), static_cast<std::size_t>(3 * Photo.GetWidth())), 0);
        continue;
      }
      for (std::int32_t X = 0; X < Photo.GetWidth(); ++X) {
        const bool Inked = X - Left == Visible[UY / 2];
        EXPECT_EQ(Result.GetPixelBGR(X, Y), Inked ? Ink : Photo.GetPixelBGR(X, Y)) << X;
      }
    }
  }
}

// Over a CMYK photo the merge stays in ink: a pixel that the upper layer
// leaves uncovered keeps its ink byte for byte, a covered one takes the ink
// of the upper colour, and a partly covered one mixes the two inks by the
// coverage. Placed inside the photo, the merge writes the photo's own
// bitmap; placed past its top-left corner, the result grows, in ink too,
// with the background's ink where neither layer is.
TEST_F(LayerMerge, OverACmykPhotoTheMergeKeepsItsInk) {
  View->SetLegacyBitmap(false);
  constexpr std::int32_t PW = 40, PH = 30, W = 12, H = 8;
  TIEBitmap Photo(PW, PH, ieCMYK);
  for (std::int32_t Y = 0; Y < PH; ++Y) {
    for (std::int32_t X = 0; X < PW; ++X) {
      const TIEColorCMYK Ink{static_cast<std::uint8_t>(X * 6), static_cast<std::uint8_t>(Y * 8),
                             static_cast<std::uint8_t>((X + Y) * 3), static_cast<std::uint8_t>(255 - X - Y)};
      std::memcpy(Photo.GetRow(Y) + X * 4, &Ink, 4);
    }
  }
  const TIEColorBGR Red{0, 0, 255};
  const std::uint8_t Coverages[] = {0, 255, 128};
  TIEBitmap Upper(W, H, ie24RGB);
  for (std::int32_t Y = 0; Y < H; ++Y) {
    for (std::int32_t X = 0; X < W; ++X) {
      Upper.SetPixelBGR(X, Y, Red);
      Upper.SetAlphaAt(X, Y, Coverages[(X + Y) % 3]);
    }
  }
  Upper.GetAlphaBitmap()->Solid = false;
  const TIEColorCMYK RedInk = RGBToCMYK(Red);
  const TColor Back = ColorToRGB(View->Background());
  const TIEColorCMYK BackInk = RGBToCMYK(TIEColorBGR{
      static_cast<std::uint8_t>(Back >> 16), static_cast<std::uint8_t>(Back >> 8), static_cast<std::uint8_t>(Back)});
  const auto InkAt = [](const TIEBitmap& Bitmap, std::int32_t X, std::int32_t Y) {
    TIEColorCMYK Ink{};
    std::memcpy(&Ink, Bitmap.GetRow(Y) + X * 4, 4);
    return Ink;
  };
  for (const std::int32_t At : {5, -4}) {
    SCOPED_TRACE(At);
    View->GetLayer(0).LayerBitmap->Assign(&Photo);
    TIEBitmap* PhotoBitmap = View->GetLayer(0).LayerBitmap;
    View->AddLayer(At, At, W, H);
    TIELayer& Layer = View->GetCurrentLayer();
    Layer.LayerBitmap->Assign(&Upper);
    View->MergeLayers(0, 1, true);
    ASSERT_EQ(View->GetLayerCount(), 1);
    TIEBitmap& Result = *View->GetLayer(0).LayerBitmap;
    ASSERT_EQ(Result.GetPixelFormat(), ieCMYK);
    const std::int32_t Grow = std::max(0, -At), UpperAt = At + Grow;
    ASSERT_EQ(Result.GetWidth(), PW + Grow);
    ASSERT_EQ(Result.GetHeight(), PH + Grow);
    EXPECT_EQ(&Result == PhotoBitmap, At >= 0);
    EXPECT_EQ(Result.HasAlpha(), At < 0);
    for (std::int32_t Y = 0; Y < Result.GetHeight(); ++Y) {
      for (std::int32_t X = 0; X < Result.GetWidth(); ++X) {
        const bool LowerIn = X >= Grow && Y >= Grow;
        const bool UpperIn = X >= UpperAt && X < UpperAt + W && Y >= UpperAt && Y < UpperAt + H;
        const std::uint8_t Coverage = UpperIn ? Coverages[(X - UpperAt + Y - UpperAt) % 3] : 0;
        TIEColorCMYK Expected = LowerIn ? InkAt(Photo, X - Grow, Y - Grow) : UpperIn ? RedInk : BackInk;
        std::uint8_t ExpectedAlpha = LowerIn ? 255 : Coverage;
        if (LowerIn && Coverage == 255) Expected = RedInk;
        if (LowerIn && Coverage == 128) {
          const long double Over = 128 / 255.0L;
          const auto Mix = [Over](std::uint8_t Ink, std::uint8_t Under) {
            return ToByte((Ink * Over + Under * (1 - Over)) / (Over + (1 - Over)));
          };
          Expected = TIEColorCMYK{Mix(RedInk.c, Expected.c), Mix(RedInk.m, Expected.m), Mix(RedInk.y, Expected.y),
                                  Mix(RedInk.k, Expected.k)};
        }
        ASSERT_EQ(InkAt(Result, X, Y), Expected) << X << ", " << Y;
        if (Result.HasAlpha()) ASSERT_EQ(Result.GetAlphaBitmap()->GetPixel8(X, Y), ExpectedAlpha) << X << ", " << Y;
      }
    }
  }
}

TEST_F(LayerMerge, ALayerMergedWithItselfStaysAndTheUpperCanBeKept) {
  ShowGradient(30, 20);
  View->AddLayer();
  View->MergeLayers(1, 1, true);
  EXPECT_EQ(View->GetLayerCount(), 2);
  EXPECT_EQ(View->GetLayer(1).LayerBitmap->GetWidth(), 30);

  TIELayer* Upper = &View->GetLayer(1);
  View->MergeLayers(1, 0, false);
  ASSERT_EQ(View->GetLayerCount(), 2);
  EXPECT_EQ(&View->GetLayer(1), Upper);
  EXPECT_EQ(View->CurrentLayerIndex(), 0);
  EXPECT_EQ(View->GetDisplayedBitmap(), View->GetLayer(0).LayerBitmap);
}

TEST_F(LayerMerge, ALinkedOverviewShowsTheMergedBitmap) {
  ShowGradient(30, 20);
  auto* Overview = new TImagingView(Form);
  Overview->SetParent(Form);
  View->LinkOverviewView(Overview);
  View->AddLayer();
  View->GetCurrentLayer().LeftPos = -5;  // the merge grows into a new bitmap
  View->MergeLayers(0, 1, true);
  ASSERT_EQ(View->OverviewView(), Overview);
  EXPECT_EQ(Overview->GetDisplayedBitmap(), View->GetDisplayedBitmap());
  EXPECT_EQ(Overview->GetDisplayedBitmap()->GetWidth(), 35);
  View->LinkOverviewView(nullptr);
}

}  // namespace
