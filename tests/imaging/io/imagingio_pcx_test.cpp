/*
 * Saves and loads PCX images and multi-page DCX files through TImagingIO, in memory streams and in
 * temporary files. Pictures are painted with a known level, which a second component reads back at
 * pixel (0, 0) to show which image or page it got. Streams have to be rewound before reading, and
 * the image index in the parameters chooses the DCX page. Failing saves are provoked with a bitmap
 * too wide for the format, after which the stream or file is compared byte for byte.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "formatregistry.h"
#include "imagingio.h"
#include "testtempdir.h"
#include "tgapcxfixtures.h"

using namespace tgapcxfixtures;

namespace {

// Binary mode keeps line ends as they are, so that two reads can be compared byte for byte.
TBytes PcxFileBytes(const std::wstring& Name) {
  std::ifstream In(std::filesystem::path(Name), std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

void PaintLevel(TImagingIO& IO, std::uint8_t Level) {
  PaintColors(*IO.WorkingBitmap(), 5, 3, {MakeColorBGR(Level, Level, Level), MakeColorBGR(0, Level, 9)});
}

}  // namespace

TEST(PcxWrappers, StreamHeadersLetImagesFollowOneAnother) {
  TImagingIO IO(nullptr);
  IO.SetStreamHeaders(true);
  TMemoryStream Stream;
  PaintLevel(IO, 40);
  IO.SavePcxStream(Stream);
  PaintLevel(IO, 80);
  IO.SaveImageStreamAs(Stream, ioPCX);
  ASSERT_FALSE(IO.Aborting());
  const TBytes Bytes = StreamBytes(Stream);
  // The explicit length of 5 takes in the null after "PCX2", which a plain literal would drop.
  EXPECT_EQ(std::string(Bytes.begin(), Bytes.begin() + 5), std::string("PCX2\0", 5));

  Stream.SetPosition(0);
  TImagingIO Reader(nullptr);
  Reader.SetStreamHeaders(true);
  Reader.LoadPcxStream(Stream);
  ASSERT_FALSE(Reader.Aborting());
  EXPECT_EQ(Reader.WorkingBitmap()->GetPixelAsBGR(0, 0).r, 40);
  EXPECT_EQ(Reader.Params().FileType, ioPCX);
  // The first load must stop exactly at the end of its own image, as the second starts from
  // wherever the stream then stands.
  Reader.LoadPcxStream(Stream);
  EXPECT_EQ(Reader.WorkingBitmap()->GetPixelAsBGR(0, 0).r, 80);
  EXPECT_EQ(Stream.Position(), Stream.Size());

  // The short header: "PCX", one byte, then the data to the end.
  TMemoryStream Short;
  Short.WriteBuffer("PCX1", 4);
  // The long header takes 12 bytes and holds the data size at offset 8, little endian. Copying
  // that many bytes from offset 12 takes the first image alone, the one painted with 40.
  Short.WriteBuffer(Bytes.data() + 12, static_cast<std::int32_t>(GetLE32(&Bytes[8])));
  Short.SetPosition(0);
  Reader.LoadPcxStreamEx(Short, true);
  EXPECT_FALSE(Reader.Aborting());
  EXPECT_EQ(Reader.WorkingBitmap()->GetPixelAsBGR(0, 0).r, 40);
  // Any other header is no PCX.
  TMemoryStream Foreign;
  // As long as the full header, so it is refused for its letters and not for being short.
  Foreign.WriteBuffer("TIFF\0\0\0\0\0\0\0\0", 12);
  Foreign.SetPosition(0);
  Reader.LoadPcxStreamEx(Foreign, true);
  EXPECT_TRUE(Reader.Aborting());
}

TEST(PcxWrappers, AFailedStreamSaveLeavesItsHeaderBlank) {
  TImagingIO IO(nullptr);
  IO.SetStreamHeaders(true);
  // Wider than a PCX header can say.
  IO.WorkingBitmap()->AllocatePixels(70000, 1, ie1g);
  TMemoryStream Stream;
  IO.SavePcxStream(Stream);
  EXPECT_TRUE(IO.Aborting());
  // The header's 12 bytes are reserved as zeros before the image is written. A failed save never
  // fills them in and leaves no image data after them.
  EXPECT_EQ(StreamBytes(Stream), TBytes(12, 0));
}

TEST(DcxWrappers, FileSavesWriteOnePageAndFailedSavesKeepTheFile) {
  TTestTempDir Dir;
  const std::wstring Name = Dir.File("pages.dcx");
  TImagingIO IO(nullptr);
  TMemoryStream Stream;
  for (const std::uint8_t Level : {10, 20, 30}) {
    PaintLevel(IO, Level);
    // Levels 10, 20 and 30 give the indexes 0, 1 and 2, so each save adds a page to the same
    // stream.
    IO.Params().SetImageIndex(Level / 10 - 1);
    IO.SaveDcxStreamEx(Stream);
  }
  ASSERT_FALSE(IO.Aborting());
  {
    // The inner block closes the file before its pages are counted.
    std::ofstream Out(std::filesystem::path(Name), std::ios::binary);
    const TBytes Bytes = StreamBytes(Stream);
    Out.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
  }
  EXPECT_EQ(GetFileImageCount(Name), 3);
  TImagingIO Reader(nullptr);
  Reader.Params().SetImageIndex(1);
  Reader.LoadImageFile(Name);
  ASSERT_FALSE(Reader.Aborting());
  EXPECT_EQ(Reader.Params().FileType, ioDCX);
  EXPECT_EQ(Reader.WorkingBitmap()->GetPixelAsBGR(0, 0).r, 20);

  // A page that cannot be written leaves the file as it was.
  const TBytes Before = PcxFileBytes(Name);
  // The same width limit applies to a DCX page, since each page is a PCX image.
  IO.WorkingBitmap()->AllocatePixels(70000, 1, ie1g);
  IO.SaveDcxFile(Name);
  EXPECT_TRUE(IO.Aborting());
  EXPECT_EQ(PcxFileBytes(Name), Before);

  // Saving over it leaves one page, whatever image index was read last.
  PaintLevel(IO, 50);
  IO.Params().SetImageIndex(2);
  IO.SaveImageFile(Name);
  ASSERT_FALSE(IO.Aborting());
  EXPECT_EQ(GetDcxPageCountOfFile(Name), 1);
  // Writing the single page must not change the caller's image index.
  EXPECT_EQ(IO.Params().ImageIndex(), 2);
  Reader.LoadDcxFile(Name);
  EXPECT_EQ(Reader.WorkingBitmap()->GetPixelAsBGR(0, 0).r, 50);

  // The stream form empties the stream first.
  IO.SaveDcxStream(Stream);
  Stream.SetPosition(0);
  EXPECT_EQ(GetDcxImageCount(Stream), 1);
}

TEST(PcxWrappers, BilevelImagesAreSavedAsTheyAre) {
  TTestTempDir Dir;
  const std::wstring Name = Dir.File("bits.pcx");
  TImagingIO IO(nullptr);
  // Nine pixels need a second byte in each row, and the single white pixel makes the two rows
  // differ, so wrong padding or row order would show.
  IO.WorkingBitmap()->AllocatePixels(9, 2, ie1g);
  IO.WorkingBitmap()->FillAll(0);
  IO.WorkingBitmap()->SetPixelBGR(3, 1, MakeColorBGR(255, 255, 255));
  IO.Params().BitsPerSample = 1;
  IO.Params().SamplesPerPixel = 1;
  IO.SaveImageFile(Name);
  ASSERT_FALSE(IO.Aborting());
  TImagingIO Reader(nullptr);
  Reader.LoadImageFile(Name);
  ASSERT_FALSE(Reader.Aborting());
  EXPECT_EQ(Reader.WorkingBitmap()->GetPixelFormat(), ie1g);
  EXPECT_TRUE(SamePixels(*IO.WorkingBitmap(), *Reader.WorkingBitmap()));
  Reader.ReadFileParams(Name);
  EXPECT_EQ(Reader.Params().FileType, ioPCX);
  EXPECT_EQ(Reader.Params().Width, 9);
}
