#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "iebitmap.h"
#include "iebitmap_testing.h"
#include "iebits.h"
#include "imaging/bitmappixels.h"

namespace {

// Where the stored pixel (SX, SY) of a SW × SH image with EXIF orientation
// Orientation shows on the upright picture, as the EXIF standard words it:
// which side row 0 and column 0 of the stored image are on.
std::pair<std::int32_t, std::int32_t> UprightPositionOf(std::int32_t Orientation, std::int32_t SX, std::int32_t SY,
                                                        std::int32_t SW, std::int32_t SH) {
  switch (Orientation) {
    case 2: return {SW - 1 - SX, SY};           // row 0 top, column 0 right
    case 3: return {SW - 1 - SX, SH - 1 - SY};  // row 0 bottom, column 0 right
    case 4: return {SX, SH - 1 - SY};           // row 0 bottom, column 0 left
    case 5: return {SY, SX};                    // row 0 left, column 0 top
    case 6: return {SH - 1 - SY, SX};           // row 0 right, column 0 top
    case 7: return {SH - 1 - SY, SW - 1 - SX};  // row 0 right, column 0 bottom
    case 8: return {SY, SW - 1 - SX};           // row 0 left, column 0 bottom
    default: return {SX, SY};
  }
}

bool SwapsSides(std::int32_t Orientation) { return Orientation >= 5 && Orientation <= 8; }

// The image as a camera would store it for Orientation, built pixel by pixel
// from the upright one; its alpha channel the same way.
void BuildStored(TIEBitmap& Upright, std::int32_t Orientation, TIEBitmap& Stored) {
  const std::int32_t UW = Upright.GetWidth(), UH = Upright.GetHeight();
  const std::int32_t SW = SwapsSides(Orientation) ? UH : UW, SH = SwapsSides(Orientation) ? UW : UH;
  ASSERT_TRUE(Stored.AllocatePixels(SW, SH, Upright.GetPixelFormat()));
  TIEBitmap* StoredAlpha = Stored.GetAlphaBitmap();
  for (std::int32_t Y = 0; Y < SH; ++Y) {
    for (std::int32_t X = 0; X < SW; ++X) {
      const auto [UX, UY] = UprightPositionOf(Orientation, X, Y, SW, SH);
      SetTestPixel(Stored, X, Y, TestPixelAt(Upright, UX, UY));
      StoredAlpha->GetRow(Y)[X] = Upright.GetAlphaAt(UX, UY);
    }
  }
}

struct TOrientationCase {
  TIEBitmapPixelFormat Format;
  std::int32_t Width, Height;
  bool InFile;
};

std::string DescribeOrientationCase(const TOrientationCase& C, std::int32_t Orientation) {
  return "format " + std::to_string(C.Format) + " " + std::to_string(C.Width) + "x" + std::to_string(C.Height) +
         (C.InFile ? " in file" : "") + ", orientation " + std::to_string(Orientation);
}

// Every orientation of a small asymmetric picture, stored as the EXIF meaning
// says, is turned back into the upright picture, alpha channel included.
TEST(ApplyExifOrientation, TurnsEveryOrientationUpright) {
  TEnoughDiskSpace Disk;
  const TOrientationCase Cases[] = {
      {ie24RGB, 5, 3, false}, {ie8g, 4, 3, false},   {ie1g, 11, 3, false},    {ie1g, 3, 13, false},
      {ieRGB48, 3, 2, false}, {ieCMYK, 2, 3, false}, {ieGray16, 3, 4, false}, {ie24RGB, 7, 4, true},
  };
  for (const auto& C : Cases) {
    TIEBitmap Upright(C.Width, C.Height, C.Format);
    FillDistinctPixels(Upright, 5);
    TIEBitmap* Alpha = Upright.GetAlphaBitmap();
    FillDistinctPixels(*Alpha, 9);
    for (std::int32_t Orientation = 1; Orientation <= 8; ++Orientation) {
      TIEBitmap Stored;
      if (C.InFile) Stored.FileThreshold = 1;
      BuildStored(Upright, Orientation, Stored);
      ASSERT_EQ(Stored.Location(), C.InFile ? ieTempFile : ieInMemory);
      ApplyExifOrientation(Stored, Orientation);
      const std::string What = DescribeOrientationCase(C, Orientation);
      const auto Same = [](std::int32_t X, std::int32_t Y) { return std::pair{X, Y}; };
      ExpectPixelsFrom(Stored, Upright, C.Width, C.Height, Same, What);
      ASSERT_TRUE(Stored.HasAlpha()) << What;
      ExpectPixelsFrom(*Stored.GetAlphaBitmap(), *Alpha, C.Width, C.Height, Same, What + " alpha");
    }
  }
}

TEST(ApplyExifOrientation, KeepsThePaletteOfPaletteImages) {
  TIEBitmap Stored(3, 2, ie8p);
  FillDistinctPixels(Stored, 3);
  Stored.SetPaletteColor(7, MakeColorBGR(10, 20, 30));
  ApplyExifOrientation(Stored, 6);
  EXPECT_EQ(Stored.GetWidth(), 2);
  EXPECT_TRUE(SameColorBGR(Stored.GetPaletteColor(7), MakeColorBGR(10, 20, 30)));
}

TEST(ApplyExifOrientation, OtherValuesLeaveTheImageAlone) {
  TIEBitmap Original(3, 2, ie24RGB);
  FillDistinctPixels(Original, 1);
  for (const std::int32_t Orientation : {1, 0, -1, 9, 255}) {
    TIEBitmap Bitmap;
    Bitmap.Assign(&Original);
    ApplyExifOrientation(Bitmap, Orientation);
    ExpectPixelsFrom(
        Bitmap, Original, 3, 2,
        [](std::int32_t X, std::int32_t Y) {
          return std::pair{X, Y};
        },
        "orientation " + std::to_string(Orientation));
  }
}

}  // namespace
