// Our TGA reader against netpbm's tgatoppm on the public test images, and
// our TGA output read back by tgatoppm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "imaging/bitmappixels.h"
#include "imaging/netpbmread.h"
#include "platform.h"
#include "referencetools_posix.h"
#include "testdata.h"
#include "tgapcxfixtures.h"

using namespace tgapcxfixtures;

namespace {

std::string TgaDataFile(const std::string& Set, const std::string& File) {
  return platform::WideToAnsi(TestDataPath(Set, File));
}

// Our pixels against the reference decoder's PPM of the same file.
void ExpectSameAsReference(const TBytes& File, const std::string& ReferenceCommand, const std::string& What) {
  TIEBitmap Ours;
  TIOParamsVals Params(nullptr);
  std::unique_ptr<TIEMask> Mask;
  ASSERT_TRUE(ReadTga(File, Ours, Params, Mask)) << What;
  TIEBitmap Reference;
  ASSERT_TRUE(ReadNetpbm(RunReferenceTool(ReferenceCommand), Reference)) << What;
  EXPECT_TRUE(SamePixels(Ours, Reference)) << What;
}

}  // namespace

TEST(TgaReference, PublicImagesReadAsTgatoppmReadsThem) {
  const std::string Files[] = {
      "200x32_p_bl_raw_origin.tga",
      "cross_scan_line.tga",
      "rgb32rle.tga",
      "tga_id_field.tga",
      "tga/common/1x1_l_bl_raw.tga",
      "tga/common/1x1_l_tl_rle.tga",
      "tga/common/200x32_l_bl_raw.tga",
      "tga/common/200x32_l_tl_rle.tga",
      "tga/common/200x32_p_bl_raw.tga",
      "tga/common/200x32_p_tl_rle.tga",
      "tga/common/200x32_rgb_bl_raw.tga",
      "tga/common/200x32_rgb_tl_rle.tga",
      "tga/common/200x32_rgba_bl_raw.tga",
      "tga/common/200x32_rgba_tl_rle.tga",
  };
  for (const std::string& Name : Files) {
    const std::string Path = TgaDataFile("pillow-images", Name);
    ExpectSameAsReference(ReadWholeFile(Path), "tgatoppm " + ShellQuoted(Path), Name);
  }
  // The same pixel data under other descriptors: right to left, and top down
  // too. Neither reference honours the right-to-left bit, so the mirrored
  // files are checked against our plain one.
  TIEBitmap Plain;
  TIOParamsVals Params(nullptr);
  std::unique_ptr<TIEMask> Mask;
  ASSERT_TRUE(ReadTga(ReadWholeFile(TgaDataFile("pillow-images", "rgb32rle.tga")), Plain, Params, Mask));
  const std::int32_t W = Plain.GetWidth();
  const std::int32_t H = Plain.GetHeight();
  TIEBitmap Mirrored;
  ASSERT_TRUE(
      ReadTga(ReadWholeFile(TgaDataFile("pillow-images", "rgb32rle_bottom_right.tga")), Mirrored, Params, Mask));
  ExpectPixelsFrom(
      Mirrored, Plain, W, H, [W](std::int32_t X, std::int32_t Y) { return std::pair(W - 1 - X, Y); }, "bottom right");
  ASSERT_TRUE(ReadTga(ReadWholeFile(TgaDataFile("pillow-images", "rgb32rle_top_right.tga")), Mirrored, Params, Mask));
  ExpectPixelsFrom(
      Mirrored, Plain, W, H, [W, H](std::int32_t X, std::int32_t Y) { return std::pair(W - 1 - X, H - 1 - Y); },
      "top right");
  const std::string Input = TgaDataFile("imagemagick-images", "input.tga");
  ExpectSameAsReference(ReadWholeFile(Input), "tgatoppm " + ShellQuoted(Input), "input.tga");
}

