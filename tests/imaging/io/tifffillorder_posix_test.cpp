// Pages in FillOrder 2 written by libtiff itself (tiffcp -f lsb2msb), read by
// the TIFF reader and by tiff2rgba: the same grey levels.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "iebitmap.h"
#include "referencetools_posix.h"
#include "stream.h"
#include "tifffillorderpages.h"
#include "tiffload.h"

namespace {

using namespace tifffillorder;

// Builds a grey page in FillOrder 1 for each pairing of 2 or 4 bits with photometric 0 or 1, and
// has tiffcp rewrite it with the bits of each byte reversed. The rewritten file then goes two
// ways: through LoadTiffPage into a bitmap, and through tiff2rgba and convert into raw RGB bytes.
// The green values of both are compared pixel by pixel, so the expected levels come from the
// reference tools and not from ExpectedGreyLevels.
TEST(TiffFillOrderPosix, LibtiffsFillOrder2PagesReadAsTiff2rgbaReadsThem) {
  TScratchDirectory Scratch;
  for (const std::uint16_t Bits : {2, 4}) {
    for (const std::uint16_t Photometric : {0, 1}) {
      SCOPED_TRACE(std::to_string(Bits) + " bits, photometric " + std::to_string(Photometric));
      const std::string Source = Scratch.File("source.tif");
      const std::string Reversed = Scratch.File("reversed.tif");
      const std::vector<std::uint8_t> Page = GreyPage(Bits, Photometric, 1);
      // The temporary stream closes at the end of this statement, so the whole page is on disk
      // before tiffcp opens it.
      std::ofstream(Source, std::ios::binary)
          .write(reinterpret_cast<const char*>(Page.data()), static_cast<std::streamsize>(Page.size()));
      RunReferenceTool("tiffcp -f lsb2msb " + ShellQuoted(Source) + " " + ShellQuoted(Reversed));
      // Without this tag in the copy, the comparison below could pass on a page that was never
      // reversed.
      ASSERT_NE(RunReferenceTool("tiffinfo " + ShellQuoted(Reversed)).find("FillOrder: lsb-to-msb"), std::string::npos);

      TFileStream File(platform::AnsiToWide(Reversed), fmOpenRead | fmShareDenyWrite);
      TIEBitmap Bitmap;
      ASSERT_TRUE(LoadTiffPage(File, Bitmap));

      const std::string Converted = Scratch.File("rgba.tif");
      RunReferenceTool("tiff2rgba -c none -n " + ShellQuoted(Reversed) + " " + ShellQuoted(Converted));
      const std::string Reference = RunReferenceTool("convert " + ShellQuoted(Converted) + " -depth 8 rgb:-");
      // Three bytes for each of 12 x 3 pixels make 108; a shorter result would be indexed past its
      // end below.
      ASSERT_EQ(Reference.size(), 3u * PageWidth * PageHeight);
      for (std::int32_t Y = 0; Y < PageHeight; ++Y) {
        for (std::int32_t X = 0; X < PageWidth; ++X) {
          // Green is the second byte of a triple: pixel (2, 1) is at 3 * (12 + 2) + 1 = 43.
          EXPECT_EQ(Bitmap.GetPixelAsBGR(X, Y).g, static_cast<std::uint8_t>(Reference[3 * (Y * PageWidth + X) + 1]))
              << X << "," << Y;
        }
      }
    }
  }
}

}  // namespace
