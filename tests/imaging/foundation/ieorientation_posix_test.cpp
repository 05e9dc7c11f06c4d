#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "iebitmap.h"
#include "iebits.h"
#include "imaging/bitmappixels.h"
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

// A binary PPM as an ie24RGB bitmap.
void ReadPpm(const std::string& Data, TIEBitmap& Bitmap) {
  std::istringstream In(Data);
  std::string Magic;
  std::int32_t Width = 0, Height = 0, Max = 0;
  In >> Magic >> Width >> Height >> Max;
  In.get();
  ASSERT_EQ(Magic, "P6");
  ASSERT_EQ(Max, 255);
  ASSERT_TRUE(Bitmap.AllocatePixels(Width, Height, ie24RGB));
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    for (std::int32_t X = 0; X < Width; ++X) {
      char RGB[3];
      ASSERT_TRUE(In.read(RGB, 3));
      Bitmap.SetPixelBGR(X, Y,
                         MakeColorBGR(static_cast<std::uint8_t>(RGB[0]), static_cast<std::uint8_t>(RGB[1]),
                                      static_cast<std::uint8_t>(RGB[2])));
    }
  }
}

// ImageMagick's automatic orientation of the same stored picture, for every
// orientation value.
TEST(ApplyExifOrientation, AgreesWithImageMagick) {
  const char* const Names[] = {"TopLeft", "TopRight", "BottomRight", "BottomLeft",
                               "LeftTop", "RightTop", "RightBottom", "LeftBottom"};
  TScratchDirectory Scratch;
  TIEBitmap Stored(7, 4, ie24RGB);
  FillDistinctPixels(Stored, 12);
  const std::string StoredPath = Scratch.File("stored.ppm");
  WritePpm(Stored, StoredPath);
  for (std::int32_t Orientation = 1; Orientation <= 8; ++Orientation) {
    TIEBitmap Expected;
    ReadPpm(RunReferenceTool("convert " + ShellQuoted(StoredPath) + " -orient " + Names[Orientation - 1] +
                             " -auto-orient ppm:-"),
            Expected);
    TIEBitmap Bitmap;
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
