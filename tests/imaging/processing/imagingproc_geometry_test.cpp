// The processing component's size and orientation operations, and the opaque
// bounds that cropping to content uses.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "exceptions.h"
#include "ieopaquebounds.h"
#include "ierotateany.h"
#include "ierotatebitbyte.h"
#include "ierotateinterpolated.h"
#include "ierotateshear.h"
#include "imaging/bitmappixels.h"
#include "imagingproc.h"

namespace {

// A component working on a caller's bitmap, saving undo entries, that
// records its end-of-work notifications.
struct TGeometryFixture {
  // The pixels are filled before the component is attached, so the fill itself is never part of an
  // operation. Tests that pass no format work on ie24RGB.
  explicit TGeometryFixture(std::int32_t Width, std::int32_t Height, TIEBitmapPixelFormat Format = ie24RGB)
      : Bitmap(Width, Height, Format), Proc(nullptr) {
    FillDistinctPixels(Bitmap, 5);
    Proc.SetAttachedBitmap(&Bitmap);
    // A component without an owner starts with automatic undo off and a limit of one entry, so
    // both are set here. Otherwise the caption and UndoCount checks would have nothing to look at.
    Proc.SetAutoUndo(true);
    Proc.SetUndoLimit(5);
    // The handler captures this fixture's address, so the fixture has to stay where it was
    // constructed.
    Proc.OnFinishWork = [this](TObject*) { ++Finishes; };
  }
  // Entries are numbered oldest first, so the newest one is at UndoCount() - 1. Call it only after
  // an operation that stored an entry.
  std::wstring LastCaption() const { return Proc.GetUndoCaption(Proc.UndoCount() - 1); }

