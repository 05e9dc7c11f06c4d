/*
 * Compares ApplyExifOrientation with ImageMagick. One stored picture is written to a scratch file
 * as a binary PPM, convert turns it upright for each of the eight orientation values, and the
 * result must match the library's pixel for pixel.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "iebitmap.h"
#include "iebits.h"
#include "imaging/bitmappixels.h"
#include "imaging/netpbmread.h"
#include "referencetools_posix.h"

namespace {

void WritePpm(TIEBitmap& Bitmap, const std::string& Path) {
  std::ofstream Out(Path, std::ios::binary);
  Out << "P6\n" << Bitmap.GetWidth() << " " << Bitmap.GetHeight() << "\n255\n";
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    for (std::int32_t X = 0; X < Bitmap.GetWidth(); ++X) {
      const TIEColorBGR C = Bitmap.GetPixelBGR(X, Y);
      Out.put(static_cast<char>(C.r)).put(static_cast<char>(C.g)).put(static_cast<char>(C.b));
    }
  }
}

// ImageMagick's automatic orientation of the same stored picture, for every
// orientation value.
TEST(ApplyExifOrientation, AgreesWithImageMagick) {
  const char* const Names[] = {"TopLeft", "TopRight", "BottomRight", "BottomLeft",
                               "LeftTop", "RightTop", "RightBottom", "LeftBottom"};
  TScratchDirectory Scratch;
  // Unequal sides make a missing swap show: values 5 to 8 give a 4 by 7 picture.
  TIEBitmap Stored(7, 4, ie24RGB);
  FillDistinctPixels(Stored, 12);
  const std::string StoredPath = Scratch.File("stored.ppm");
  WritePpm(Stored, StoredPath);
  for (std::int32_t Orientation = 1; Orientation <= 8; ++Orientation) {
    TIEBitmap Expected;
    // -orient only labels the picture; -auto-orient then moves the pixels, so their order matters.
    // Names starts at value 1, hence the - 1.
    ReadNetpbm(RunReferenceTool("convert " + ShellQuoted(StoredPath) + " -orient " + Names[Orientation - 1] +
                                " -auto-orient ppm:-"),
               Expected);
    TIEBitmap Bitmap;
    // The orientation is applied in place, so each value starts from its own copy of Stored.
    Bitmap.Assign(&Stored);
    ApplyExifOrientation(Bitmap, Orientation);
    ExpectPixelsFrom(
        Bitmap, Expected, Expected.GetWidth(), Expected.GetHeight(),
        [](std::int32_t X, std::int32_t Y) {
          return std::pair{X, Y};
        },
        "orientation " + std::to_string(Orientation));
  }
}

}  // namespace
