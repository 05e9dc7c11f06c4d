// An exported DIB behind a BMP file header reads in bmptopnm with its size,
// its rows in order and, in exiftool, its resolution.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "iebitmap.h"
#include "iedibexport.h"
#include "referencetools_posix.h"

namespace {

void WriteBmpFile(const std::string& Path, const std::vector<std::uint8_t>& Dib) {
  // The pixels start after both headers and the colour table, at 54 for 24 bits. Byte 14 is the
  // low byte of the bit depth, so Dib must hold at least a header; an empty export may not be
  // passed.
  const auto PixelOffset = static_cast<std::uint32_t>(14 + 40 + (Dib[14] == 1 ? 8 : Dib[14] == 8 ? 1024 : 0));
  const auto FileSize = static_cast<std::uint32_t>(14 + Dib.size());
  std::vector<std::uint8_t> File = {'B', 'M'};
  // The zero in the middle fills the reserved field between file size and pixel offset.
  for (std::uint32_t Value : {FileSize, 0u, PixelOffset})
    for (int I = 0; I < 4; ++I) File.push_back(static_cast<std::uint8_t>(Value >> (8 * I)));
  File.insert(File.end(), Dib.begin(), Dib.end());
  // The temporary stream closes at the end of this statement, so the file is complete before a
  // tool opens it.
  std::ofstream(Path, std::ios::binary)
      .write(reinterpret_cast<const char*>(File.data()), static_cast<std::streamsize>(File.size()));
}

TEST(BuildPackedDIBReference, BmptopnmReadsSizeRowOrderAndResolution) {
  // 5 × 3 with a distinct colour per pixel; exported from column 1, row 1 on.
  TIEBitmap Bitmap(5, 3, ie24RGB);
  for (std::int32_t Y = 0; Y < 3; ++Y)
    for (std::int32_t X = 0; X < 5; ++X) {
      std::uint8_t* Pixel = Bitmap.GetRow(Y) + X * 3;
      Pixel[0] = static_cast<std::uint8_t>(X * 40), Pixel[1] = static_cast<std::uint8_t>(Y * 80), Pixel[2] = 7;
    }
  TScratchDirectory Scratch;
  const std::string Bmp = Scratch.File("export.bmp");
  // Zero for the right and bottom ends means up to the bitmap's edge, leaving 4 x 2 pixels.
  WriteBmpFile(Bmp, BuildPackedDIB(Bitmap, 1, 1, 0, 0, 300, 150));
  const std::string Ppm = RunReferenceTool("bmptopnm " + ShellQuoted(Bmp) + " 2>/dev/null | pnmtoplainpnm");
  std::string Expected = "P3\n4 2\n255\n";
  for (std::int32_t Y = 1; Y < 3; ++Y) {
    // PPM lists red first, the reverse of the stored bytes.
    for (std::int32_t X = 1; X < 5; ++X) Expected += "7 " + std::to_string(Y * 80) + " " + std::to_string(X * 40) + " ";
    Expected += "\n";
  }
  EXPECT_EQ(Ppm, Expected);
  // 150 / 0.0254 is 5905.5, so the expected 5905 shows truncation.
  EXPECT_EQ(RunReferenceTool("exiftool -s -s -s -PixelsPerMeterX -PixelsPerMeterY " + ShellQuoted(Bmp)),
            "11811\n5905\n");
}

}  // namespace
