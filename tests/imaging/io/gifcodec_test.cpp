/*
 * Runs the GIF reader and writer over small files built in memory or written from bitmaps, and
 * removes an image from a file on disk. ReadGif and WriteGif wrap the stream calls and hand back
 * the abort flag, by which the codec reports damage. Several tests read or change single bytes by
 * position: the header and screen descriptor take 13 bytes, a colour table three bytes an entry,
 * and an image descriptor 10, with the code size right after it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "codecprogress.h"
#include "gifbuilder.h"
#include "giffilt.h"
#include "iebitmap.h"
#include "iemask.h"
#include "iestreams.h"
#include "imaging/bitmappixels.h"
#include "imagingio.h"
#include "ioparams.h"
#include "memorystream.h"
#include "testtempdir.h"

namespace {

const std::vector<TIEColorBGR> FourColors{{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {9, 9, 9}};

// Receives the results of one read. The tests use a fresh one for each read, so that no bitmap,
// mask or parameter carries over.
struct TGifRead {
  TIEBitmap Bitmap;
  TIOParamsVals Params{nullptr};
  std::unique_ptr<TIEMask> Mask;
  std::int32_t Count = 0;
  bool Aborted = false;
};

void ReadGif(const std::vector<std::uint8_t>& Bytes, TGifRead& Read, std::int32_t Index = 0, bool ParamsOnly = false) {
  TIEMemStream Stream(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  Read.Params.SetImageIndex(Index);
  ReadGifStream(Stream, Read.Bitmap, Read.Count, Read.Params, Progress, ParamsOnly, Read.Mask, false);
  Read.Aborted = Aborting;
}

std::vector<std::uint8_t> WriteGif(TIEBitmap& Bitmap, TIOParamsVals& Params, bool* Aborted = nullptr) {
  TMemoryStream Stream;
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  WriteGifStream(Stream, Bitmap, Params, Progress);
  if (Aborted != nullptr) *Aborted = Aborting;
  const auto* Start = static_cast<const std::uint8_t*>(Stream.Memory());
  return {Start, Start + Stream.Size()};
}

TEST(GifCodec, BilevelImagesOfOddWidthsKeepEveryPixel) {
  // One pixel more than 0, 8 and 16: the last byte of each row has a single used bit, where a
  // rounding slip would lose a pixel.
  for (const std::int32_t Width : {1, 9, 17}) {
    SCOPED_TRACE(Width);
    TIEBitmap Source(Width, 3, ie1g);
    for (std::int32_t Y = 0; Y < 3; ++Y) {
      for (std::int32_t X = 0; X < Width; ++X) {
        // 7 leaves 1 when divided by 3, so each third pixel is set and the pattern moves one pixel
        // to the left per row.
        SetTestPixel(Source, X, Y, {static_cast<std::uint8_t>((X * 7 + Y) % 3 == 0)});
      }
    }
    TIOParamsVals Params(nullptr);
    Params.BitsPerSample = 1;
    const std::vector<std::uint8_t> Bytes = WriteGif(Source, Params);
    // A 1-bit image still has a minimum code size of 2: header, table of 2, GCE, descriptor.
    EXPECT_EQ(Bytes[13 + 6 + 8 + 10], 2);
    TGifRead Read;
    ReadGif(Bytes, Read);
    ASSERT_FALSE(Read.Aborted);
    ASSERT_EQ(Read.Bitmap.GetPixelFormat(), ie1g);
    for (std::int32_t Y = 0; Y < 3; ++Y) {
      for (std::int32_t X = 0; X < Width; ++X) EXPECT_EQ(TestPixelAt(Read.Bitmap, X, Y), TestPixelAt(Source, X, Y));
    }
  }
}

TEST(GifCodec, ParametersOfTheWantedImageAndTheFile) {
  TGifBuilder Gif(10, 8, FourColors, 2, 2, "GIF87a");
  // The empty line writes a zero length that already ends the extension, so the builder's own
  // closing zero is left over between blocks and the reader has to skip it.
  Gif.Comment({"first", ""});
  Gif.Image(0, 0, 2, 2, {0, 1, 2, 3}, 2);
  Gif.GraphicControl(1, 25, 3);
  // Ends at its first, empty sub-block: the text after it lies between blocks, must be skipped,
  // and adds no comment line.
  Gif.Comment({"", "never read"});
  Gif.Comment({"second"});
  const std::vector<TIEColorBGR> Local{{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}};
  Gif.Image(3, 4, 2, 1, {3, 0}, 2, false, Local);
  const std::vector<std::uint8_t> Bytes = Gif.Build();

  TGifRead First;
  ReadGif(Bytes, First, 0);
  ASSERT_FALSE(First.Aborted);
  // Image 0 is wanted, yet the walk goes on to the end: both images are counted, and "second",
  // which stands after image 0, is among the comments.
  EXPECT_EQ(First.Count, 2);
  EXPECT_EQ(First.Params.ImageCount(), 2);
  EXPECT_EQ(First.Params.GifVersion, "GIF87a");
  EXPECT_EQ(First.Params.GifScreenWidth, 10);
  EXPECT_EQ(First.Params.GifBackground, FourColors[2]);
  // No graphic control extension before it.
  EXPECT_FALSE(First.Params.GifTransparent);
  EXPECT_EQ(First.Params.GifDelay, 0);
  EXPECT_EQ(First.Params.GifDisposal, 0);
  ASSERT_EQ(First.Params.GifComments.Count(), 2);
  EXPECT_EQ(First.Params.GifComments.Strings(0), "first");
  EXPECT_EQ(First.Params.GifComments.Strings(1), "second");
  EXPECT_EQ(First.Bitmap.GetPixelBGR(1, 1), FourColors[3]);
  EXPECT_EQ(First.Params.BitsPerSample, 2);

  TGifRead Second;
  ReadGif(Bytes, Second, 1);
  ASSERT_FALSE(Second.Aborted);
  EXPECT_EQ(Second.Params.GifLeft, 3);
  EXPECT_EQ(Second.Params.GifTop, 4);
  // The graphic control still applies although two comments stand between it and the image.
  EXPECT_EQ(Second.Params.GifDelay, 25);
  EXPECT_EQ(Second.Params.GifDisposal, 1);
  EXPECT_TRUE(Second.Params.GifTransparent);
  // The transparent colour and the pixels come from the local table.
  EXPECT_EQ(Second.Params.GifTransparentColor, Local[3]);
  EXPECT_EQ(Second.Bitmap.GetPixelBGR(1, 0), Local[0]);
  ASSERT_NE(Second.Mask, nullptr);
  // The pixels are indexes 3 and 0 and index 3 is transparent, so the mask is 0 at the first and
  // 255 at the second.
  EXPECT_EQ(Second.Mask->ReadValue(0, 0), 0);
  EXPECT_EQ(Second.Mask->ReadValue(1, 0), 255);

  // Beyond the last image: nothing decoded, no failure.
  TGifRead Beyond;
  ReadGif(Bytes, Beyond, 5);
  EXPECT_FALSE(Beyond.Aborted);
  EXPECT_TRUE(Beyond.Bitmap.IsVoid());
  EXPECT_EQ(Beyond.Params.ImageCount(), 2);
}

TEST(GifCodec, IndexesBeyondTheTableReadAsItsLastEntry) {
  TGifBuilder Gif(3, 1, FourColors, 2);
  // Indexes of 3 bits over a table of 4 entries.
  Gif.Image(0, 0, 3, 1, {7, 1, 4}, 3);
  TGifRead Read;
  ReadGif(Gif.Build(), Read);
  ASSERT_FALSE(Read.Aborted);
  EXPECT_EQ(Read.Bitmap.GetPixelBGR(0, 0), FourColors[3]);
  EXPECT_EQ(Read.Bitmap.GetPixelBGR(1, 0), FourColors[1]);
  EXPECT_EQ(Read.Bitmap.GetPixelBGR(2, 0), FourColors[3]);
}

TEST(GifCodec, DamagedFilesAbortCleanly) {
  TGifBuilder Gif(4, 4, FourColors, 2);
  Gif.Image(0, 0, 4, 4, std::vector<std::uint8_t>(16, 1), 2);
  std::vector<std::uint8_t> Good = Gif.Build();
  TGifRead Read;
  ReadGif({'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}, Read);
  EXPECT_TRUE(Read.Aborted) << "nothing after the screen descriptor";
  std::vector<std::uint8_t> BadCodeSize = Good;
  // 13 + 12 + 10 = 35 is the code size byte, after the header, four table entries and the image
  // descriptor.
  BadCodeSize[13 + 12 + 10] = 10;
  TGifRead CodeSize;
  ReadGif(BadCodeSize, CodeSize);
  EXPECT_TRUE(CodeSize.Aborted);
  std::vector<std::uint8_t> Huge = Good;
  // Bytes 5 to 8 of the descriptor are width and height, low byte first, so the image claims 65535
  // x 65535 pixels.
  Huge[13 + 12 + 5] = 0xFF, Huge[13 + 12 + 6] = 0xFF, Huge[13 + 12 + 7] = 0xFF, Huge[13 + 12 + 8] = 0xFF;
  TGifRead TooLarge;
  ReadGif(Huge, TooLarge);
  EXPECT_TRUE(TooLarge.Aborted);
  EXPECT_TRUE(TooLarge.Bitmap.IsVoid());
  // Every cut and every changed byte reads without harm.
  for (std::size_t Length = 0; Length < Good.size(); ++Length) {
    TGifRead Cut;
    ReadGif({Good.begin(), Good.begin() + static_cast<std::ptrdiff_t>(Length)}, Cut);
  }
  // Starts after the six signature bytes. Nothing is expected of the outcome, since a changed byte
  // may still give a readable file; the call just has to return.
  for (std::size_t At = 6; At < Good.size(); ++At) {
    for (const std::uint8_t Value : {std::uint8_t{0}, std::uint8_t{0x2C}, std::uint8_t{0xFF}}) {
      std::vector<std::uint8_t> Mutated = Good;
      Mutated[At] = Value;
      TGifRead Changed;
      ReadGif(Mutated, Changed);
    }
  }
}

TEST(GifCodec, AlphaReservesTheLastIndexAndCommentsAreAlwaysWritten) {
  TIEBitmap Source(16, 16, ie24RGB);
  for (std::int32_t Y = 0; Y < 16; ++Y) {
    for (std::int32_t X = 0; X < 16; ++X) {
      Source.SetPixelBGR(X, Y, TIEColorBGR{static_cast<std::uint8_t>(X * 16), static_cast<std::uint8_t>(Y * 16), 7});
      Source.SetAlphaAt(X, Y, X == 0 ? 0 : 255);
    }
  }
  TIOParamsVals Params(nullptr);
  Params.BitsPerSample = 8;
  const std::vector<std::uint8_t> Bytes = WriteGif(Source, Params);
  EXPECT_EQ(Bytes[10], 0xF7);  // a global table of 256 entries
  const std::size_t Control = 13 + 768;
  // Byte 3 of the graphic control extension has the transparency flag in bit 0, byte 6 the
  // transparent index. The table before it takes 256 x 3 = 768 bytes.
  EXPECT_EQ(Bytes[Control + 3] & 1, 1);
  EXPECT_EQ(Bytes[Control + 6], 255);
  // No comment lines: an empty comment extension before the trailer.
  EXPECT_EQ(std::vector<std::uint8_t>(Bytes.end() - 4, Bytes.end()), (std::vector<std::uint8_t>{0x21, 0xFE, 0, 0x3B}));
  TGifRead Read;
  ReadGif(Bytes, Read);
  ASSERT_FALSE(Read.Aborted);
  ASSERT_NE(Read.Mask, nullptr);
  EXPECT_EQ(Read.Mask->ReadValue(0, 5), 0);
  EXPECT_EQ(Read.Mask->ReadValue(1, 5), 255);
  // 255 colours for 256 distinct pixels: each read back near its source.
  for (std::int32_t X = 1; X < 16; ++X) {
    const TIEColorBGR Got = Read.Bitmap.GetPixelBGR(X, 9);
    const TIEColorBGR Want = Source.GetPixelBGR(X, 9);
    EXPECT_LE(std::abs(Got.b - Want.b) + std::abs(Got.g - Want.g) + std::abs(Got.r - Want.r), 48);
  }
}

void WriteGifFile(const std::wstring& Name, const std::vector<std::uint8_t>& Bytes) {
  // The temporary stream is closed at the end of the statement, so the file is complete when a
  // test opens it.
  std::ofstream(std::filesystem::path(Name), std::ios::binary)
      .write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
}

std::vector<std::uint8_t> ReadGifFile(const std::wstring& Name) {
  std::ifstream In(std::filesystem::path(Name), std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

TEST(GifCodec, RemovingAnImage) {
  TTestTempDir Dir;
  TGifBuilder Gif(4, 1, FourColors, 2, 0, "GIF87a");
  Gif.GraphicControl(2, 10, std::nullopt);
  Gif.Image(0, 0, 4, 1, {0, 1, 2, 3}, 2);
  Gif.GraphicControl(2, 20, std::nullopt);
  Gif.Image(0, 0, 4, 1, {3, 2, 1, 0}, 2);
  const std::vector<std::uint8_t> Bytes = Gif.Build();
  const std::wstring Name = Dir.File("two.gif");
  WriteGifFile(Name, Bytes);

  // No image has index -1: nothing is removed, the file keeps its bytes, and the answer is the
  // image count.
  EXPECT_EQ(DeleteGifFileImage(Name, -1, false), 2);
  EXPECT_EQ(ReadGifFile(Name), Bytes);
  EXPECT_EQ(GetGifFrameCountOfFile(Name), 2);
  EXPECT_EQ(DeleteGifFileImage(Name, 0, true), 1);
  TGifRead Read;
  ReadGif(ReadGifFile(Name), Read);
  // Built as GIF87a, the file comes out of the removal as GIF89a. Delay 20 and a first pixel of
  // index 3 show that the second image is the one left.
  EXPECT_EQ(Read.Params.GifVersion, "GIF89a");
  EXPECT_EQ(Read.Count, 1);
  EXPECT_EQ(Read.Params.GifDelay, 20);
  EXPECT_EQ(Read.Bitmap.GetPixelBGR(0, 0), FourColors[3]);

  // A kept image cut short: the file stays as it was.
  std::vector<std::uint8_t> Cut = Bytes;
  // Takes off the trailer and the last three bytes of the second image, the one that would be
  // kept.
  Cut.resize(Cut.size() - 4);
  WriteGifFile(Name, Cut);
  DeleteGifFileImage(Name, 0, true);
  EXPECT_EQ(ReadGifFile(Name), Cut);
}

}  // namespace
