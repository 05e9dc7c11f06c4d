/*
 * Checks the reading and writing of icons and cursors, mostly on files built byte by byte in
 * memory. The reading tests set up a TIconRead's Params first, since background and image index
 * steer the read, then feed it the bytes and look at its Bitmap, Mask and Aborting flag. The
 * writing tests paint a half-transparent square, encode it through WrittenIcon, and check the raw
 * bytes or read the result back. The last tests go through files on disk, by way of TImagingIO or
 * the stream readers. Throughout, a mask value of 0 means transparent and 255 opaque.
 */
#include "icofilt.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "formatregistry.h"
#include "iconfixtures.h"
#include "imagingio.h"
#include "memorystream.h"
#include "pngfilt.h"
#include "testdata.h"
#include "testtempdir.h"

namespace {

using iconfixtures::IconDib;
using iconfixtures::IconFile;
using iconfixtures::TBytes;
using iconfixtures::TEntry;
using iconfixtures::TIconRead;

// TIEColorBGR lists blue first, so full red is the third value.
constexpr TIEColorBGR IconRed{0, 0, 255};
constexpr TIEColorBGR IconGreen{0, 255, 0};

std::uint8_t MaskAt(const TIconRead& Read, std::int32_t X, std::int32_t Y) { return Read.Mask->ReadValue(X, Y); }

// A 3 x 1 one-bit icon: colour bits 0, 1, 1 and AND bits 1, 1, 0.
TBytes BilevelIcon() {
  // The header's height is 2 for a picture of one row, because it counts the colour rows and the
  // AND rows together. Each row is padded to four bytes: 0x60 is 011 in its top three bits, 0xC0
  // is 110. The file comes to 22 bytes of directory, 40 of header, 8 of palette and 8 of rows, 78
  // in all; the truncation cases further down count back from that end.
  return IconFile(1, {{3, 1, 2, 1, 1, IconDib(3, 2, 1, {0x000000, 0xFFFFFF}, {0x60, 0, 0, 0, 0xC0, 0, 0, 0})}});
}

TEST(IcoRead, BilevelMarkedPixelsTurnWhiteOnlyOnAWhiteBackground) {
  // Both backgrounds read the same file. On white, the marked pixels 0 and 1 change from 0, 1 to
  // 1, 0, while on red they keep their stored 0, 1, as a one-bit bitmap has no red to show. Pixel
  // 2 is not marked and stays 1 in both.
  struct TCase {
    TIEColorBGR Background;
    std::array<bool, 3> Bits;
  };
  // Transparent (0 under the mask) becomes white, inverting (1) black.
  for (const TCase& Case : {TCase{{255, 255, 255}, {true, false, true}}, TCase{IconRed, {false, true, true}}}) {
    TIconRead Read;
    Read.Params.IcoBackground = Case.Background;
    Read.Read(BilevelIcon());
    ASSERT_FALSE(Read.Aborting);
    ASSERT_EQ(Read.Bitmap.GetPixelFormat(), ie1g);
    for (std::int32_t X = 0; X < 3; ++X) EXPECT_EQ(GetRowBit(Read.Bitmap.GetRow(0), X) != 0, Case.Bits[X]) << X;
    ASSERT_NE(Read.Mask, nullptr);
    // The mask does not depend on the background: both marked pixels count as transparent, the
    // inverting one included.
    EXPECT_EQ(MaskAt(Read, 0, 0), 0);
    EXPECT_EQ(MaskAt(Read, 1, 0), 0);
    EXPECT_EQ(MaskAt(Read, 2, 0), 255);
    EXPECT_EQ(Read.Params.BitsPerSample, 1);
    EXPECT_EQ(Read.Params.DpiX(), 96);
  }
}

// The rows 0x10, 0xF0 hold the indexes 1, 0 and 15. The AND bits mark the first two, one in a high
// nibble and one in a low nibble, so replacing the wrong half of a byte would show up. The third
// is unmarked, and its index 15 is limited to 1, the last of two entries, which is green.
TEST(CurRead, MarkedPixelsOfEitherNibbleTakeTheBackgroundAndIndexesStayInThePalette) {
  // Colour count 2: a two-entry palette, so index 15 reads as its last entry.
  const TBytes Cursor =
      IconFile(2, {{3, 1, 2, 5, 7, IconDib(3, 2, 4, {0x000000, 0x00FF00}, {0x10, 0xF0, 0, 0, 0xC0, 0, 0, 0})}});
  TIconRead Read;
  Read.Params.CurBackground = IconRed;
  Read.Read(Cursor, true);
  ASSERT_FALSE(Read.Aborting);
  EXPECT_EQ(Read.Bitmap.GetPixelBGR(0, 0), IconRed);
  EXPECT_EQ(Read.Bitmap.GetPixelBGR(1, 0), IconRed);
  EXPECT_EQ(Read.Bitmap.GetPixelBGR(2, 0), IconGreen);
  // In a cursor's directory entry the two fields that hold planes and bit count in an icon carry
  // the hot spot, so 5 and 7 must not be taken for a depth. The depth of 4 comes from the bitmap
  // header.
  EXPECT_EQ(Read.Params.CurHotSpotX, 5);
  EXPECT_EQ(Read.Params.CurHotSpotY, 7);
  EXPECT_EQ(Read.Params.BitsPerSample, 4);
  EXPECT_EQ(Read.Params.SamplesPerPixel, 1);
  EXPECT_EQ(Read.Params.ColorMap.size(), 2u);
  ASSERT_NE(Read.Mask, nullptr);
  EXPECT_EQ(MaskAt(Read, 0, 0), 0);
  EXPECT_EQ(MaskAt(Read, 2, 0), 255);
}

TEST(IcoRead, ThirtyTwoBitsTakeTheAlphaBytesOrTheAndMaskWhenEveryAlphaIsZero) {
  struct TCase {
    std::uint8_t Alpha0, Alpha1;
    std::uint8_t Mask0, Mask1;
  };
  // The AND mask marks the first pixel in both cases. With both alphas 0 it decides, giving 0 and
  // 255. With alphas 128 and 255 it is ignored: the first pixel keeps 128 instead of dropping to
  // 0.
  for (const TCase& Case : {TCase{0, 0, 0, 255}, TCase{128, 255, 128, 255}}) {
    // Blue-green-red-alpha pixels, then the AND mask marking the first pixel.
    const TBytes Rows = {1, 2, 3, Case.Alpha0, 4, 5, 6, Case.Alpha1, 0x80, 0, 0, 0};
    TIconRead Read;
    Read.Read(IconFile(1, {{2, 1, 0, 1, 32, IconDib(2, 2, 32, {}, Rows)}}));
    ASSERT_FALSE(Read.Aborting);
    EXPECT_EQ(Read.Bitmap.GetPixelBGR(1, 0), (TIEColorBGR{4, 5, 6}));
    ASSERT_NE(Read.Mask, nullptr);
    EXPECT_EQ(MaskAt(Read, 0, 0), Case.Mask0);
    EXPECT_EQ(MaskAt(Read, 1, 0), Case.Mask1);
    EXPECT_EQ(Read.Params.SamplesPerPixel, 4);
  }
}

// The AND byte 0x80 marks the only pixel, yet no mask is made and the pixel keeps its stored
// colour.
TEST(IcoRead, TwentyFourBitsAreOpaqueWhateverTheAndMaskHolds) {
  TIconRead Read;
  Read.Read(IconFile(1, {{1, 1, 0, 1, 24, IconDib(1, 2, 24, {}, {10, 20, 30, 0, 0x80, 0, 0, 0})}}));
  ASSERT_FALSE(Read.Aborting);
  EXPECT_EQ(Read.Bitmap.GetPixelBGR(0, 0), (TIEColorBGR{10, 20, 30}));
  EXPECT_EQ(Read.Mask, nullptr);
}

TEST(IcoRead, AnEntryWithoutAWidthTakesTheHeadersSize) {
  TIconRead Read;
  Read.Read(IconFile(1, {{0, 0, 0, 1, 24, IconDib(2, 2, 24, {}, {1, 1, 1, 2, 2, 2, 0, 0, 0, 0, 0, 0})}}));
  ASSERT_FALSE(Read.Aborting);
  // The header says 2 x 2, and its height is halved for the AND rows, which leaves 2 x 1. The data
  // agree: one colour row of 6 bytes padded to 8, then 4 bytes of mask.
  EXPECT_EQ(Read.Bitmap.GetWidth(), 2);
  EXPECT_EQ(Read.Bitmap.GetHeight(), 1);
  EXPECT_EQ(Read.Params.Width, 2);
  // Entries without a size of their own are not recorded.
  EXPECT_EQ(Read.Params.IcoSizes[0], (TSize{0, 0}));
}

// BilevelIcon has one entry, so -1 and 1 lie just either side of the valid index 0. The caller
// must tell this outcome from a failure by the void bitmap, as Aborting stays false.
TEST(IcoRead, AnIndexOutsideTheDirectoryReadsNothingAndIsNoFailure) {
  for (const std::int32_t Index : {-1, 1}) {
    TIconRead Read;
    Read.Params.SetImageIndex(Index);
    Read.Read(BilevelIcon());
    EXPECT_FALSE(Read.Aborting);
    EXPECT_TRUE(Read.Bitmap.IsVoid());
  }
}

TEST(IcoRead, DirectoriesImagesAndTablesTheFileCannotHoldAreRefused) {
  // Most cases damage one thing in a file that is otherwise readable, so that the refusal can be
  // put down to that one thing.
  const TBytes Good = BilevelIcon();
  const TBytes EightBit =
      IconFile(1, {{1, 1, 0, 1, 8, IconDib(1, 2, 8, std::vector<std::uint32_t>(256), {0, 0, 0, 0, 0, 0, 0, 0})}});
  struct TCase {
    const char* What;
    TBytes File;
  };
  std::vector<TCase> Cases;
  TBytes Count = Good;
  // Forty entries of 16 bytes would need 646 bytes with the 6-byte header, and the file has 78.
  Count[4] = 40;  // 40 entries in a file of one
  Cases.push_back({"count", Count});
  TBytes Offset = Good;
  Offset[20] = 0xFF;  // the image offset's top byte
  Cases.push_back({"offset", Offset});
  // Keeps the directory, the header and 500 of the 1024 bytes that 256 palette entries take.
  Cases.push_back({"colour table", TBytes(EightBit.begin(), EightBit.begin() + 22 + 40 + 500)});
  // The last 4 bytes are the AND row, so the colours are still complete here.
  Cases.push_back({"mask", TBytes(Good.begin(), Good.end() - 4)});
  // Cutting 6 bytes takes the AND row and half of the padded colour row.
  Cases.push_back({"colour rows", TBytes(Good.begin(), Good.end() - 6)});
  // 65535 x 32767 pixels, far beyond the limits.
  Cases.push_back({"size", IconFile(1, {{0, 0, 0, 1, 24, IconDib(65535, 65534, 24, {}, TBytes(64))}})});
  Cases.push_back({"negative size", IconFile(1, {{0, 0, 0, 1, 24, IconDib(-4, 8, 24, {}, TBytes(64))}})});
  Cases.push_back({"bit count", IconFile(1, {{1, 1, 0, 1, 0, IconDib(1, 2, 0, {}, TBytes(8))}})});
  // The data would suffice for a 16-bit pixel and its mask; it is the depth itself that is
  // refused.
  Cases.push_back({"depth", IconFile(1, {{1, 1, 0, 1, 16, IconDib(1, 2, 16, {}, TBytes(8))}})});
  for (const TCase& Case : Cases) {
    TIconRead Read;
    Read.Read(Case.File);
    EXPECT_TRUE(Read.Aborting) << Case.What;
  }
}

TEST(IcoRead, APngCodedImageReadsWithItsPixelsAndAlpha) {
  // The second entry is coded as PNG, with alpha that varies along X.
  TIEBitmap Picture(20, 12, ie24RGB);
  for (std::int32_t Y = 0; Y < 12; ++Y) {
    for (std::int32_t X = 0; X < 20; ++X) {
      // The factors keep the values within a byte: at most 19 * 12 = 228, 11 * 20 = 220 and, for
      // alpha, 19 * 13 = 247. Colour and alpha differ from column to column, so a shifted or
      // swapped pixel is noticed.
      Picture.SetPixelBGR(X, Y, TIEColorBGR{static_cast<std::uint8_t>(X * 12), static_cast<std::uint8_t>(Y * 20), 99});
      Picture.SetAlphaAt(X, Y, static_cast<std::uint8_t>(X * 13));
    }
  }
  TMemoryStream Png;
  TIOParamsVals WriteParams(nullptr);
  TCodecProgress WriteProgress;
  WritePngStreamWithAlpha(Png, Picture, WriteParams, WriteProgress);
  const auto* PngBytes = static_cast<const std::uint8_t*>(Png.Memory());
  const TBytes PngImage(PngBytes, PngBytes + Png.Size());
  const TBytes Dib = IconDib(2, 1, 24, {}, {1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0});
  const TBytes File = IconFile(1, {{2, 1, 0, 1, 24, Dib}, {20, 12, 0, 1, 32, PngImage}});
  TIconRead Read;
  // Selects the PNG entry. The first entry is a plain bitmap of 2 pixels' width, so the width
  // check below also proves that the index was followed.
  Read.Params.SetImageIndex(1);
  Read.Read(File);
  ASSERT_FALSE(Read.Aborting);
  ASSERT_EQ(Read.Bitmap.GetWidth(), 20);
  EXPECT_EQ(Read.Bitmap.GetPixelFormat(), ie24RGB);
  // The alpha is handed over in the separate mask and not also attached to the bitmap.
  EXPECT_FALSE(Read.Bitmap.HasAlpha());
  ASSERT_TRUE(Read.Mask);
  for (std::int32_t Y = 0; Y < 12; ++Y) {
    for (std::int32_t X = 0; X < 20; ++X) {
      ASSERT_EQ(Read.Bitmap.GetPixelBGR(X, Y), Picture.GetPixelBGR(X, Y));
      ASSERT_EQ(Read.Mask->ReadValue(X, Y), X * 13);
    }
  }

  // Damaged PNG data fails like any damaged image.
  TBytes Cut = PngImage;
  // Half of the data still begins with the PNG signature, so the failure arises while decoding and
  // not from an unknown image type.
  Cut.resize(Cut.size() / 2);
  TIconRead Damaged;
  Damaged.Read(IconFile(1, {{20, 12, 0, 1, 32, Cut}}));
  EXPECT_TRUE(Damaged.Aborting);
}

TEST(IcoRead, ABitmapFileIsReadAsOne) {
  // A bitmap file header of 14 bytes: the signature, the file size of 62, a reserved zero and the
  // pixel data's offset of 54.
  TBytes Bmp = {'B', 'M'};
  AppendLE32(Bmp, 14 + 40 + 8);
  AppendLE32(Bmp, 0);
  AppendLE32(Bmp, 14 + 40);
  // Here the height of 1 is the picture's own, not doubled, and no AND row follows the 8 bytes of
  // the padded colour row.
  const TBytes Dib = IconDib(2, 1, 24, {}, {1, 2, 3, 4, 5, 6, 0, 0});
  Bmp.insert(Bmp.end(), Dib.begin(), Dib.end());
  TIconRead Read;
  Read.Read(Bmp);
  ASSERT_FALSE(Read.Aborting);
  ASSERT_EQ(Read.Bitmap.GetWidth(), 2);
  EXPECT_EQ(Read.Bitmap.GetPixelBGR(1, 0), (TIEColorBGR{4, 5, 6}));
  EXPECT_EQ(Read.Params.DpiX(), 96);
}

TEST(IcoRead, TheSizeTablesRecordTheEntriesThatGiveASize) {
  const TBytes Image = IconDib(1, 2, 1, {0, 0xFFFFFF}, TBytes(8));
  TIconRead Read;
  // Bit count, else the bits for the colour count, else 24; sizeless entries skipped.
  Read.Read(IconFile(
      1, {{16, 16, 0, 1, 32, Image}, {0, 0, 0, 1, 8, Image}, {32, 24, 16, 0, 0, Image}, {48, 48, 0, 0, 0, Image}}));
  // The tables close up over skipped entries, so their positions are not directory indexes: the
  // third entry lands at 1 and the fourth at 2. Its colour count of 16 gives the third 4 bits; the
  // fourth has neither count and gets 24.
  EXPECT_EQ(Read.Params.IcoSizes[0], (TSize{16, 16}));
  EXPECT_EQ(Read.Params.IcoSizes[1], (TSize{32, 24}));
  EXPECT_EQ(Read.Params.IcoSizes[2], (TSize{48, 48}));
  EXPECT_EQ(Read.Params.IcoSizes[3], (TSize{0, 0}));
  EXPECT_EQ(Read.Params.IcoBitCounts[0], 32);
  EXPECT_EQ(Read.Params.IcoBitCounts[1], 4);
  EXPECT_EQ(Read.Params.IcoBitCounts[2], 24);
}

// A red square whose left half is transparent.
void PaintHalfTransparent(TIEBitmap& Bitmap, std::int32_t Side = 40) {
  Bitmap.AllocatePixels(Side, Side, ie24RGB);
  for (std::int32_t Y = 0; Y < Side; ++Y) {
    for (std::int32_t X = 0; X < Side; ++X) {
      Bitmap.SetPixelBGR(X, Y, IconRed);
      // Columns below Side / 2 get alpha 0. The colour is red on both sides, so a test can tell
      // transparency from colour.
      Bitmap.SetAlphaAt(X, Y, X < Side / 2 ? 0 : 255);
    }
  }
}

// Encodes Bitmap with one entry for each size, the depth at the same position in BitCounts
// belonging to it. Failure is reported through Aborting, which the caller owns and must check; the
// bytes returned are whatever the stream holds by then. They are copied, since Data points into
// the stream, which ends with this call.
TBytes WrittenIcon(TIEBitmap& Bitmap, TIOParamsVals& Params, const std::vector<TSize>& Sizes,
                   const std::vector<std::int32_t>& BitCounts, TIEAbortFlag& Aborting) {
  TMemoryStream Stream;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  WriteIcoStream(Stream, Bitmap, Params, Progress, Sizes, BitCounts);
  const auto* Data = static_cast<const std::uint8_t*>(Stream.Memory());
  return TBytes(Data, Data + Stream.Size());
}

TEST(IcoWrite, EachSizeAndDepthHasItsEntryAndReadsBackWithItsTransparency) {
  TIEBitmap Bitmap;
  PaintHalfTransparent(Bitmap);
  TIOParamsVals Params(nullptr);
  TIEAbortFlag Aborting = false;
  const TBytes File = WrittenIcon(Bitmap, Params, {{16, 16}, {32, 32}}, {4, 32}, Aborting);
  ASSERT_FALSE(Aborting);
  // The temporary stream lives until the whole expression has been evaluated, long enough for the
  // count.
  ASSERT_EQ(GetIcoImageCount(*std::make_unique<TIEMemStream>(File.data(), File.size())), 2);
  // Colour count 16 with planes and bit count 0; then colour count 0, planes 1, 32 bits.
  EXPECT_EQ(TBytes(File.begin() + 6, File.begin() + 14), (TBytes{16, 16, 16, 0, 0, 0, 0, 0}));
  // Directory entries take 16 bytes after the 6-byte header, so the second starts at 22. Only its
  // first 8 bytes are compared; the image's size and offset follow them.
  EXPECT_EQ(TBytes(File.begin() + 22, File.begin() + 30), (TBytes{32, 32, 0, 0, 1, 0, 32, 0}));
  for (const std::int32_t Index : {0, 1}) {
    TIconRead Read;
    Read.Params.SetImageIndex(Index);
    Read.Read(File);
    ASSERT_FALSE(Read.Aborting) << Index;
    const std::int32_t Side = Index == 0 ? 16 : 32;
    ASSERT_EQ(Read.Bitmap.GetWidth(), Side);
    ASSERT_NE(Read.Mask, nullptr);
    // The top left corner lies in the transparent half and the bottom right one in the opaque
    // half, far enough from the edge between them for scaling not to matter.
    EXPECT_EQ(MaskAt(Read, 0, 0), 0) << Index;
    EXPECT_EQ(MaskAt(Read, Side - 1, Side - 1), 255) << Index;
    EXPECT_EQ(Read.Bitmap.GetPixelBGR(Side - 1, 0), IconRed) << Index;
  }
}

// Transparent pixels need black beneath the AND mask: a viewer that combines the colours with the
// screen by exclusive or would otherwise invert what lies behind. The test reads the palette and
// rows straight from the file, so it does not lean on the reader.
TEST(IcoWrite, QuantizedDepthsKeepEntryZeroBlackForTransparentPixels) {
  TIEBitmap Bitmap;
  // Of the size written, so that no filter blurs the edge.
  PaintHalfTransparent(Bitmap, 8);
  for (const std::int32_t Bits : {4, 8}) {
    TIOParamsVals Params(nullptr);
    TIEAbortFlag Aborting = false;
    const TBytes File = WrittenIcon(Bitmap, Params, {{8, 8}}, {Bits}, Aborting);
    ASSERT_FALSE(Aborting);
    EXPECT_EQ(Params.ColorMap.size(), std::size_t{1} << Bits);
    // One entry puts the image at 22, and its 40-byte header comes before the palette.
    const std::size_t Palette = 22 + 40;
    EXPECT_EQ(TBytes(File.begin() + Palette, File.begin() + Palette + 4), (TBytes{0, 0, 0, 0}));
    // The top row, written last: 4 transparent pixels, then 4 red ones.
    const std::size_t TopRow = Palette + (std::size_t{4} << Bits) + 7 * (Bits == 8 ? 8 : 4);
    for (std::size_t X = 0; X < 8; ++X) {
      const std::uint8_t Byte = File[TopRow + (Bits == 8 ? X : X / 2)];
      // At 4 bits the left pixel of each pair is in the high nibble.
      const std::size_t Index = Bits == 8 ? Byte : X % 2 == 0 ? Byte >> 4 : Byte & 0x0F;
      if (X < 4) {
        EXPECT_EQ(Index, 0u) << Bits << " " << X;
        continue;
      }
      // An opaque pixel must not share entry 0, which is kept black. Its own entry must then hold
      // exact red, in blue, green, red order.
      ASSERT_NE(Index, 0u) << Bits << " " << X;
      const std::size_t Entry = Palette + Index * 4;
      EXPECT_EQ(TBytes(File.begin() + Entry, File.begin() + Entry + 3), (TBytes{0, 0, 255})) << Bits << " " << X;
    }
  }
}

TEST(IcoWrite, EveryDepthReadsBack) {
  TIEBitmap Bitmap;
  PaintHalfTransparent(Bitmap);
  for (const std::int32_t Bits : {1, 4, 8, 24, 32}) {
    TIEBitmap Source;
    Source.Assign(&Bitmap);
    if (Bits == 1) Source.ChangePixelFormat(ie1g);
    TIOParamsVals Params(nullptr);
    TIEAbortFlag Aborting = false;
    // Width and height differ, so exchanging them or forgetting to halve the header's height would
    // fail the checks below.
    const TBytes File = WrittenIcon(Source, Params, {{24, 20}}, {Bits}, Aborting);
    ASSERT_FALSE(Aborting) << Bits;
    TIconRead Read;
    Read.Read(File);
    ASSERT_FALSE(Read.Aborting) << Bits;
    EXPECT_EQ(Read.Bitmap.GetWidth(), 24) << Bits;
    EXPECT_EQ(Read.Bitmap.GetHeight(), 20) << Bits;
    EXPECT_EQ(Read.Params.IcoBitCounts[0], Bits) << Bits;
    // Only 24 bits drop the transparency.
    EXPECT_EQ(Read.Mask == nullptr, Bits == 24) << Bits;
    // One bit cannot hold red, so the colour is checked from 4 bits up.
    if (Bits >= 4) EXPECT_EQ(Read.Bitmap.GetPixelBGR(23, 19), IconRed) << Bits;
  }
}

TEST(IcoWrite, NoImageOrAnEmptySizeIsRefused) {
  TIEBitmap Bitmap;
  PaintHalfTransparent(Bitmap);
  // An empty list and a size without height are both turned down before a byte reaches the stream.
  for (const std::vector<TSize>& Sizes : {std::vector<TSize>{}, std::vector<TSize>{{16, 0}}}) {
    TIOParamsVals Params(nullptr);
    TIEAbortFlag Aborting = false;
    const TBytes File = WrittenIcon(Bitmap, Params, Sizes, std::vector<std::int32_t>(Sizes.size(), 8), Aborting);
    EXPECT_TRUE(Aborting);
    EXPECT_TRUE(File.empty());
  }
}

TEST(IcoSave, TheImageCountEndsAtTheFirstEmptyWidth) {
  TIOParamsVals Params(nullptr);
  Params.IcoSizes = {};
  EXPECT_EQ(IcoSaveImageCount(Params), 0);
  Params.IcoSizes[0] = {32, 32};
  Params.IcoSizes[1] = {16, 16};
  // Position 2 stays empty, so this size is beyond the end and does not count.
  Params.IcoSizes[3] = {48, 48};
  EXPECT_EQ(IcoSaveImageCount(Params), 2);
  // A full table has no empty entry to end it, and the count must stop at its 16 places.
  Params.IcoSizes.fill({16, 16});
  EXPECT_EQ(IcoSaveImageCount(Params), 16);
}

TEST(IcoSave, TheComponentWritesTheSizeTableAndLoadsTheTransparencyAsAlpha) {
  TTestTempDir Dir;
  const std::wstring Name = Dir.File("two.ico");
  TImagingIO IO(nullptr);
  PaintHalfTransparent(*IO.WorkingBitmap());
  IO.Params().IcoSizes = {};
  IO.Params().IcoSizes[0] = {32, 32};
  IO.Params().IcoSizes[1] = {16, 16};
  // Left behind the gap at position 2 on purpose: the saved file must hold two images, not three.
  IO.Params().IcoSizes[3] = {48, 48};
  IO.Params().IcoBitCounts = {32, 8, 8, 8};
  IO.SaveImageFile(Name);
  ASSERT_FALSE(IO.Aborting());
  EXPECT_EQ(GetFileImageCount(Name), 2);

  TImagingIO Loader(nullptr);
  Loader.LoadImageFile(Name);
  ASSERT_FALSE(Loader.Aborting());
  EXPECT_EQ(Loader.Params().FileType, ioICO);
  ASSERT_TRUE(Loader.WorkingBitmap()->HasAlpha());
  EXPECT_EQ(Loader.WorkingBitmap()->GetAlphaAt(0, 0), 0);
  // The first image is loaded by default, the 32 x 32 one, so 31, 31 is its last pixel.
  EXPECT_EQ(Loader.WorkingBitmap()->GetAlphaAt(31, 31), 255);

  // No size before the first empty one: nothing is written.
  IO.Params().IcoSizes = {};
  const std::wstring None = Dir.File("none.ico");
  IO.SaveImageFile(None);
  // The same object saved successfully before, so the flag must reflect this save, and no empty
  // file may be left behind.
  EXPECT_TRUE(IO.Aborting());
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(None)));
}

