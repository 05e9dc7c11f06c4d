// The embedded pictures read by ImageMagick, a reference PNG decoder.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "iepresetimagedata.h"
#include "pngtestdecoder.h"
#include "referencetools_posix.h"

namespace {

TEST(PresetImagesReference, ImageMagickReadsEachPictureAsWeDo) {
  const TScratchDirectory Scratch;
  // Width, height, colour type and bit depth as identify prints them, in picture order. The loop
  // runs to IEPresetImageCount, so a further picture needs an entry here.
  const char* Kinds[] = {"162 159 6 8", "112 100 2 8", "163 108 3 8", "150 150 3 8"};
  for (std::size_t I = 0; I < IEPresetImageCount; ++I) {
    SCOPED_TRACE(I);
    const std::string Path = Scratch.File("preset" + std::to_string(I) + ".png");
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // tool opens it.
    std::ofstream(Path, std::ios::binary)
        .write(reinterpret_cast<const char*>(IEPresetImageFiles[I].data()),
               static_cast<std::streamsize>(IEPresetImageFiles[I].size()));
    EXPECT_EQ(RunReferenceTool("identify -format '%w %h %[png:IHDR.color-type-orig] %[png:IHDR.bit-depth-orig]' " +
                               ShellQuoted(Path)),
              Kinds[I]);
    // Asks for raw bytes, four a pixel in the order of Png.Rgba, so both can be compared index by
    // index.
    const std::string Pixels = RunReferenceTool("convert " + ShellQuoted(Path) + " -depth 8 rgba:-");
    const TTestPng Png = DecodeTestPng(IEPresetImageFiles[I]);
    // Equal sizes are required first because the loop indexes both buffers.
    ASSERT_EQ(Pixels.size(), Png.Rgba.size());
    // Fully transparent pixels may come back with any colour.
    for (std::size_t P = 0; P < Png.Rgba.size(); P += 4) {
      ASSERT_EQ(static_cast<std::uint8_t>(Pixels[P + 3]), Png.Rgba[P + 3]) << P / 4;
      if (Png.Rgba[P + 3] == 0) continue;
      for (std::size_t C = 0; C < 3; ++C) ASSERT_EQ(static_cast<std::uint8_t>(Pixels[P + C]), Png.Rgba[P + C]) << P / 4;
    }
  }
}

}  // namespace
