// FillOrder 2 (bits stored least significant first within each byte) on
// uncompressed pages of samples narrower than a byte: a page gives the same
// pixels in either fill order, for grey of either polarity.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "iebitmap.h"
#include "iestreams.h"
#include "tifffillorderpages.h"
#include "tiffload.h"

namespace {

using namespace tifffillorder;

// The grey level of every pixel of the file's first page; empty when the
// read failed.
std::vector<std::uint8_t> GreyLevels(const std::vector<std::uint8_t>& File) {
  TIEMemStream Stream(File.data(), static_cast<std::int64_t>(File.size()));
  TIEBitmap Bitmap;
  std::vector<std::uint8_t> Levels;
  if (!LoadTiffPage(Stream, Bitmap)) return Levels;
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    for (std::int32_t X = 0; X < Bitmap.GetWidth(); ++X) Levels.push_back(Bitmap.GetPixelAsBGR(X, Y).g);
  }
  return Levels;
}

TEST(TiffFillOrder, PagesOfNarrowSamplesReadAlikeInEitherOrder) {
  for (const std::uint16_t Bits : {1, 2, 4}) {
    for (const std::uint16_t Photometric : {0, 1}) {
      SCOPED_TRACE(std::to_string(Bits) + " bits, photometric " + std::to_string(Photometric));
      const std::vector<std::uint8_t> Expected = ExpectedGreyLevels(Bits, Photometric);
      EXPECT_EQ(GreyLevels(GreyPage(Bits, Photometric, 1)), Expected);
      EXPECT_EQ(GreyLevels(GreyPage(Bits, Photometric, 2)), Expected);
    }
  }
}

}  // namespace
