/*
 * Checks TIFF loading and saving through TImagingIO: page counts and page choice, stream headers
 * that let images follow one another, and what stays untouched when a load or save fails.
 * Hand-built TIFFs with one-byte pages feed the load tests, so a single byte tells which page was
 * decoded. The header test paints pictures from a seed, saves them with one component and compares
 * them after a load by another; both need stream headers switched on.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formatregistry.h"
#include "iebitmap.h"
#include "iestreams.h"
#include "imaging/bitmappixels.h"
#include "imagingio.h"
#include "ioparams.h"
#include "memorystream.h"
#include "testtempdir.h"
#include "tiffbuilder.h"

namespace {

// A TIFF of three 1 x 1 grey pages of the values 10, 20 and 30.
std::string ThreePageTiff() {
  TTiffBuilder Builder;
  for (int Page = 0; Page < 3; ++Page) {
    // The first page uses IFD 0, which the builder already has. Later pages add one and link it
    // from the page before, because a TIFF reader finds its pages by following that chain.
    const int Ifd = Page == 0 ? 0 : Builder.NewIfd();
    if (Page > 0) Builder.Chain(Ifd - 1, Ifd);
    // Tags 256 and 257 are width and height, 258 the bits per sample and 262 the photometric
    // interpretation, where 1 means that 0 is black.
    Builder.Long(Ifd, 256, 1);
    Builder.Long(Ifd, 257, 1);
    Builder.Short(Ifd, 258, 8);
    Builder.Short(Ifd, 262, 1);
    Builder.Strip(Ifd, std::string(1, static_cast<char>(10 * (Page + 1))));
  }
  const std::vector<std::uint8_t> Bytes = Builder.Build();
  return {Bytes.begin(), Bytes.end()};
}

// One byte is the whole image for the 1 x 1 grey pages, enough to tell 10, 20 and 30 apart.
std::uint8_t FirstByte(TIEBitmap& Bitmap) { return Bitmap.GetRow(0)[0]; }

// Copies the whole stream whatever its position. The size is passed along because TIFF data
// contains zero bytes, which would end a plain C string.
std::string SavedTiffText(TMemoryStream& Stream) {
  return {static_cast<const char*>(Stream.Memory()), static_cast<std::size_t>(Stream.Size())};
}

// A 24-bit picture with an alpha channel that is not fully opaque.
void PaintSeededPicture(TIEBitmap& Bitmap, std::int32_t Width, std::int32_t Height, std::uint32_t Seed) {
  // Width and Height must be at least 2, since the pixel at (1, 1) gets the alpha value 40 that
  // ExpectSamePicture looks for.
  Bitmap.AllocatePixels(Width, Height, ie24RGB);
  FillDistinctPixels(Bitmap, Seed);
  Bitmap.GetAlphaBitmap()->FillAll(255);
  Bitmap.SetAlphaAt(1, 1, 40);
}

// Compares all colours but alpha only at two points, so Saved must come from PaintSeededPicture.
// The sizes are asserted first, which keeps the pixel loop inside Loaded.
void ExpectSamePicture(TIEBitmap& Loaded, TIEBitmap& Saved) {
  ASSERT_EQ(Loaded.GetWidth(), Saved.GetWidth());
  ASSERT_EQ(Loaded.GetHeight(), Saved.GetHeight());
  ASSERT_EQ(Loaded.GetPixelFormat(), ie24RGB);
  for (std::int32_t Y = 0; Y < Saved.GetHeight(); ++Y) {
    for (std::int32_t X = 0; X < Saved.GetWidth(); ++X) {
      EXPECT_EQ(TestPixelAt(Loaded, X, Y), TestPixelAt(Saved, X, Y)) << X << "," << Y;
    }
  }
  ASSERT_TRUE(Loaded.HasAlpha());
  EXPECT_EQ(Loaded.GetAlphaAt(1, 1), 40);
  EXPECT_EQ(Loaded.GetAlphaAt(0, 0), 255);
}

}  // namespace

// Two images with stream headers one after the other: each header holds
// "TIFF", four zero bytes and the length of its data, and each load leaves
// the stream at the start of the next image.
TEST(TiffWrappers, StreamHeadersChainImages) {
  TImagingIO Writer(nullptr);
  Writer.SetStreamHeaders(true);
  TMemoryStream Stream;
  TIEBitmap First, Second;
  PaintSeededPicture(First, 5, 3, 1);
  PaintSeededPicture(Second, 4, 6, 2);
  Writer.WorkingBitmap()->Assign(&First);
  Writer.SaveTiffStream(Stream);
  ASSERT_FALSE(Writer.Aborting());
  // The second header has to begin here, so the save must leave the position right behind its
  // data.
  const std::int64_t FirstEnd = Stream.Position();
  EXPECT_EQ(FirstEnd, Stream.Size());
  Writer.WorkingBitmap()->Assign(&Second);
  Writer.SaveImageStreamAs(Stream, ioTIFF);
  ASSERT_FALSE(Writer.Aborting());
  // Four more bytes tell a load that stops at the end of its image from one that runs to the end
  // of the stream.
  Stream.Write("tail", 4);

  const std::string Bytes = SavedTiffText(Stream);
  EXPECT_EQ(Bytes.substr(0, 8), std::string("TIFF\0\0\0\0", 8));
  std::uint32_t FirstLength = 0;
  std::memcpy(&FirstLength, Bytes.data() + 8, 4);
  // The stored length leaves out the 12 header bytes: an image ending at 500 would store 488.
  EXPECT_EQ(FirstLength, FirstEnd - 12);
  EXPECT_EQ(Bytes.substr(12, 4), std::string("II*\0", 4));
  EXPECT_EQ(Bytes.substr(static_cast<std::size_t>(FirstEnd), 4), "TIFF");

  TImagingIO Reader(nullptr);
  Reader.SetStreamHeaders(true);
  Stream.SetPosition(0);
  EXPECT_EQ(Reader.LoadTiffStream(Stream), 1);
  EXPECT_FALSE(Reader.Aborting());
  EXPECT_EQ(Reader.Params().FileType, ioTIFF);
  ExpectSamePicture(*Reader.WorkingBitmap(), First);
  EXPECT_EQ(Stream.Position(), FirstEnd);
  // Continues without a seek, so a wrong position after the first load would make this one miss
  // its header.
  Reader.LoadImageStreamAs(Stream, ioTIFF);
  EXPECT_FALSE(Reader.Aborting());
  ExpectSamePicture(*Reader.WorkingBitmap(), Second);
  EXPECT_EQ(Stream.Position(), Stream.Size() - 4);
}

TEST(TiffWrappers, AWrongStreamHeaderStopsBeforeDecoding) {
  const std::string Tiff = ThreePageTiff();
  struct TCase {
    const char* What;
    std::string Bytes;
    bool StreamHeaders;
  };
  // The zeros are built by count because a literal would end at the first one. In the second case
  // 4 + 1 + 7 = 12 bytes keep the TIFF at its usual offset, so only the byte behind the magic is
  // wrong.
  const TCase Cases[] = {
      {"wrong magic", "TIFX" + std::string(8, '\0') + Tiff, true},
      {"no zero behind the magic", "TIFF\x01" + std::string(7, '\0') + Tiff, true},
      {"no header where one is wanted", Tiff, true},
      {"a header where none is wanted", "TIFF" + std::string(8, '\0') + Tiff, false},
  };
  for (const TCase& Case : Cases) {
    TImagingIO IO(nullptr);
    IO.SetStreamHeaders(Case.StreamHeaders);
    // The pixels of 77 and the type ioJPEG are marks that a decode or a named format would
    // overwrite.
    IO.WorkingBitmap()->AllocatePixels(2, 2, ie8g);
    IO.WorkingBitmap()->FillAll(77);
    IO.Params().FileType = ioJPEG;
    int Finished = 0;
    IO.OnFinishWork = [&](TObject*) { ++Finished; };
    TIEMemStream Stream(Case.Bytes.data(), static_cast<std::int64_t>(Case.Bytes.size()));
    EXPECT_EQ(IO.LoadTiffStream(Stream), 0) << Case.What;
    EXPECT_TRUE(IO.Aborting()) << Case.What;
    EXPECT_EQ(Finished, 1) << Case.What;
    if (Case.StreamHeaders) {
      // Nothing was decoded, and the loader ended before naming a format.
      EXPECT_EQ(IO.WorkingBitmap()->GetWidth(), 2) << Case.What;
      EXPECT_EQ(FirstByte(*IO.WorkingBitmap()), 77) << Case.What;
      EXPECT_EQ(IO.Params().FileType, ioJPEG) << Case.What;
    }
  }
}

TEST(TiffWrappers, LoadersAnswerThePageCount) {
  TTestTempDir Dir;
  const std::string Tiff = ThreePageTiff();
  const std::wstring Name = Dir.File("pages.tif", Tiff);
  TImagingIO IO(nullptr);
  EXPECT_EQ(IO.LoadTiffFile(Name), 3);
  EXPECT_EQ(FirstByte(*IO.WorkingBitmap()), 10);
  EXPECT_EQ(IO.Params().FileName, Name);
  EXPECT_EQ(IO.Params().FileType, ioTIFF);

  // The index counts from 0, so 2 selects the third page, of value 30.
  IO.Params().SetImageIndex(2);
  IO.LoadImageFile(Name);
  EXPECT_FALSE(IO.Aborting());
  EXPECT_EQ(FirstByte(*IO.WorkingBitmap()), 30);

  // Without a header a TIFF inside other data counts its offsets from where it starts.
  const std::string Embedded = "junk..." + Tiff;
  TIEMemStream Stream(Embedded.data(), static_cast<std::int64_t>(Embedded.size()));
  // 7 is the length of the junk in front. Index 1 then selects the page of value 20, while the
  // answer is still the count of all 3 pages.
  Stream.SetPosition(7);
  IO.Params().SetImageIndex(1);
  EXPECT_EQ(IO.LoadTiffStream(Stream), 3);
  EXPECT_FALSE(IO.Aborting());
  // The stream load clears the name left by the file loads before it.
  EXPECT_TRUE(IO.Params().FileName.empty());
  EXPECT_EQ(FirstByte(*IO.WorkingBitmap()), 20);
}

TEST(TiffWrappers, FileSaveKeepsEveryFormatAndTheTargetOnFailure) {
  TTestTempDir Dir;
  TImagingIO IO(nullptr);
  IO.WorkingBitmap()->AllocatePixels(9, 2, ie1g);
  IO.WorkingBitmap()->FillAll(1);
  // As a load of a bilevel TIFF leaves them.
  IO.Params().BitsPerSample = 1;
  IO.Params().SamplesPerPixel = 1;
  const std::wstring Name = Dir.File("out.tif");
  IO.SaveTiffFile(Name);
  ASSERT_FALSE(IO.Aborting());
  EXPECT_EQ(IO.Params().FileType, ioTIFF);
  EXPECT_EQ(IO.Params().FileName, Name);
  TImagingIO Reader(nullptr);
  EXPECT_EQ(Reader.LoadTiffFile(Name), 1);
  EXPECT_EQ(Reader.WorkingBitmap()->GetPixelFormat(), ie1g);
  // Saving must not convert the caller's own bitmap as a side effect.
  EXPECT_EQ(IO.WorkingBitmap()->GetPixelFormat(), ie1g);

  // An empty bitmap fails in the writer: the file keeps what it held.
  const std::wstring Kept = Dir.File("kept.tif", "old content");
  IO.WorkingBitmap()->ReleasePixels(true);
  // This failure is told by Aborting, with no exception reaching the caller.
  IO.SaveTiffFile(Kept);
  EXPECT_TRUE(IO.Aborting());
  std::ifstream In(std::filesystem::path(Kept), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()), "old content");
}