  // Declared before Proc so that it is destroyed after it: the component only borrows this bitmap
  // and must not outlive it.
  TIEBitmap Bitmap;
  TImagingProc Proc;
  int Finishes = 0;
};

TEST(ImagingProcImageResize, GrowsAroundTheCentredPictureWithATransparentBorder) {
  TGeometryFixture F(4, 3);
  TIEBitmap Before;
  Before.Assign(&F.Bitmap);
  F.Proc.SetBackground(0x00FF00);  // green
  // The two ones centre the old picture in both directions; the last argument is the alpha given
  // to the added area.
  F.Proc.ImageResize(10, 8, 1, 1, 0);
  ASSERT_EQ(F.Bitmap.GetWidth(), 10);
  ASSERT_EQ(F.Bitmap.GetHeight(), 8);
  ASSERT_TRUE(F.Bitmap.HasAlpha());
  // The old picture sits at ((10 - 4) / 2, (8 - 3) / 2) = (3, 2).
  for (std::int32_t Y = 0; Y < 8; ++Y) {
    for (std::int32_t X = 0; X < 10; ++X) {
      // Half of the 5 spare rows is rounded down, so 2 rows are added above the picture and 3
      // below it.
      const bool Old = X >= 3 && X < 7 && Y >= 2 && Y < 5;
      const TTestPixel Expected = Old ? TestPixelAt(Before, X - 3, Y - 2) : TTestPixel{0, 255, 0};
      ASSERT_EQ(TestPixelAt(F.Bitmap, X, Y), Expected) << X << "," << Y;
      ASSERT_EQ(F.Bitmap.GetAlphaBitmap()->GetPixel8(X, Y), Old ? 255 : 0) << X << "," << Y;
    }
  }
  EXPECT_EQ(F.LastCaption(), L"ImageResize 10,8");
  EXPECT_EQ(F.Finishes, 1);
}

TEST(ImagingProcImageResize, ShrinksKeepingTheBottomRightAndFillAlphaOpaqueAddsNoAlpha) {
  TGeometryFixture F(6, 5);
  TIEBitmap Before;
  Before.Assign(&F.Bitmap);
  F.Proc.ImageResize(4, 3, 2, 2, 255);
  EXPECT_FALSE(F.Bitmap.HasAlpha());
  ExpectPixelsFrom(
      F.Bitmap, Before, 4, 3,
      [](std::int32_t X, std::int32_t Y) {
        // Two columns and two rows are lost (6 - 4 and 5 - 3), all of them at the left and top, so
        // result pixel (0, 0) is old pixel (2, 2).
        return std::pair{X + 2, Y + 2};
      },
      "bottom right");
}

TEST(ImagingProcImageResize, DegenerateSizesChangeNothing) {
  TGeometryFixture F(6, 5);
  TIEBitmap Before;
  Before.Assign(&F.Bitmap);
  // A zero or negative side is ignored, and so is the size that the image already has.
  for (const auto& [W, H] : {std::pair{0, 5}, std::pair{6, 0}, std::pair{-3, 5}, std::pair{6, 5}}) {
    F.Proc.ImageResize(W, H, 0, 0, 0);
  }
  // Beyond the limits gate: refused before anything changes.
  EXPECT_THROW(F.Proc.ImageResize(std::numeric_limits<std::int32_t>::max(), 5, 0, 0, 0), EOutOfMemory);
  // Each side alone is moderate, but the product is 2^40 pixels, which would wrap to 0 in 32-bit
  // arithmetic.
  EXPECT_THROW(F.Proc.ImageResize(1 << 20, 1 << 20, 0, 0, 0), EOutOfMemory);
  ExpectPixelsFrom(F.Bitmap, Before, 6, 5, Unmoved, "unchanged");
  EXPECT_FALSE(F.Bitmap.HasAlpha());
  EXPECT_EQ(F.Proc.UndoCount(), 0);
  EXPECT_EQ(F.Finishes, 0);
}

TEST(ImagingProcImageResize, ASinglePixelIsClearedFirst) {
  TGeometryFixture F(1, 1);
  F.Proc.SetBackground(0x0000FF);  // red
  F.Proc.ImageResize(3, 2, 0, 0, 255);
  ASSERT_EQ(F.Bitmap.GetWidth(), 3);
  for (std::int32_t Y = 0; Y < 2; ++Y) {
    // Pixel (0, 0) is included: a larger image would keep its old pixel there with this alignment,
    // a 1 x 1 image does not. TTestPixel lists blue first, while the colour 0x0000FF has red in
    // its low byte.
    for (std::int32_t X = 0; X < 3; ++X) EXPECT_EQ(TestPixelAt(F.Bitmap, X, Y), (TTestPixel{0, 0, 255}));
  }
}

TEST(ImagingProcResample, SizesFromTheArguments) {
  // Starting from 400 x 300, -1 beside a positive size keeps the proportions: 100 * 400 / 300
  // gives 133, and 100 * 300 / 400 gives 75. Zero keeps the old size of that side. Beside a zero,
  // a negative size counts by its magnitude, so -7 gives 7 and -1 gives 1.
  const struct {
    std::int32_t NewWidth, NewHeight, Width, Height;
  } Cases[] = {{-1, 100, 133, 100}, {100, -1, 100, 75}, {0, 50, 400, 50}, {-7, 0, 7, 300}, {-1, 0, 1, 300}};
  for (const auto& C : Cases) {
    TGeometryFixture F(400, 300);
    F.Proc.Resample(C.NewWidth, C.NewHeight, rfTriangle);
    EXPECT_EQ(F.Bitmap.GetWidth(), C.Width) << C.NewWidth << "," << C.NewHeight;
    EXPECT_EQ(F.Bitmap.GetHeight(), C.Height) << C.NewWidth << "," << C.NewHeight;
    // The caption shows the arguments as passed, such as -1,100, and not the resulting 133 x 100.
    EXPECT_EQ(F.LastCaption(), L"Resample " + std::to_wstring(C.NewWidth) + L"," + std::to_wstring(C.NewHeight));
    // Once from ResampleTo, once from Resample.
    EXPECT_EQ(F.Finishes, 2);
  }
}

TEST(ImagingProcResample, NothingForTwoNegativeSizesAndNoChangeBeyondTheLimits) {
  TGeometryFixture F(40, 30);
  TIEBitmap Before;
  Before.Assign(&F.Bitmap);
  F.Proc.Resample(-1, -1, rfTriangle);
  F.Proc.Resample(-5, -2, rfNone);
  // The smallest 32-bit integer has no positive counterpart, so taking its magnitude in 32 bits
  // would overflow.
  EXPECT_THROW(F.Proc.Resample(std::numeric_limits<std::int32_t>::min(), 10, rfNone), EOutOfMemory);
  // Here the derived side is too large as well: a height of 4194304 in the proportions 40 : 30
  // asks for a width of about 5.6 million.
  EXPECT_THROW(F.Proc.Resample(-1, 1 << 22, rfNone), EOutOfMemory);
  ExpectPixelsFrom(F.Bitmap, Before, 40, 30, Unmoved, "unchanged");
  // The refusal has to come before the undo copy is taken, or a failed call would leave an entry
  // behind.
  EXPECT_EQ(F.Proc.UndoCount(), 0);
  EXPECT_EQ(F.Finishes, 0);
}

TEST(ImagingProcResample, TheAlphaChannelFollowsAndResampleToLeavesTheImage) {
  TGeometryFixture F(8, 6);
  F.Bitmap.GetAlphaBitmap()->FillAll(0x808080);
  TIEBitmap Before;
  Before.Assign(&F.Bitmap);
  TIEBitmap Target;
  F.Proc.ResampleTo(Target, 16, 12, rfNone);
  ExpectPixelsFrom(F.Bitmap, Before, 8, 6, Unmoved, "source untouched");
  ASSERT_EQ(Target.GetWidth(), 16);
  ASSERT_TRUE(Target.HasAlpha());
  // The last pixel is checked because it shows that the alpha plane was enlarged to the full 16 x
  // 12. Uniform alpha stays 128 under any resampling.
  EXPECT_EQ(Target.GetAlphaBitmap()->GetPixel8(15, 11), 128);
  ExpectPixelsFrom(
      Target, Before, 16, 12,
      [](std::int32_t X, std::int32_t Y) {
        // Each source pixel becomes a 2 x 2 block, so target pixel (15, 11) comes from source
        // pixel (7, 5).
        return std::pair{X / 2, Y / 2};
      },
      "nearest doubling");
  // ResampleTo writes to another bitmap only, so there is nothing to undo.
  EXPECT_EQ(F.Proc.UndoCount(), 0);

  F.Proc.Resample(4, 3, rfNone);
  ASSERT_EQ(F.Bitmap.GetWidth(), 4);
  ASSERT_TRUE(F.Bitmap.HasAlpha());
  EXPECT_EQ(F.Bitmap.GetAlphaBitmap()->GetWidth(), 4);
  EXPECT_EQ(F.Bitmap.GetAlphaBitmap()->GetPixel8(3, 2), 128);
}

TEST(ImagingProcCrop, CutsPixelsAndAlphaInEveryFormat) {
  for (const TIEBitmapPixelFormat Format : {ie1g, ie8p, ie8g, ie24RGB, ieRGB48, ieCMYK}) {
    // An odd width and a left edge at column 3 mean that the ie1g rows cannot be cut at byte
    // boundaries; their bits have to be shifted.
    TGeometryFixture F(21, 9, Format);
    FillDistinctPixels(*F.Bitmap.GetAlphaBitmap(), 3);
    // A recognisable palette entry, to show that the crop carries the palette over along with the
    // pixel indices.
    if (Format == ie8p) F.Bitmap.SetPaletteColor(5, MakeColorBGR(5, 6, 7));
    TIEBitmap Before;
    Before.Assign(&F.Bitmap);
    // The right and bottom edges belong to the rectangle: 13 - 3 + 1 = 11 columns and 7 - 2 + 1 =
    // 6 rows.
    F.Proc.CropRect(TRect{3, 2, 13, 7});
    const TSourcePosition Offset = [](std::int32_t X, std::int32_t Y) { return std::pair{X + 3, Y + 2}; };
    const std::string What = "format " + std::to_string(Format);
    ExpectPixelsFrom(F.Bitmap, Before, 11, 6, Offset, What);
    ExpectPixelsFrom(*F.Bitmap.GetAlphaBitmap(), *Before.GetAlphaBitmap(), 11, 6, Offset, What + " alpha");
    if (Format == ie8p) EXPECT_TRUE(SameColorBGR(F.Bitmap.GetPaletteColor(5), MakeColorBGR(5, 6, 7)));
    EXPECT_EQ(F.LastCaption(), L"Crop");
    EXPECT_EQ(F.Finishes, 1);
  }
}

// A rectangle is clipped to the image; one that covers it all, or nothing of
// it, changes nothing and stores no undo entry.
TEST(ImagingProcCrop, ClipsToTheImageAndIgnoresWholeOrEmptyRectangles) {
  TGeometryFixture F(10, 8);
  TIEBitmap Before;
  Before.Assign(&F.Bitmap);
  // In order: exactly the image, more than the image, a right edge left of the left one, wholly to
  // the right, and wholly to the left. The last is 2^31 columns wide, one more than a 32-bit
  // integer holds, so the width must not be computed before clipping.
  for (const TRect& R : {TRect{0, 0, 9, 7}, TRect{-5, -5, 20, 20}, TRect{5, 5, 4, 7}, TRect{12, 0, 15, 7},
                         TRect{std::numeric_limits<std::int32_t>::min(), 0, -1, 7}}) {
    F.Proc.CropRect(R);
  }
  ExpectPixelsFrom(F.Bitmap, Before, 10, 8, Unmoved, "unchanged");
  EXPECT_EQ(F.Proc.UndoCount(), 0);
  EXPECT_EQ(F.Finishes, 0);

  // Clipping leaves columns 0 to 2 and rows 6 to 7, hence the 3 x 2 result.
  F.Proc.Crop(-4, 6, 2, std::numeric_limits<std::int32_t>::max());
  ExpectPixelsFrom(
      F.Bitmap, Before, 3, 2,
      [](std::int32_t X, std::int32_t Y) {
        return std::pair{X, Y + 6};
      },
      "clipped");
}

TEST(GetOpaqueBounds, BoundsOfTheNonTransparentPixels) {
  TIEBitmap Bitmap(30, 40, ie24RGB);
  TRect Bounds{};
  GetOpaqueBounds(Bitmap, Bounds);
  // Without an alpha channel every pixel counts as opaque, so the bounds are the whole image with
  // inclusive edges.
  EXPECT_EQ(Bounds, (TRect{0, 0, 29, 39}));

  TIEBitmap& Alpha = *Bitmap.GetAlphaBitmap();
  Alpha.FillAll(0);
  GetOpaqueBounds(Bitmap, Bounds);
  // With nothing opaque, the bounds come back inverted, as width, height, -1, -1. Callers can tell
  // this from a real area because the left edge lies beyond the right one.
  EXPECT_EQ(Bounds, (TRect{30, 40, -1, -1}));

  // Any alpha above zero counts, even 1. This pixel sets the top edge 3, the next one the left
  // edge 4, and the third the right and bottom edges 29 and 25.
  Alpha.SetPixel8(17, 3, 1);
  Alpha.SetPixel8(4, 22, 255);
  Alpha.SetPixel8(29, 25, 9);
  GetOpaqueBounds(Bitmap, Bounds);
  EXPECT_EQ(Bounds, (TRect{4, 3, 29, 25}));
}

TEST(ImagingProcCropTransparentBorder, CropsToTheOpaqueBlockWithoutUndo) {
  TGeometryFixture F(40, 50);
  TIEBitmap& Alpha = *F.Bitmap.GetAlphaBitmap();
  Alpha.FillAll(0);
  for (std::int32_t Y = 20; Y <= 29; ++Y) {
    for (std::int32_t X = 10; X <= 19; ++X) Alpha.SetPixel8(X, Y, 200);
  }
  TIEBitmap Before;
  // Copied after the alpha is set up, so the expected pixels come from the same state that the
  // crop sees.
  Before.Assign(&F.Bitmap);
  F.Proc.CropTransparentBorder();
  ExpectPixelsFrom(
      F.Bitmap, Before, 10, 10,
      [](std::int32_t X, std::int32_t Y) {
        return std::pair{X + 10, Y + 20};
      },
      "block");
  EXPECT_EQ(F.Bitmap.GetAlphaBitmap()->GetPixel8(9, 9), 200);
  EXPECT_EQ(F.Proc.UndoCount(), 0);
  // No entry is stored although the fixture turned automatic undo on, and the setting must still
  // be on afterwards.
  EXPECT_TRUE(F.Proc.AutoUndo());

  // A fully transparent image has inverted bounds, so there is no area to crop to and the 10 x 10
  // size remains.
  F.Bitmap.GetAlphaBitmap()->FillAll(0);
  F.Proc.CropTransparentBorder();
  EXPECT_EQ(F.Bitmap.GetWidth(), 10);
  EXPECT_EQ(F.Bitmap.GetHeight(), 10);
}

TEST(ImagingProcRotate, QuarterTurnWithoutAntialiasSwapsTheSizeExactly) {
  TGeometryFixture F(7, 4);
  TIEBitmap Before;
  Before.Assign(&F.Bitmap);
  F.Proc.Rotate(90, false, 0);
  ExpectPixelsFrom(
      F.Bitmap, Before, 4, 7,
      [](std::int32_t X, std::int32_t Y) {
        // Positive angles turn counter-clockwise: result pixel (0, 0) is the old top right one,
        // (6, 0).
        return std::pair{6 - Y, X};
      },
      "90");
  EXPECT_EQ(F.LastCaption(), L"Rotate 90");
  // This turns the already turned picture again; only the number format of the caption matters
  // here.
  F.Proc.Rotate(-30.5, false, 0);
  EXPECT_EQ(F.LastCaption(), L"Rotate -30.5");
}

// The component picks the engine by antialiasing, mode, angle and format;
// the alpha channel is turned by the matching 8-bit engine with a
// transparent new area.
TEST(ImagingProcRotate, ChoosesTheEngineAndTurnsTheAlphaChannelAlongside) {
  const TColor Background = 0x3060C0;
  const TIEColorBGR BackgroundBGR = TColorToColorBGR(Background);
  const struct {
    const char* Name;
    TIEBitmapPixelFormat Format;
    bool AntiAlias;
    std::int32_t Mode;
    double Angle;
    // Turns copies of the image and of its alpha by calling the engines directly, which gives the
    // result the component has to match.
    std::function<void(TIEBitmap& Image, TIEBitmap& Alpha)> Expected;
  } Cases[] = {
      {"nearest", ie24RGB, false, 2, 30,
       [&](TIEBitmap& Image, TIEBitmap& Alpha) {
         RotateAnyFormat(Image, Background, 30);
         RotateAnyFormat(Alpha, 0, 30);
       }},
      {"nearest grey", ie8g, true, 1, -40,
       [&](TIEBitmap& Image, TIEBitmap& Alpha) {
         // Greyscale goes to the nearest-pixel engine even though antialiasing and mode 1 are
         // requested.
         RotateAnyFormat(Image, Background, -40);
         RotateAnyFormat(Alpha, 0, -40);
       }},
      {"bilinear", ie24RGB, true, 1, 25,
       [&](TIEBitmap& Image, TIEBitmap& Alpha) {
         RotateInterpolated24(Image, Background, 1, 25);
         RotateInterpolated8(Alpha, 0, 1, 25);
       }},
      {"shear", ie24RGB, true, 0, 25,
       [&](TIEBitmap& Image, TIEBitmap& Alpha) {
         RotateShear(Image, true, BackgroundBGR, 25);
         RotateShear8(Alpha, true, 0, 25);
       }},
      {"shear at a right angle", ie24RGB, true, 2, 180,
       [&](TIEBitmap& Image, TIEBitmap& Alpha) {
         // Mode 2 would interpolate at other angles, but a right angle goes to the shears instead.
         RotateShear(Image, true, BackgroundBGR, 180);
         RotateShear8(Alpha, true, 0, 180);
       }},
      {"bilevel", ie1g, true, 2, 33,
       [&](TIEBitmap& Image, TIEBitmap& Alpha) {
         // Here the two engines differ: a bilevel image is sheared while its alpha is turned by
         // Rotate8Bit.
         RotateShear(Image, true, BackgroundBGR, 33);
         Rotate8Bit(Alpha, 0, 33);
       }},
  };
  for (const auto& C : Cases) {
    TGeometryFixture F(23, 14, C.Format);
    FillDistinctPixels(*F.Bitmap.GetAlphaBitmap(), 2);
    TIEBitmap Image;
    Image.Assign(&F.Bitmap);
    // The alpha plane gets a copy of its own, as the 8-bit engines turn it as a separate picture.
    TIEBitmap Alpha;
    Alpha.Assign(&*F.Bitmap.GetAlphaBitmap());
    C.Expected(Image, Alpha);
    F.Proc.Rotate(C.Angle, C.AntiAlias, C.Mode, Background);
    // The engines enlarge the picture, so the expected size is read from their results.
    ExpectPixelsFrom(F.Bitmap, Image, Image.GetWidth(), Image.GetHeight(), Unmoved, C.Name);
    ExpectPixelsFrom(*F.Bitmap.GetAlphaBitmap(), Alpha, Alpha.GetWidth(), Alpha.GetHeight(), Unmoved,
                     std::string(C.Name) + " alpha");
    EXPECT_EQ(F.Finishes, 1) << C.Name;
  }
}

TEST(ImagingProcRotate, MinusOneTakesTheComponentsBackground) {
  TGeometryFixture F(10, 6);
  F.Proc.SetBackground(0x0000FF);  // red
  // The call leaves out the colour argument. After a 45 degree turn the corner (0, 0) lies outside
  // the old picture, so it shows the background set above.
  F.Proc.Rotate(45, false, 0);
  EXPECT_EQ(TestPixelAt(F.Bitmap, 0, 0), (TTestPixel{0, 0, 255}));
}

TEST(ImagingProcRotate, ZeroAndNonNumbersChangeNothing) {
  TGeometryFixture F(10, 6);
  TIEBitmap Before;
  Before.Assign(&F.Bitmap);
  F.Proc.Rotate(0, true, 1);
  // Not-a-number and infinity are reported by an exception, unlike angle 0, which returns quietly;
  // none of them may store an entry or notify.
  EXPECT_THROW(F.Proc.Rotate(std::numeric_limits<double>::quiet_NaN(), false, 0), Exception);
  EXPECT_THROW(F.Proc.Rotate(std::numeric_limits<double>::infinity(), true, 1), Exception);
  ExpectPixelsFrom(F.Bitmap, Before, 10, 6, Unmoved, "unchanged");
  EXPECT_EQ(F.Proc.UndoCount(), 0);
  EXPECT_EQ(F.Finishes, 0);
}

TEST(ImagingProcGeometry, NothingWithoutABitmap) {
  TImagingProc Proc(nullptr);
  // A new component has an empty bitmap of its own; attaching nullptr leaves it with none at all.
  Proc.SetAttachedBitmap(nullptr);
  int Finishes = 0;
  Proc.OnFinishWork = [&](TObject*) { ++Finishes; };
  TIEBitmap Target;
  Proc.ImageResize(5, 5, 0, 0, 0);
  Proc.Resample(5, 5, rfNone);
  Proc.ResampleTo(Target, 5, 5, rfNone);
  Proc.Crop(0, 0, 1, 1);
  Proc.CropTransparentBorder();
  Proc.Rotate(30, true, 1);
  EXPECT_EQ(Finishes, 0);
  // ResampleTo must leave the caller's target unallocated when there is no source.
  EXPECT_TRUE(Target.IsVoid());
}

}  // namespace
