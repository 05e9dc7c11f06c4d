#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "ieresamplefast.h"
#include "platform.h"
#include "referencetools_posix.h"
#include "testdata.h"

namespace {

// ImageMagick's raw RGB bytes of the photo, scaled to Width × Height when
// Scale is given.
std::string PhotoRGB(const std::string& Scale) {
  const std::string Photo = platform::WideToAnsi(TestDataPath("jpeg-testimages", "testorig.jpg"));
  return RunReferenceTool("convert " + ShellQuoted(Photo) + (Scale.empty() ? "" : " -scale " + Scale + "!") +
                          " -depth 8 rgb:-");
}

void LoadRGB(const std::string& Bytes, std::int32_t Width, std::int32_t Height, TIEBitmap& Bitmap) {
  ASSERT_EQ(Bytes.size(), static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height) * 3);
  ASSERT_TRUE(Bitmap.AllocatePixels(Width, Height, ie24RGB));
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    for (std::int32_t X = 0; X < Width; ++X) {
      const auto* P =
          reinterpret_cast<const std::uint8_t*>(Bytes.data()) + (static_cast<std::size_t>(Y) * Width + X) * 3;
      Bitmap.SetPixelBGR(X, Y, MakeColorBGR(P[0], P[1], P[2]));
    }
  }
}

// The boxes of the fast route share their edge pixels while ImageMagick's
// -scale weighs partial pixels, so the two agree only closely; a shifted,
// flipped or channel-swapped result lies far off (measured: 1.6 to 2.7 here,
// over 12 for a shift by one target pixel, over 45 for swapped channels).
TEST(ResampleFastLinear, ShrinksThePhotoCloseToImageMagickBoxScaling) {
  TIEBitmap Photo;
  LoadRGB(PhotoRGB(""), 227, 149, Photo);
  for (const auto& [Width, Height] : {std::pair{57, 38}, std::pair{113, 75}, std::pair{20, 13}}) {
    const std::string Size = std::to_string(Width) + "x" + std::to_string(Height);
    TIEBitmap Expected;
    LoadRGB(PhotoRGB(Size), Width, Height, Expected);
    TIEBitmap Target(Width, Height, ie24RGB);
    ResampleFastLinear24(Photo, Target);
    std::int64_t Difference = 0;
    for (std::int32_t Y = 0; Y < Height; ++Y) {
      for (std::int32_t X = 0; X < Width; ++X) {
        const TIEColorBGR A = Target.GetPixelBGR(X, Y), B = Expected.GetPixelBGR(X, Y);
        Difference += std::abs(A.r - B.r) + std::abs(A.g - B.g) + std::abs(A.b - B.b);
      }
    }
    const double MeanDifference = static_cast<double>(Difference) / (Width * Height * 3);
    EXPECT_LT(MeanDifference, 4.0) << Size;
  }
}

}  // namespace