TEST(TgaReference, FilesThePartReadsOtherwise) {
  TIEBitmap Bitmap;
  TIOParamsVals Params(nullptr);
  std::unique_ptr<TIEMask> Mask;
  // 16-bit map entries: the reference scales 5-bit values to 0..255, this
  // reader takes value x 8, so the two lie at most 7 apart.
  const std::string P16 = TgaDataFile("pillow-images", "p_16.tga");
  ASSERT_TRUE(ReadTga(ReadWholeFile(P16), Bitmap, Params, Mask));
  TIEBitmap Reference;
  ASSERT_TRUE(ReadNetpbm(RunReferenceTool("tgatoppm " + ShellQuoted(P16) + " | pamdepth 255"), Reference));
  ASSERT_EQ(Reference.GetWidth(), Bitmap.GetWidth());
  std::int32_t Largest = 0;
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    for (std::int32_t X = 0; X < Bitmap.GetWidth(); ++X) {
      const TIEColorBGR A = Bitmap.GetPixelBGR(X, Y);
      const TIEColorBGR B = Reference.GetPixelBGR(X, Y);
      ASSERT_EQ(A.r % 8, 0);
      Largest = std::max({Largest, std::abs(A.r - B.r), std::abs(A.g - B.g), std::abs(A.b - B.b)});
    }
  }
  EXPECT_LE(Largest, 7);
  // Cut short inside the pixels: tgatoppm stops with a read error, we with Aborting.
  EXPECT_FALSE(
      ReadTga(ReadWholeFile(TgaDataFile("pillow-images", "cross_scan_line_truncated.tga")), Bitmap, Params, Mask));
  // 16-bit grey-and-alpha pixels are read as 5-5-5 colour, which is what a
  // 16-bit pixel is to this reader; only the size is compared.
  ASSERT_TRUE(ReadTga(ReadWholeFile(TgaDataFile("pillow-images", "la.tga")), Bitmap, Params, Mask));
  EXPECT_EQ(Bitmap.GetWidth(), 64);
  EXPECT_EQ(Params.BitsPerSample, 5);
}

TEST(TgaReference, OurFilesReadBackInTgatoppm) {
  TScratchDirectory Scratch;
  struct TCase {
    const char* What;
    std::int32_t Bits;
    std::int32_t Samples;
    bool Compressed;
    bool Grey;
    std::int32_t Colors;
  };
  const TCase Cases[] = {
      {"rgb-rle", 8, 3, true, false, 500},    {"rgb-raw", 8, 3, false, false, 500},
      {"mapped-rle", 8, 1, true, false, 100}, {"mapped-raw", 8, 1, false, false, 100},
      {"grey-rle", 8, 1, true, true, 256},    {"grey-raw", 8, 1, false, true, 256},
      {"alpha", 8, 3, false, false, 50},
  };
  for (const TCase& C : Cases) {
    TIEBitmap Source;
    std::vector<TIEColorBGR> Colors = DistinctColors(C.Colors);
    if (C.Grey) {
      for (std::size_t K = 0; K < Colors.size(); ++K) {
        const auto Level = static_cast<std::uint8_t>(K);
        Colors[K] = MakeColorBGR(Level, Level, Level);
      }
    }
    // Long runs beside changing pixels.
    PaintColors(Source, 300, 9, Colors);
    for (std::int32_t X = 0; X < 150; ++X) Source.SetPixelBGR(X, 4, Colors[0]);
    TIOParamsVals Params(nullptr);
    Params.BitsPerSample = C.Bits;
    Params.SamplesPerPixel = C.Samples;
    Params.TgaCompressed = C.Compressed;
    Params.TgaGrayscale = C.Grey;
    TIEMask Alpha;
    Alpha.AllocatePlane(300, 9, 8);
    Alpha.FillPlane(128);
    const TBytes File = WriteTga(Source, Params, std::string(C.What) == "alpha" ? &Alpha : nullptr);
    const std::string Path = Scratch.File(std::string(C.What) + ".tga");
    std::ofstream(Path, std::ios::binary)
        .write(reinterpret_cast<const char*>(File.data()), static_cast<std::streamsize>(File.size()));
    TIEBitmap Reference;
    ASSERT_TRUE(ReadNetpbm(RunReferenceTool("tgatoppm " + ShellQuoted(Path)), Reference)) << C.What;
    EXPECT_TRUE(SamePixels(Source, Reference)) << C.What;
    ExpectSameAsReference(File, "tgatoppm " + ShellQuoted(Path), C.What);
  }
}
