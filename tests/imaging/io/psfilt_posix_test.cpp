// Our PostScript rendered by Ghostscript against our own pixels. With the
// page as large in points as the image in pixels, rendered at 72 dots per
// inch, every image pixel covers exactly one device pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "iebitmap.h"
#include "iepixelhelpers.h"
#include "iepsfilt.h"
#include "imaging/netpbmread.h"
#include "ioparams.h"
#include "psdocuments.h"
#include "referencetools_posix.h"

using namespace psdocuments;

namespace {

// The pages of a document as Ghostscript renders them, in RGB.
std::vector<std::string> RenderedPages(const std::string& Document, const TScratchDirectory& Dir,
                                       std::int32_t PageWidth, std::int32_t PageHeight) {
  const std::string Input = Dir.File("page.ps");
  std::ofstream(Input, std::ios::binary) << Document;
  RunReferenceTool("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=ppmraw -r72 -dFIXEDMEDIA -dDEVICEWIDTHPOINTS=" +
                   std::to_string(PageWidth) + " -dDEVICEHEIGHTPOINTS=" + std::to_string(PageHeight) +
                   " -sOutputFile=" + Dir.File("page-%d.ppm") + " " + Input);
  std::vector<std::string> Pages;
  for (int Page = 1;; ++Page) {
    const std::vector<std::uint8_t> Bytes = ReadWholeFile(Dir.File("page-" + std::to_string(Page) + ".ppm"));
    if (Bytes.empty()) break;
    std::string Picture(Bytes.begin(), Bytes.end());
    // Ghostscript names itself in a comment line behind the magic number.
    if (Picture.compare(2, 2, "\n#") == 0) Picture.erase(3, Picture.find('\n', 3) - 2);
    Pages.push_back(Picture);
  }
  return Pages;
}

// The one page of Bitmap's document with Compression as Ghostscript renders it.
bool RenderOnePage(TIEBitmap& Bitmap, std::uint8_t Compression, TIEBitmap& Rendered) {
  TScratchDirectory Dir;
  TIOParamsVals Params(nullptr);
  Params.PsCompression = Compression;
  Params.PsPaperWidth = Bitmap.GetWidth();
  Params.PsPaperHeight = Bitmap.GetHeight();
  const std::vector<std::string> Pages =
      RenderedPages(OnePageDocument(Bitmap, Params), Dir, Bitmap.GetWidth(), Bitmap.GetHeight());
  if (Pages.size() != 1) {
    ADD_FAILURE() << Pages.size() << " pages rendered";
    return false;
  }
  return ReadNetpbm(Pages[0], Rendered);
}

// The largest difference of a sample between the two 24-bit pictures.
std::int32_t LargestDifference(TIEBitmap& Expected, TIEBitmap& Rendered) {
  EXPECT_EQ(Rendered.GetWidth(), Expected.GetWidth());
  EXPECT_EQ(Rendered.GetHeight(), Expected.GetHeight());
  if (Rendered.GetWidth() != Expected.GetWidth() || Rendered.GetHeight() != Expected.GetHeight()) return 256;
  std::int32_t Largest = 0;
  for (std::int32_t Y = 0; Y < Expected.GetHeight(); ++Y) {
    const std::uint8_t* A = Expected.GetRow(Y);
    const std::uint8_t* B = Rendered.GetRow(Y);
    for (std::int32_t X = 0; X < Expected.GetWidth() * 3; ++X) Largest = std::max(Largest, std::abs(A[X] - B[X]));
  }
  return Largest;
}

}  // namespace

TEST(PsWriterGhostscript, ColorPagesRenderToOurPixels) {
  TIEBitmap Bitmap;
  PaintPattern(Bitmap, 67, 45, ie24RGB);
  TIEBitmap Rendered;
  ASSERT_TRUE(RenderOnePage(Bitmap, psRunLength, Rendered));
  EXPECT_EQ(LargestDifference(Bitmap, Rendered), 0);
  // JPEG is lossy: close, not equal.
  ASSERT_TRUE(RenderOnePage(Bitmap, psJpeg, Rendered));
  EXPECT_LE(LargestDifference(Bitmap, Rendered), 48);
  EXPECT_GT(LargestDifference(Bitmap, Rendered), 0);
}

TEST(PsWriterGhostscript, BilevelPagesRenderToOurPixels) {
  // A width that is no multiple of 8 and rows that differ from each other.
  TIEBitmap Bitmap;
  PaintPattern(Bitmap, 61, 37, ie1g);
  for (const std::uint8_t Compression : {psRunLength, psCcittG4, psCcittG3TwoDimensional, psJpeg}) {
    SCOPED_TRACE(testing::Message() << "compression " << int{Compression});
    TIEBitmap Rendered;
    ASSERT_TRUE(RenderOnePage(Bitmap, Compression, Rendered));
    ASSERT_EQ(Rendered.GetWidth(), 61);
    ASSERT_EQ(Rendered.GetHeight(), 37);
    std::int32_t Wrong = 0;
    for (std::int32_t Y = 0; Y < 37; ++Y) {
      for (std::int32_t X = 0; X < 61; ++X) {
        // Our 1 is white.
        const std::uint8_t Expected = GetRowBit(Bitmap.GetRow(Y), X) != 0 ? 255 : 0;
        if (Rendered.GetRow(Y)[X * 3] != Expected) ++Wrong;
      }
    }
    EXPECT_EQ(Wrong, 0);
  }
}

TEST(PsWriterGhostscript, DocumentOfThreePagesRendersThemInOrder) {
  TScratchDirectory Dir;
  TIOParamsVals Params(nullptr);
  Params.PsCompression = psRunLength;
  Params.PsPaperWidth = 20;
  Params.PsPaperHeight = 10;
  TMemoryStream Stream;
  std::unique_ptr<TIEPsDocument> Document = BeginPsDocument(Stream, Params);
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  const std::uint8_t Reds[] = {30, 130, 230};
  for (const std::uint8_t Red : Reds) {
    TIEBitmap Page(20, 10, ie24RGB);
    for (std::int32_t Y = 0; Y < 10; ++Y) {
      for (std::int32_t X = 0; X < 20; ++X) {
        std::uint8_t* Pixel = Page.GetRow(Y) + X * 3;
        Pixel[0] = 10;
        Pixel[1] = 20;
        Pixel[2] = Red;
      }
    }
    AddPsPage(*Document, Stream, Page, Params, Progress);
  }
  EndPsDocument(std::move(Document), Stream);
  const std::vector<std::string> Pages = RenderedPages(WrittenText(Stream), Dir, 20, 10);
  ASSERT_EQ(Pages.size(), 3u);
  for (std::size_t Index = 0; Index < 3; ++Index) {
    TIEBitmap Rendered;
    ASSERT_TRUE(ReadNetpbm(Pages[Index], Rendered));
    const std::uint8_t* Pixel = Rendered.GetRow(5) + 10 * 3;
    EXPECT_EQ(Pixel[2], Reds[Index]) << "page " << Index + 1;
    EXPECT_EQ(Pixel[0], 10);
  }
}
