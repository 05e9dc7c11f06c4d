/*
 * Writes small documents to memory and compares the text of their numbered objects with the exact
 * PDF syntax expected. Most tests go through WritePdf for one page; the last one drives
 * BeginPdfDocument, AddPdfPage and EndPdfDocument itself, in that order. The expected numbers
 * follow one layout: 1 is the catalogue, 2 the shared resources, then each page takes three
 * objects (image, contents, page), and the page tree and the information come last. With n pages
 * those two are 3n + 3 and 3n + 4, so a change in the order of objects shifts numbers throughout
 * these tests.
 */
#include "pdffilt.h"

#include <gtest/gtest.h>

#include <string>

#include "iedatetime.h"
#include "ierunlength.h"
#include "pdffixtures.h"

using namespace pdffixtures;

namespace {

TEST(PdfWriter, OnePageDocumentHasItsObjectsInTheirPlaces) {
  TIEBitmap Bitmap;
  PaintTestPicture(Bitmap, 100, 50, ie1g);
  // The defaults matter here: they select Group 4 for a 1-bit picture and a page of 595 x 842
  // points.
  TIOParamsVals Params(nullptr);
  const TWrittenPdf Pdf = WritePdf(Bitmap, Params);
  ASSERT_FALSE(Pdf.Aborted);
  EXPECT_EQ(Pdf.Bytes.rfind("%PDF-1.4\n", 0), 0u);
  EXPECT_EQ(Pdf.Bytes.substr(Pdf.Bytes.size() - 6), "%%EOF\n");
  // Size is one more than the highest object number, because the cross-reference table also has an
  // entry 0: seven objects give 8.
  EXPECT_NE(Pdf.Bytes.find("trailer\n<< /Size 8\n/Root 1 0 R\n/Info 7 0 R\n>>\n"), std::string::npos);
  ExpectCrossReferencesHit(Pdf.Bytes);

  EXPECT_EQ(PdfObjectText(Pdf.Bytes, 1), "<< /Type /Catalog\n/Pages 6 0 R\n>>");
  EXPECT_EQ(PdfObjectText(Pdf.Bytes, 2), "<< /ProcSet [/PDF /ImageB ]\n/XObject << /lm1 3 0 R\n>>\n>>");
  const std::string Image = PdfObjectText(Pdf.Bytes, 3);
  EXPECT_EQ(Image.rfind("<< /Type /XObject\n/Subtype /Image\n/Length ", 0), 0u) << Image;
  // K -1 means Group 4. With EndOfBlock false the data need not carry an end mark, so a decoder
  // relies on Rows to know where to stop.
  EXPECT_NE(Image.find("/Filter /CCITTFaxDecode\n/DecodeParms << /K -1\n/BlackIs1 true\n/Columns 100\n/Rows 50\n"
                       "/EndOfLine false\n/Uncompressed true\n/EncodedByteAlign false\n/EndOfBlock false\n>>\n"
                       "/ColorSpace /DeviceGray\n/BitsPerComponent 1\n/Width 100\n/Height 50\n>>\nstream\n"),
            std::string::npos)
      << Image;
  // The picture is scaled to fit: the smaller of 595 / 100 and 842 / 50 is 5.95, giving 595 x
  // 297.5, cut to 297. PDF measures from the bottom, so the top-left corner needs an offset of 842
  // - 297 = 545. The length of 32 leaves out the line break before endstream.
  EXPECT_EQ(PdfObjectText(Pdf.Bytes, 4), "<< /Length 32\n>>\nstream\nq\n595 0 0 297 0 545 cm\n/lm1 Do\nQ\nendstream");
  EXPECT_EQ(PdfObjectText(Pdf.Bytes, 5),
            "<< /Type /Page\n/Resources 2 0 R\n/MediaBox [0 0 595 842 ]\n/Contents 4 0 R\n/Parent 6 0 R\n>>");
  EXPECT_EQ(PdfObjectText(Pdf.Bytes, 6), "<< /Type /Pages\n/Kids [5 0 R ]\n/Count 1\n>>");
  // The writer stores the sample layout it used back into the caller's parameters.
  EXPECT_EQ(Params.BitsPerSample, 1);
  EXPECT_EQ(Params.SamplesPerPixel, 1);
}

TEST(PdfWriter, InformationHoldsTheGivenTextsAndTheCreationDate) {
  TIEBitmap Bitmap;
  PaintTestPicture(Bitmap, 4, 4, ie24RGB);
  TIOParamsVals Params(nullptr);
  const TIEDateTime Before = IELocalNow();
  const std::string Plain = PdfObjectText(WritePdf(Bitmap, Params).Bytes, 7);
  // Only the date: yyyymmddhhmmss, taken while the document was written.
  ASSERT_EQ(Plain.size(), std::string("<< /CreationDate (D:20261213053000)\n>>").size()) << Plain;
  EXPECT_EQ(Plain.rfind("<< /CreationDate (D:" + std::to_string(Before.Year), 0), 0u) << Plain;

  // Parentheses delimit PDF strings, so those inside the title have to come out with a backslash
  // before them.
  Params.PdfTitle = "T(1)";
  Params.PdfKeywords = "k";
  Params.PdfProducer = "p";
  const std::string Full = PdfObjectText(WritePdf(Bitmap, Params).Bytes, 7);
  EXPECT_EQ(Full.rfind("<< /Title (T\\(1\\))\n/Keywords (k)\n/Producer (p)\n/CreationDate (D:", 0), 0u) << Full;
}

TEST(PdfWriter, TwentyFourBitPagesAreRGBUnlessJpegOrLzwIsAsked) {
  TIEBitmap Bitmap;
  PaintTestPicture(Bitmap, 3, 2, ie24RGB);
  // Bitmap rows hold blue, green, red, while DeviceRGB wants red first. The PDF rows follow each
  // other without padding: 2 rows of 9 bytes, 18 in all.
  std::string Expected;
  for (std::int32_t Y = 0; Y < 2; ++Y) {
    for (std::int32_t X = 0; X < 3; ++X) {
      const std::uint8_t* Pixel = Bitmap.GetRow(Y) + X * 3;
      Expected += {static_cast<char>(Pixel[2]), static_cast<char>(Pixel[1]), static_cast<char>(Pixel[0])};
    }
  }
  // Every compression of 1-bit pages leaves 24-bit pixels as they are.
  for (const std::uint8_t Compression : {0, 1, 2, 3, 6}) {
    TIOParamsVals Params(nullptr);
    Params.PdfCompression = Compression;
    const std::string Image = PdfObjectText(WritePdf(Bitmap, Params).Bytes, 3);
    EXPECT_EQ(PdfStreamData(Image), Expected) << int{Compression};
    EXPECT_EQ(Image.find("/Filter"), std::string::npos) << int{Compression};
    EXPECT_NE(Image.find("/ColorSpace /DeviceRGB\n/BitsPerComponent 8\n/Width 3\n/Height 2\n"), std::string::npos);
    EXPECT_EQ(Params.BitsPerSample, 8);
    EXPECT_EQ(Params.SamplesPerPixel, 3);
  }
  TIOParamsVals Params(nullptr);
  Params.PdfCompression = 4;
  std::string Image = PdfObjectText(WritePdf(Bitmap, Params).Bytes, 3);
  EXPECT_NE(Image.find("/Filter /DCTDecode\n/ColorSpace /DeviceRGB\n"), std::string::npos);
  // FF D8 is the marker that opens a JPEG stream.
  EXPECT_EQ(PdfStreamData(Image).substr(0, 2), "\xFF\xD8");
  // A grey JPEG has a single component, so the colour space named in the image object has to
  // change with it.
  Params.JpegColorSpace = JpegColorSpaceGrey;
  Image = PdfObjectText(WritePdf(Bitmap, Params).Bytes, 3);
  EXPECT_NE(Image.find("/Filter /DCTDecode\n/ColorSpace /DeviceGray\n"), std::string::npos);
  // JpegColorSpace is still grey here, yet the page below is DeviceRGB: the setting counts for
  // JPEG pages only.
  Params.PdfCompression = 5;
  Image = PdfObjectText(WritePdf(Bitmap, Params).Bytes, 3);
  EXPECT_NE(Image.find("/Filter /LZWDecode\n/ColorSpace /DeviceRGB\n"), std::string::npos);
}

TEST(PdfWriter, OneBitPagesTakeTheirCompressions) {
  TIEBitmap Bitmap;
  PaintTestPicture(Bitmap, 10, 3, ie1g);
  std::string Packed;
  // Ten pixels fill 2 bytes, the last 6 bits unused. Only those 2 are taken from each row, so any
  // row padding in memory stays out of the expected 6 bytes.
  for (std::int32_t Y = 0; Y < 3; ++Y) Packed.append(reinterpret_cast<const char*>(Bitmap.GetRow(Y)), 2);

  TIOParamsVals Params(nullptr);
  Params.PdfCompression = 0;
  std::string Image = PdfObjectText(WritePdf(Bitmap, Params).Bytes, 3);
  EXPECT_EQ(PdfStreamData(Image), Packed);
  EXPECT_EQ(Image.find("/Filter"), std::string::npos);

  Params.PdfCompression = 1;
  Image = PdfObjectText(WritePdf(Bitmap, Params).Bytes, 3);
  // The buffer leaves room for data that grows when coded, 13 bytes for 6, and is then cut to the
  // size the coder returns. The three rows are coded as one block, so runs may cross row ends.
  std::string Coded(Packed.size() * 2 + 1, '\0');
  Coded.resize(static_cast<std::size_t>(RunLengthEncode(reinterpret_cast<const std::uint8_t*>(Packed.data()),
                                                        static_cast<std::int32_t>(Packed.size()),
                                                        reinterpret_cast<std::uint8_t*>(Coded.data()))));
  EXPECT_EQ(PdfStreamData(Image), Coded);
  EXPECT_NE(Image.find("/Filter [/RunLengthDecode ]\n/ColorSpace /DeviceGray\n/BitsPerComponent 1\n"),
            std::string::npos);

  // JPEG has no 1-bit form: Group 3 two-dimensional, and the parameters say so.
  Params.PdfCompression = 4;
  Image = PdfObjectText(WritePdf(Bitmap, Params).Bytes, 3);
  EXPECT_NE(Image.find("/Filter /CCITTFaxDecode\n/DecodeParms << /K 1\n"), std::string::npos);
  // The replacement is written back, so a caller that reuses Params goes on with 3, not 4.
  EXPECT_EQ(Params.PdfCompression, 3);

  Params.PdfCompression = 5;
  Image = PdfObjectText(WritePdf(Bitmap, Params).Bytes, 3);
  EXPECT_NE(Image.find("/Filter /LZWDecode\n/ColorSpace /DeviceGray\n"), std::string::npos);
}

TEST(PdfWriter, FailuresAreReportedAndTheDocumentStillEnds) {
  // LZW without a coder.
  TIEBitmap Bitmap;
  PaintTestPicture(Bitmap, 8, 8, ie24RGB);
  TIOParamsVals Params(nullptr);
  Params.PdfCompression = 5;
  Params.TiffLzwCompressor = nullptr;
  TWrittenPdf Pdf = WritePdf(Bitmap, Params);
  EXPECT_TRUE(Pdf.Aborted);
  // Even after a failed page the document is closed with a cross-reference table that matches its
  // objects.
  ExpectCrossReferencesHit(Pdf.Bytes);

  // An empty bitmap has no size to place: no page.
  TIEBitmap Empty;
  TIOParamsVals EmptyParams(nullptr);
  Pdf = WritePdf(Empty, EmptyParams);
  EXPECT_TRUE(Pdf.Aborted);
  EXPECT_NE(Pdf.Bytes.find("/Count 0\n"), std::string::npos);
  ExpectCrossReferencesHit(Pdf.Bytes);
}

TEST(PdfWriter, PagesShareTheResourcesAndKeepTheirOrder) {
  TIEPdfDocumentHandle Document = BeginPdfDocument();
  // Progress holds only a pointer to this flag, so the flag has to outlive the AddPdfPage calls.
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  TIOParamsVals Params(nullptr);
  Params.PdfPaperWidth = 200;
  Params.PdfPaperHeight = 100;
  // Each bitmap is gone before EndPdfDocument runs, so a page must not depend on its pixels once
  // AddPdfPage has returned.
  for (const std::int32_t Width : {10, 20, 40}) {
    TIEBitmap Bitmap;
    PaintTestPicture(Bitmap, Width, 10, ie24RGB);
    AddPdfPage(*Document, Bitmap, Params, Progress);
  }
  TMemoryStream Stream;
  // The handle is moved in, so the document is given up here and can take no more pages.
  EndPdfDocument(std::move(Document), Stream, Params);
  // Nothing happens without a document.
  EndPdfDocument(nullptr, Stream, Params);
  const std::string Pdf(static_cast<const char*>(Stream.Memory()), static_cast<std::size_t>(Stream.Size()));
  EXPECT_FALSE(Aborting);
  ExpectCrossReferencesHit(Pdf);
  // Three objects a page put the images at 3, 6 and 9, and the page objects at 5, 8 and 11.
  EXPECT_EQ(PdfObjectText(Pdf, 2),
            "<< /ProcSet [/PDF /ImageB ]\n/XObject << /lm1 3 0 R\n/lm2 6 0 R\n/lm3 9 0 R\n>>\n>>");
  EXPECT_EQ(PdfObjectText(Pdf, 12), "<< /Type /Pages\n/Kids [5 0 R 8 0 R 11 0 R ]\n/Count 3\n>>");
  // The 40 x 10 picture is limited by the page width: 200 / 40 = 5 gives 200 x 50, and 100 - 50 =
  // 50 lifts it to the top.
  EXPECT_NE(PdfObjectText(Pdf, 10).find("q\n200 0 0 50 0 50 cm\n/lm3 Do\nQ"), std::string::npos);
  EXPECT_NE(PdfObjectText(Pdf, 13).find("/CreationDate"), std::string::npos);
  EXPECT_NE(Pdf.find("/Info 13 0 R\n"), std::string::npos);
}

}  // namespace
