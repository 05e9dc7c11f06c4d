// The raw harness's seeds of small cameras' files develop to pictures pinned
// by their sums: a Fuji picture turned upright, in full and at half size, and
// a Rollei's at half size. The sums are this build's (the output curve's
// powers come from the C library), so only the native build checks them.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bitmaphash.h"
#include "codecprogress.h"
#include "iebitmap.h"
#include "ieraw.h"
#include "iestreams.h"
#include "ioparams.h"

namespace {

std::vector<std::uint8_t> SeedBytes(const std::string& Name) {
  std::ifstream File(std::string(STAMPORA_FUZZ_SEEDS) + "/rawreader_fuzz/" + Name, std::ios::binary);
  return {std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(CameraRawSeeds, DevelopToTheSamePictures) {
  const struct {
    const char* Seed;
    bool HalfSize;
    std::int32_t Width, Height;
    TIEBitmapPixelFormat Format;
    std::uint64_t Hash;
  } Cases[] = {
      {"fuji_s5000.raf", false, 2848, 2152, ie24RGB, 0x3c3f7265d4eaa825},
      {"fuji_s5000.raf", true, 1424, 1074, ieRGB48, 0x7b7113f080bdd097},
      {"rollei.raw", true, 658, 500, ieRGB48, 0x20dee7b8f04dc3d6},
  };
  for (const auto& Case : Cases) {
    const std::vector<std::uint8_t> File = SeedBytes(Case.Seed);
    ASSERT_FALSE(File.empty()) << Case.Seed;
    TIOParamsVals Params(nullptr);
    // As the harness reads them: a half-size picture in 16 bits a sample.
    Params.CameraRawHalfSize = Case.HalfSize;
    Params.NativePixelFormat = Case.HalfSize;
    TIEMemStream Stream(File.data(), static_cast<std::int64_t>(File.size()));
    TIEAbortFlag Aborting = false;
    TCodecProgress Progress;
    Progress.Aborting = &Aborting;
    TIEBitmap Bitmap;
    ReadCameraRawStream(Stream, Bitmap, Params, false, Progress);
    ASSERT_FALSE(Aborting) << Case.Seed;
    EXPECT_EQ(Bitmap.GetWidth(), Case.Width) << Case.Seed;
    EXPECT_EQ(Bitmap.GetHeight(), Case.Height) << Case.Seed;
    EXPECT_EQ(Bitmap.GetPixelFormat(), Case.Format) << Case.Seed;
    EXPECT_EQ(PixelHash(Bitmap), Case.Hash) << Case.Seed << (Case.HalfSize ? " at half size" : "");
  }
}