TEST(IcoRead, PublicIconsAndCursors) {
  struct TCase {
    const char* File;
    std::int32_t Index;
    bool Cursor;
    std::int32_t Side;  // 0: refused
  };
  const TCase Cases[] = {
      {"python.ico", 0, false, 16},
      {"python.ico", 2, false, 48},
      // Its first entry, PNG-coded, gives no size and stands for the last one.
      {"pillow.ico", 0, false, 16},
      {"pillow.ico", 1, false, 48},
      {"hopper_256x256.ico", 0, false, 256},
      {"decompression_bomb.ico", 0, false, 16},  // its header's size is not trusted
      {"deerstalker.cur", 0, true, 32},
      {"no_cursors.cur", 0, true, 0},
  };
  // Calls the stream readers directly, as icon or cursor according to the case, with a fresh
  // bitmap, mask and flag for each file so that nothing carries over.
  for (const TCase& Case : Cases) {
    TIEWideFileStream File(TestDataPath("pillow-images", Case.File), fmOpenRead | fmShareDenyWrite);
    TIEBitmap Bitmap;
    TIOParamsVals Params(nullptr);
    Params.SetImageIndex(Case.Index);
    std::unique_ptr<TIEMask> Mask;
    TIEAbortFlag Aborting = false;
    TCodecProgress Progress;
    Progress.Aborting = &Aborting;
    if (Case.Cursor) {
      ReadCurStream(File, Bitmap, Params, false, Progress, Mask, false);
    } else {
      ReadIcoStream(File, Bitmap, Params, false, Progress, Mask, false);
    }
    // A directory without images reads nothing, and fails nothing.
    if (Case.Side == 0) {
      // Either outcome is accepted here, an abort or a void bitmap; what must not happen is a
      // picture.
      EXPECT_TRUE(Aborting || Bitmap.IsVoid()) << Case.File;
      continue;
    }
    ASSERT_FALSE(Aborting) << Case.File;
    EXPECT_EQ(Bitmap.GetWidth(), Case.Side) << Case.File;
    EXPECT_EQ(Bitmap.GetHeight(), Case.Side) << Case.File;
  }
}

}  // namespace
