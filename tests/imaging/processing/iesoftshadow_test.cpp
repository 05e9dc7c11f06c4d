/*
 * Checks how a soft shadow is cast: the alpha channel is blurred and moved, then composed under
 * the picture. The tests rebuild that shadow from a copy of the alpha, and ExpectComposed works
 * out each pixel from the state before the call, so the copies have to be taken first.
 * AddSoftShadowToBitmap covers the whole bitmap and can enlarge it, while AddSoftShadowInRect
 * stays around a rectangle and answers its margin. The last test takes the same path through
 * TImagingProc, with undo and progress.
 */
#include "iesoftshadow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "exceptions.h"
#include "iefilter3x3.h"
#include "iegaussblur.h"
#include "imaging/bitmappixels.h"
#include "imagingproc.h"
#include "testcolours.h"

namespace {

// A colour picture whose alpha has transparent, opaque and semi-transparent parts.
void PaintShape(TIEBitmap& Bitmap) {
  FillDistinctPixels(Bitmap, 21);
  TIEBitmap& Alpha = *Bitmap.GetAlphaBitmap();
  Alpha.FillAll(0);
  // What the loop does not reach stays transparent. At 24 × 20 the shape covers columns 5 to 19
  // and rows 4 to 13, with alpha 120 in columns 8, 12 and 16 and 255 in the others.
  for (int Y = 4; Y < Bitmap.GetHeight() - 6; ++Y) {
    for (int X = 5; X < Bitmap.GetWidth() - 4; ++X) Alpha.SetPixel8(X, Y, X % 4 == 0 ? 120 : 255);
  }
}

// The picture after the shadow S (the blurred, moved alpha) met it, from the
// alpha A it had before, by the composition rules.
void ExpectComposed(TIEBitmap& Result, TIEBitmap& Before, TIEBitmap& KeptAlpha, TIEBitmap& Shadow, int X1, int Y1,
                    int X2, int Y2, int Intensity, bool WeakenOneBit) {
  // Divisor that weakens the shadow: 1 at intensity 100, 2 at 50 and 3 at 0, so even intensity 0
  // leaves a third of it. The caller has to cap Intensity at 100, or Q would fall below 1.
  const long double Q = 3 - 2 * Intensity / 100.0L;
  for (int Y = 0; Y < Result.GetHeight(); ++Y) {
    for (int X = 0; X < Result.GetWidth(); ++X) {
      SCOPED_TRACE(testing::Message() << X << ", " << Y);
      const int A = KeptAlpha.GetPixel8(X, Y), S = Shadow.GetPixel8(X, Y);
      TTestPixel Pixel = TestPixelAt(Before, X, Y);
      int Alpha = S;
      // Outside the composed rectangle the colour stays. In the rectangle test S is still the old
      // alpha there, because blur and shift do not reach that far.
      if (X < X1 || X > X2 || Y < Y1 || Y > Y2) {
        Alpha = S;
      } else if (Before.GetPixelFormat() != ie24RGB && Before.GetPixelFormat() != ie1g) {
        Alpha = S;
      } else if (A != 0 || S == 0) {
        Alpha = A;
        // Only half-transparent colour pixels let the shadow through, and Intensity plays no part.
        // With A = 120, S = 100, a channel of 10 and a shade of 255, V is trunc(106.08) = 106, the
        // channel becomes trunc(60.82) = 60 and the alpha trunc(172.94) = 172.
        if (A != 255 && A != 0 && Before.GetPixelFormat() == ie24RGB) {
          const long double U = S / 255.0L, C = A / 255.0L;
          const std::uint8_t Shade[3] = {Red.b, Red.g, Red.r};
          for (int K = 0; K < 3; ++K) {
            const long double V = std::trunc(Shade[K] * U + (1 - U) * Pixel[static_cast<std::size_t>(K)]);
            Pixel[static_cast<std::size_t>(K)] =
                static_cast<std::uint8_t>(std::trunc(C * Pixel[static_cast<std::size_t>(K)] + (1 - C) * V));
          }
          Alpha = static_cast<int>(std::trunc((C + U * (1 - C)) * 255));
        }
      } else if (Before.GetPixelFormat() == ie24RGB) {
        Pixel = {Red.b, Red.g, Red.r};
        // At intensity 30, Q is 2.4 and a shadow of 100 becomes trunc(41.67) = 41.
        Alpha = Intensity == 100 ? S : static_cast<int>(std::trunc(S / Q));
      } else {
        Pixel = {0};
        // AddSoftShadowToBitmap weakens 1-bit shadows by intensity and AddSoftShadowInRect does
        // not; WeakenOneBit selects between them.
        Alpha = Intensity == 100 || !WeakenOneBit ? S : static_cast<int>(std::trunc(S / Q));
      }
      ASSERT_EQ(TestPixelAt(Result, X, Y), Pixel);
      ASSERT_EQ(Result.GetAlphaBitmap()->GetPixel8(X, Y), Alpha);
    }
  }
}

TEST(SoftShadowMargin, TwiceTheLargerOffsetAndFiveRadiiAtLeastOne) {
  // Offset -7 with radius 1.99 gives 14 + trunc(9.95) = 23. A radius of -0.5 takes 2 away from 6,
  // -4 would give -20 and is lifted to 1, and NaN adds nothing. Doubling the smallest 32-bit
  // offset gives 2^32, hence the 64-bit margin.
  const struct {
    std::int32_t OffsetX, OffsetY;
    double Radius;
    std::int64_t Margin;
  } Cases[] = {{5, 5, 3, 25},
               {-7, 2, 1.99, 23},
               // 1.2 is held as a double a little below 1.2; five times it
               // in extended precision stays below 6.
               {2, 0, 1.2, 9},
               {0, 0, 0, 1},
               {0, 0, -4, 1},
               {3, 0, -0.5, 4},
               {0, 1, std::nan(""), 2},
               {std::numeric_limits<std::int32_t>::min(), 0, 0, std::int64_t{1} << 32},
               {0, 0, std::numeric_limits<double>::infinity(), 1000000000000}};
  for (const auto& C : Cases) {
    EXPECT_EQ(SoftShadowMargin(C.OffsetX, C.OffsetY, C.Radius), C.Margin) << C.OffsetX << " " << C.Radius;
  }
}

TEST(AddSoftShadowToBitmap, ComposesTheBlurredMovedAlphaByIntensity) {
  for (const TIEBitmapPixelFormat Format : {ie24RGB, ie1g, ie8g}) {
    for (const int Intensity : {0, 50, 100, 140}) {
      SCOPED_TRACE(testing::Message() << "format " << Format << " intensity " << Intensity);
      TIEBitmap Bitmap(24, 20, Format);
      PaintShape(Bitmap);
      TIEBitmap Before, Kept, Shadow;
      Before.Assign(&Bitmap);
      Kept.Assign(Bitmap.GetAlphaBitmap());
      Shadow.Assign(Bitmap.GetAlphaBitmap());
      GaussianBlurBitmap(Shadow, nullptr, {}, 1.5);
      // The blur comes first, then the move by (3, -2); the strip it uncovers is filled with 0, so
      // it holds no shadow.
      Shadow.ShiftRect(0, 0, 23, 19, 3, -2, 0);
      std::vector<int> Progress;
      AddSoftShadowToBitmap(Bitmap, 3, -2, 1.5, Intensity, false, Red,
                            [&](TObject*, std::int32_t Percent) { Progress.push_back(Percent); });
      EXPECT_FALSE(Bitmap.GetAlphaBitmap()->Solid);
      EXPECT_EQ(Progress.size(), 44U);
      ExpectComposed(Bitmap, Before, Kept, Shadow, 0, 0, 23, 19, std::min(Intensity, 100), true);
    }
  }
}

TEST(AddSoftShadowToBitmap, AdaptSizeGrowsTheCanvasAroundTheCentredPicture) {
  TIEBitmap Bitmap(100, 100, ie24RGB);
  FillDistinctPixels(Bitmap, 2);
  TIEBitmap Before;
  Before.Assign(&Bitmap);
  // The margin 2 × 5 + 5 × 3 = 25 makes the canvas 125 wide, and 25 / 2 = 12 of it goes to the
  // left and the top.
  AddSoftShadowToBitmap(Bitmap, 5, 5, 3, 100, true, Red);
  ASSERT_EQ(Bitmap.GetWidth(), 125);
  ASSERT_EQ(Bitmap.GetHeight(), 125);
  // The picture was opaque: it stays as it was, 12 pixels in.
  for (int Y = 0; Y < 100; Y += 9) {
    for (int X = 0; X < 100; X += 7) {
      ASSERT_EQ(Bitmap.GetPixelBGR(X + 12, Y + 12), Before.GetPixelBGR(X, Y));
      ASSERT_EQ(Bitmap.GetAlphaBitmap()->GetPixel8(X + 12, Y + 12), 255);
    }
  }
  // The shadow falls below and to the right, in the shadow colour.
  EXPECT_EQ(Bitmap.GetPixelBGR(114, 60), Red);
  EXPECT_GT(Bitmap.GetAlphaBitmap()->GetPixel8(114, 60), 100);
  EXPECT_EQ(Bitmap.GetAlphaBitmap()->GetPixel8(0, 60), 0);
  EXPECT_EQ(Bitmap.GetAlphaBitmap()->GetPixel8(124, 0), 0);
}

TEST(AddSoftShadowToBitmap, AnOpaquePictureAtFullIntensityLooksTheSame) {
  TIEBitmap Bitmap(30, 20, ie24RGB);
  FillDistinctPixels(Bitmap, 3);
  TIEBitmap Before;
  Before.Assign(&Bitmap);
  AddSoftShadowToBitmap(Bitmap, 4, 4, 2, 100, false, Red);
  for (int Y = 0; Y < 20; ++Y) {
    for (int X = 0; X < 30; ++X) {
      ASSERT_EQ(Bitmap.GetPixelBGR(X, Y), Before.GetPixelBGR(X, Y));
      ASSERT_EQ(Bitmap.GetAlphaBitmap()->GetPixel8(X, Y), 255);
    }
  }
  EXPECT_FALSE(Bitmap.GetAlphaBitmap()->Solid);
}

TEST(AddSoftShadowToBitmap, ACanvasBeyondTheLimitsIsRefusedBeforeAnyChange) {
  TIEBitmap Bitmap(10, 10, ie24RGB);
  FillDistinctPixels(Bitmap, 4);
  // The margin would be 2 × 2^20 + 10 = 2097162. The refusal has to come before an alpha channel
  // is created, as the checks below demand.
  EXPECT_THROW(AddSoftShadowToBitmap(Bitmap, 1 << 20, 0, 2, 50, true, Red), EOutOfMemory);
  EXPECT_EQ(Bitmap.GetWidth(), 10);
  EXPECT_FALSE(Bitmap.HasAlpha());
  // Offsets that move the shadow off the image leave the alpha as it was.
  PaintShape(Bitmap);
  TIEBitmap Kept;
  Kept.Assign(Bitmap.GetAlphaBitmap());
  AddSoftShadowToBitmap(Bitmap, std::numeric_limits<std::int32_t>::max(), 0, 0, 50, false, Red);
  for (int Y = 0; Y < 10; ++Y) {
    for (int X = 0; X < 10; ++X) ASSERT_EQ(Bitmap.GetAlphaBitmap()->GetPixel8(X, Y), Kept.GetPixel8(X, Y));
  }
}

TEST(AddSoftShadowInRect, BlursAndComposesOnlyAroundTheRectangle) {
  for (const double Radius : {0.0, 1.2}) {
    for (const TIEBitmapPixelFormat Format : {ie24RGB, ie1g}) {
      SCOPED_TRACE(testing::Message() << "radius " << Radius << " format " << Format);
      TIEBitmap Bitmap(40, 30, Format);
      PaintShape(Bitmap);
      TIEBitmap Before, Kept, Shadow;
      Before.Assign(&Bitmap);
      Kept.Assign(Bitmap.GetAlphaBitmap());
      Shadow.Assign(Bitmap.GetAlphaBitmap());
      // Margin 2 × 2 + Trunc(5 × radius) (radius 2 for the 3 × 3 blur; 1.2
      // as a double gives 5).
      const int Margin = Radius == 0 ? 14 : 9;
      const int Half = Margin / 2;
      // The rectangle 18..25 × 9..14 grown by half the margin.
      const int BX1 = 18 - Half, BY1 = 9 - Half, BX2 = 25 + Half, BY2 = 14 + Half;
      if (Radius == 0) {
        ApplyFilter3x3Gray(Shadow, BuiltinFilter3x3(IEBlurFilter3x3Index).Filter, BX1, BY1, BX2, BY2);
      } else {
        GaussianBlurGray8(Shadow, BX1, BY1, BX2, BY2, Radius);
      }
      Shadow.ShiftRect(BX1, BY1, BX2, BY2, BX1 - 2, BY1 + 1, 0);
      EXPECT_EQ(AddSoftShadowInRect(Bitmap, -2, 1, Radius, 30, Red, 18, 9, 25, 14), Margin);
      // Composition reaches the full margin, twice as far as the blur. With margin 14 the top is 9
      // - 14 = -5, above the image, so the range has to be clipped.
      ExpectComposed(Bitmap, Before, Kept, Shadow, 18 - Margin, 9 - Margin, 25 + Margin, 14 + Margin, 30, false);
    }
  }
}

TEST(AddSoftShadowInRect, InvertedRectanglesAndEmptyBitmapsOnlyAnswerTheMargin) {
  TIEBitmap Bitmap(12, 12, ie24RGB);
  PaintShape(Bitmap);
  TIEBitmap Before;
  Before.Assign(&Bitmap);
  // The left edge 8 is beyond the right edge 7, so nothing is drawn, yet the margin 2 × 3 + 5 = 11
  // is answered.
  EXPECT_EQ(AddSoftShadowInRect(Bitmap, 3, 0, 1, 50, Red, 8, 2, 7, 9), 11);
  TIEBitmap Empty;
  EXPECT_EQ(AddSoftShadowInRect(Empty, 0, 0, 0, 50, Red, 0, 0, 5, 5), 10);
  for (int Y = 0; Y < 12; ++Y) {
    for (int X = 0; X < 12; ++X) {
      ASSERT_EQ(Bitmap.GetPixelBGR(X, Y), Before.GetPixelBGR(X, Y));
      ASSERT_EQ(Bitmap.GetAlphaBitmap()->GetPixel8(X, Y), Before.GetAlphaBitmap()->GetPixel8(X, Y));
    }
  }
  // A radius beyond any image still answers a margin in range.
  EXPECT_EQ(AddSoftShadowInRect(Bitmap, 0, 0, 1e300, 50, Red, 0, 0, 3, 3), std::numeric_limits<std::int32_t>::max());
}

TEST(ImagingProcSoftShadow, SavesUndoThenCastsTheShadowInTheFrameworkColour) {
  TComponent Owner(nullptr);
  auto* Proc = new TImagingProc(&Owner);
  auto Bitmap = std::make_unique<TIEBitmap>(16, 12, ie24RGB);
  PaintShape(*Bitmap);
  TIEBitmap Expected;
  Expected.Assign(Bitmap.get());
  // The framework colour 0x332211 carries 0x11, the first argument here, in its lowest byte.
  AddSoftShadowToBitmap(Expected, 2, 1, 1, 60, true, MakeColorBGR(0x11, 0x22, 0x33));
  Proc->SetAttachedBitmap(Bitmap.get());
  std::vector<int> Progress;
  Proc->OnProgress = [&](TObject*, std::int32_t Percent) { Progress.push_back(Percent); };
  Proc->AddSoftShadow(1, 2, 1, true, 0x332211, 60);
  ASSERT_EQ(Proc->UndoCount(), 1);
  EXPECT_EQ(Proc->GetUndoCaption(0), L"AddSoftShadow");
  // 16 is the width before the canvas grew to 16 + 2 × 2 + 5 = 25, so the undo image has to be
  // saved first.
  EXPECT_EQ(Proc->GetUndoImage(0)->GetWidth(), 16);
  ASSERT_EQ(Bitmap->GetWidth(), Expected.GetWidth());
  for (int Y = 0; Y < Expected.GetHeight(); ++Y) {
    for (int X = 0; X < Expected.GetWidth(); ++X) {
      ASSERT_EQ(Bitmap->GetPixelBGR(X, Y), Expected.GetPixelBGR(X, Y));
      ASSERT_EQ(Bitmap->GetAlphaBitmap()->GetPixel8(X, Y), Expected.GetAlphaBitmap()->GetPixel8(X, Y));
    }
  }
  ASSERT_FALSE(Progress.empty());
  EXPECT_EQ(Progress.back(), 100);
}

}  // namespace
