/*
 * Checks PDF saving through TImagingIO: single pages to files and streams, saves that fail, and
 * documents that stay open over several pages. The results are read back as text and searched for
 * the header, the filter and the page count. Where a file is saved, the files in its folder are
 * counted too, so a leftover temporary file would show. A small subclass reaches the protected
 * document members, because a multi-page document is written only when it is closed or its
 * component destroyed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "formatregistry.h"
#include "iestreams.h"
#include "imagingio.h"
#include "pdffixtures.h"
#include "testtempdir.h"

using namespace pdffixtures;

namespace {

std::string FileText(const std::wstring& FileName) {
  std::ifstream In(std::filesystem::path(FileName), std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// A default constructed directory_iterator is the end of any listing, so the distance is the
// number of entries in the file's folder.
std::size_t FilesIn(const std::wstring& FileName) {
  const auto Folder = std::filesystem::path(FileName).parent_path();
  return static_cast<std::size_t>(
      std::distance(std::filesystem::directory_iterator(Folder), std::filesystem::directory_iterator()));
}

TEST(PdfWrappers, SavesWriteAOnePageDocumentOfAnyPixelFormat) {
  TTestTempDir Dir;
  const std::wstring Name = Dir.File("page.pdf");
  TImagingIO IO(nullptr);
  int Finished = 0;
  IO.OnFinishWork = [&](TObject*) { ++Finished; };
  IO.WorkingBitmap()->AllocatePixels(8, 6, ie8g);
  IO.SaveImageFile(Name);
  EXPECT_FALSE(IO.Aborting());
  EXPECT_EQ(Finished, 1);
  EXPECT_EQ(IO.Params().FileType, ioPDF);
  EXPECT_EQ(IO.Params().FileName, Name);
  // Grey pixels go as RGB.
  EXPECT_EQ(IO.Params().SamplesPerPixel, 3);
  const std::string Pdf = FileText(Name);
  // Searching backwards from position 0 can match only at the very start of the text.
  EXPECT_EQ(Pdf.rfind("%PDF-1.4\n", 0), 0u);
  ExpectCrossReferencesHit(Pdf);
  EXPECT_EQ(FilesIn(Name), 1u);

  // The stream forms write the same document but for its date.
  PaintTestPicture(*IO.WorkingBitmap(), 16, 4, ie1g);
  TMemoryStream Stream;
  IO.SaveImageStreamAs(Stream, ioPDF);
  EXPECT_FALSE(IO.Aborting());
  TMemoryStream Direct;
  IO.SavePdfStreamEx(Direct);
  // Only the sizes are compared: the dates may differ in value but not in length.
  EXPECT_EQ(Stream.Size(), Direct.Size());
  const std::string Text(static_cast<const char*>(Stream.Memory()), static_cast<std::size_t>(Stream.Size()));
  // The bilevel picture is stored with fax compression, and its single channel shows in
  // SamplesPerPixel below.
  EXPECT_NE(PdfObjectText(Text, 3).find("/CCITTFaxDecode"), std::string::npos);
  EXPECT_EQ(IO.Params().SamplesPerPixel, 1);
}

TEST(PdfWrappers, WithoutABitmapTheFileIsCreatedButKeepsWhatItHeld) {
  TTestTempDir Dir;
  const std::wstring Fresh = Dir.File("fresh.pdf");
  const std::wstring Existing = Dir.File("existing.pdf", "old content");
  TImagingIO IO(nullptr);
  IO.ReplaceBitmap(nullptr);
  for (const std::wstring& Name : {Fresh, Existing}) {
    // Reset in each round, so that ioPDF must come from this save and not from the one before.
    IO.Params().FileType = ioUnknown;
    IO.SavePdfFile(Name);
    EXPECT_TRUE(IO.Aborting());
    EXPECT_EQ(IO.Params().FileType, ioPDF);
    EXPECT_EQ(IO.Params().FileName, Name);
  }
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(Fresh)));
  // Without a bitmap a new file is created empty, while an existing one is not truncated.
  EXPECT_EQ(FileText(Fresh), "");
  EXPECT_EQ(FileText(Existing), "old content");
  EXPECT_EQ(FilesIn(Fresh), 2u);
}

TEST(PdfWrappers, AFailedSaveLeavesTheOldFileAsItWas) {
  TTestTempDir Dir;
  const std::wstring Name = Dir.File("kept.pdf", "old content");
  TImagingIO IO(nullptr);
  PaintTestPicture(*IO.WorkingBitmap(), 8, 8, ie24RGB);
  // A proper picture is in place, so the abort comes from these two settings and not from a
  // missing bitmap.
  IO.Params().PdfCompression = 5;
  IO.Params().TiffLzwCompressor = nullptr;
  IO.SaveImageFile(Name);
  EXPECT_TRUE(IO.Aborting());
  EXPECT_EQ(FileText(Name), "old content");
  EXPECT_EQ(FilesIn(Name), 1u);
}

// A component with a multi-page document open, as the PDF document members
// describe one.
class TOpenPdfDocumentIO : public TImagingIO {
 public:
  using TImagingIO::TImagingIO;
  // Creating the stream makes the file at once, but the document stays in memory until
  // ClosePdfDocument or the destructor writes it.
  void OpenDocument(const std::wstring& FileName) {
    FPdfDocument = BeginPdfDocument();
    FPdfDocumentStream = std::make_unique<TIEWideFileStream>(FileName, fmCreate);
  }
  // The abort flag is local and outlives the AddPdfPage call that reads it through Progress. The
  // component's own Aborting is not involved.
  void AddPage(TIEBitmap& Bitmap) {
    TIEAbortFlag Aborting = false;
    TCodecProgress Progress;
    Progress.Aborting = &Aborting;
    AddPdfPage(*FPdfDocument, Bitmap, Params(), Progress);
  }
};

TEST(PdfWrappers, AnOpenDocumentIsWrittenWhenClosedOrWhenTheComponentGoes) {
  TTestTempDir Dir;
  TIEBitmap Page;
  PaintTestPicture(Page, 10, 10, ie24RGB);
  const std::wstring Closed = Dir.File("closed.pdf");
  const std::wstring Destroyed = Dir.File("destroyed.pdf");
  {
    TOpenPdfDocumentIO IO(nullptr);
    // Nothing open: nothing happens.
    IO.ClosePdfDocument();
    EXPECT_FALSE(IO.Aborting());
    IO.OpenDocument(Closed);
    IO.AddPage(Page);
    IO.AddPage(Page);
    IO.ClosePdfDocument();
    EXPECT_FALSE(IO.Aborting());
    // Closed once only.
    IO.ClosePdfDocument();
    IO.OpenDocument(Destroyed);
    // This document is left open on purpose: the end of the block destroys the component, which
    // has to write it. Both files are therefore read after the block.
    IO.AddPage(Page);
  }
  const std::string Two = FileText(Closed);
  ExpectCrossReferencesHit(Two);
  // The line end in the pattern keeps a count such as 20 from matching.
  EXPECT_NE(Two.find("/Count 2\n"), std::string::npos);
  const std::string One = FileText(Destroyed);
  ExpectCrossReferencesHit(One);
  EXPECT_NE(One.find("/Count 1\n"), std::string::npos);
}

}  // namespace
