// Our PDFs checked by qpdf and rendered by poppler's pdftoppm, page by page,
// against the pixels they were made from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "formatregistry.h"
#include "imaging/netpbmread.h"
#include "imagingio.h"
#include "pdffixtures.h"
#include "platform.h"
#include "referencetools_posix.h"
#include "testdata.h"

using namespace pdffixtures;

namespace {

void WriteFile(const std::string& Path, const std::string& Bytes) {
  std::ofstream(Path, std::ios::binary).write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

void ExpectQpdfFindsNoFault(const std::string& Path) {
  const std::string Report = RunReferenceTool("qpdf --check " + ShellQuoted(Path));
  EXPECT_NE(Report.find("No syntax or stream encoding errors found"), std::string::npos) << Report;
}

// Page Page (from 1) rendered as pixels of a point each. pdftoppm smooths
// images that it scales by less than four, so the page is rendered at
// 288 dpi, where every point is a block of 4 x 4 pixels, and each block
// gives its centre.
void RenderPage(const std::string& Path, std::int32_t Page, TIEBitmap& Rendered) {
  constexpr std::int32_t Scale = 4;
  const std::string Number = std::to_string(Page);
  TIEBitmap Fine;
  ASSERT_TRUE(
      ReadNetpbm(RunReferenceTool("pdftoppm -r 288 -f " + Number + " -l " + Number + " " + ShellQuoted(Path)), Fine));
  Rendered.AllocatePixels(Fine.GetWidth() / Scale, Fine.GetHeight() / Scale, ie24RGB);
  for (std::int32_t Y = 0; Y < Rendered.GetHeight(); ++Y) {
    const std::uint8_t* Source = Fine.GetRow(Y * Scale + Scale / 2);
    std::uint8_t* Row = Rendered.GetRow(Y);
    for (std::int32_t X = 0; X < Rendered.GetWidth(); ++X) {
      std::copy_n(Source + (X * Scale + Scale / 2) * 3, 3, Row + X * 3);
    }
  }
}

// The largest and the mean difference of any sample between Expected (any
// format, seen as ie24RGB) and Rendered (ie24RGB of the same size).
struct TDifference {
  std::int32_t Largest = 0;
  double Mean = 0;
};

TDifference Compare(TIEBitmap& Expected, TIEBitmap& Rendered) {
  TIEBitmap Colour;
  Colour.AllocatePixels(Expected.GetWidth(), Expected.GetHeight(), ie24RGB);
  Colour.CopyConverted(Expected);
  TDifference Difference;
  EXPECT_EQ(Rendered.GetWidth(), Colour.GetWidth());
  EXPECT_EQ(Rendered.GetHeight(), Colour.GetHeight());
  if (Rendered.GetWidth() != Colour.GetWidth() || Rendered.GetHeight() != Colour.GetHeight()) {
    Difference.Largest = 256;
    return Difference;
  }
  double Sum = 0;
  const std::int32_t Samples = Colour.GetWidth() * 3;
  for (std::int32_t Y = 0; Y < Colour.GetHeight(); ++Y) {
    const std::uint8_t* Ours = Colour.GetRow(Y);
    const std::uint8_t* Theirs = Rendered.GetRow(Y);
    for (std::int32_t X = 0; X < Samples; ++X) {
      const std::int32_t Delta = std::abs(Ours[X] - Theirs[X]);
      Difference.Largest = std::max(Difference.Largest, Delta);
      Sum += Delta;
    }
  }
  Difference.Mean = Sum / (static_cast<double>(Samples) * Colour.GetHeight());
  return Difference;
}

void FillColour(TIEBitmap& Bitmap, TIEColorBGR Colour) {
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    std::uint8_t* Row = Bitmap.GetRow(Y);
    for (std::int32_t X = 0; X < Bitmap.GetWidth(); ++X) {
      Row[X * 3] = Colour.b;
      Row[X * 3 + 1] = Colour.g;
      Row[X * 3 + 2] = Colour.r;
    }
  }
}

struct TRenderCase {
  const char* What;
  TIEBitmapPixelFormat Format;
  std::uint8_t Compression;
};

TEST(PdfReference, EveryCompressionRendersToOurPixels) {
  TScratchDirectory Scratch;
  const TRenderCase Cases[] = {
      {"24-bit uncompressed", ie24RGB, 0},
      {"24-bit LZW", ie24RGB, 5},
      {"1-bit uncompressed", ie1g, 0},
      {"1-bit RunLength", ie1g, 1},
      {"1-bit Group 4", ie1g, 2},
      {"1-bit Group 3 2-D", ie1g, 3},
      {"1-bit LZW", ie1g, 5},
  };
  for (const TRenderCase& Case : Cases) {
    TIEBitmap Bitmap;
    // Odd sizes: rows that end inside a byte.
    PaintTestPicture(Bitmap, 61, 37, Case.Format);
    TIOParamsVals Params(nullptr);
    Params.PdfCompression = Case.Compression;
    Params.PdfPaperWidth = 61;
    Params.PdfPaperHeight = 37;
    const TWrittenPdf Pdf = WritePdf(Bitmap, Params);
    ASSERT_FALSE(Pdf.Aborted) << Case.What;
    const std::string Path = Scratch.File("page.pdf");
    WriteFile(Path, Pdf.Bytes);
    ExpectQpdfFindsNoFault(Path);
    TIEBitmap Rendered;
    RenderPage(Path, 1, Rendered);
    EXPECT_EQ(Compare(Bitmap, Rendered).Largest, 0) << Case.What;
  }
}

TEST(PdfReference, JpegPagesShowTheirJpegCloseToOurPixels) {
  TScratchDirectory Scratch;
  TIEBitmap Bitmap;
  Bitmap.AllocatePixels(64, 48, ie24RGB);
  for (std::int32_t Y = 0; Y < 48; ++Y) {
    std::uint8_t* Row = Bitmap.GetRow(Y);
    for (std::int32_t X = 0; X < 64; ++X) {
      Row[X * 3] = 128;
      Row[X * 3 + 1] = static_cast<std::uint8_t>(Y * 5);
      Row[X * 3 + 2] = static_cast<std::uint8_t>(X * 4);
    }
  }
  TIOParamsVals Params(nullptr);
  Params.PdfCompression = 4;
  Params.JpegQuality = 90;
  Params.PdfPaperWidth = 64;
  Params.PdfPaperHeight = 48;
  const TWrittenPdf Pdf = WritePdf(Bitmap, Params);
  ASSERT_FALSE(Pdf.Aborted);
  const std::string Path = Scratch.File("jpeg.pdf");
  WriteFile(Path, Pdf.Bytes);
  ExpectQpdfFindsNoFault(Path);
  TIEBitmap Rendered;
  RenderPage(Path, 1, Rendered);
  // The page shows the JPEG data it holds, as djpeg decodes it.
  const std::string Jpeg = Scratch.File("page.jpg");
  WriteFile(Jpeg, PdfStreamData(PdfObjectText(Pdf.Bytes, 3)));
  TIEBitmap Decoded;
  ASSERT_TRUE(ReadNetpbm(RunReferenceTool("djpeg -ppm " + ShellQuoted(Jpeg)), Decoded));
  EXPECT_LE(Compare(Decoded, Rendered).Largest, 1);
  // Lossy: at quality 90 a smooth picture comes back within a level or two
  // on average, and no sample far off.
  const TDifference Difference = Compare(Bitmap, Rendered);
  EXPECT_LE(Difference.Mean, 2.0);
  EXPECT_LE(Difference.Largest, 12);
}

TEST(PdfReference, ImageSitsAtTheTopLeftOfALargerPage) {
  TScratchDirectory Scratch;
  TIEBitmap Bitmap;
  Bitmap.AllocatePixels(100, 50, ie24RGB);
  FillColour(Bitmap, TIEColorBGR{0, 0, 255});
  TIOParamsVals Params(nullptr);
  const std::string Path = Scratch.File("placed.pdf");
  WriteFile(Path, WritePdf(Bitmap, Params).Bytes);
  ExpectQpdfFindsNoFault(Path);
  TIEBitmap Rendered;
  RenderPage(Path, 1, Rendered);
  ASSERT_EQ(Rendered.GetWidth(), 595);
  ASSERT_EQ(Rendered.GetHeight(), 842);
  // 595 x 297 points of red from the top-left corner, white below.
  const auto Pixel = [&](std::int32_t X, std::int32_t Y) {
    const std::uint8_t* P = Rendered.GetRow(Y) + X * 3;
    return std::to_string(P[2]) + "," + std::to_string(P[1]) + "," + std::to_string(P[0]);
  };
  EXPECT_EQ(Pixel(0, 0), "255,0,0");
  EXPECT_EQ(Pixel(594, 295), "255,0,0");
  EXPECT_EQ(Pixel(0, 299), "255,255,255");
  EXPECT_EQ(Pixel(300, 841), "255,255,255");
}

TEST(PdfReference, ThreePagesComeOutInTheirOrder) {
  TScratchDirectory Scratch;
  TIEBitmap Pages[3];
  TIEPdfDocumentHandle Document = BeginPdfDocument();
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  TIOParamsVals Params(nullptr);
  Params.PdfPaperWidth = 40;
  Params.PdfPaperHeight = 30;
  Params.PdfTitle = "Three pages";
  for (std::int32_t Page = 0; Page < 3; ++Page) {
    PaintTestPicture(Pages[Page], 40, 30, Page == 1 ? ie1g : ie24RGB);
    // Each page its own picture.
    if (Page == 2) FillColour(Pages[Page], TIEColorBGR{200, 100, 50});
    AddPdfPage(*Document, Pages[Page], Params, Progress);
  }
  TMemoryStream Stream;
  EndPdfDocument(std::move(Document), Stream, Params);
  ASSERT_FALSE(Aborting);
  const std::string Path = Scratch.File("three.pdf");
  WriteFile(Path, std::string(static_cast<const char*>(Stream.Memory()), static_cast<std::size_t>(Stream.Size())));
  ExpectQpdfFindsNoFault(Path);
  const std::string Info = RunReferenceTool("pdfinfo " + ShellQuoted(Path));
  EXPECT_NE(Info.find("Pages:           3\n"), std::string::npos) << Info;
  EXPECT_NE(Info.find("Title:           Three pages\n"), std::string::npos) << Info;
  for (std::int32_t Page = 0; Page < 3; ++Page) {
    TIEBitmap Rendered;
    RenderPage(Path, Page + 1, Rendered);
    EXPECT_EQ(Compare(Pages[Page], Rendered).Largest, 0) << "page " << Page + 1;
  }
}

// A public photo through the component: loaded from its JPEG file, saved as
// a PDF file, and rendered back to the decoded pixels.
TEST(PdfReference, PublicPhotoSavedAsPdfRendersToItsPixels) {
  TScratchDirectory Scratch;
  TImagingIO IO(nullptr);
  IO.LoadImageFile(TestDataPath("jpeg-testimages", "testorig.jpg"));
  ASSERT_FALSE(IO.Aborting());
  TIEBitmap& Photo = *IO.WorkingBitmap();
  for (const std::uint8_t Compression : {0, 5}) {
    IO.Params().PdfCompression = Compression;
    IO.Params().PdfPaperWidth = Photo.GetWidth();
    IO.Params().PdfPaperHeight = Photo.GetHeight();
    const std::string Path = Scratch.File("photo.pdf");
    IO.SaveImageFile(platform::AnsiToWide(Path));
    ASSERT_FALSE(IO.Aborting());
    EXPECT_EQ(IO.Params().FileType, ioPDF);
    ExpectQpdfFindsNoFault(Path);
    TIEBitmap Rendered;
    RenderPage(Path, 1, Rendered);
    EXPECT_EQ(Compare(Photo, Rendered).Largest, 0) << int{Compression};
  }
  // As a fax page: the photo made bilevel, Group 4.
  Photo.ChangePixelFormat(ie1g);
  IO.Params().PdfCompression = 2;
  const std::string Path = Scratch.File("fax.pdf");
  IO.SaveImageFile(platform::AnsiToWide(Path));
  ASSERT_FALSE(IO.Aborting());
  ExpectQpdfFindsNoFault(Path);
  TIEBitmap Rendered;
  RenderPage(Path, 1, Rendered);
  EXPECT_EQ(Compare(Photo, Rendered).Largest, 0);
}

}  // namespace
