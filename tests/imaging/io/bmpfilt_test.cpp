/*
 * Checks the BMP codec from three sides: the reader is given files built byte by byte, the
 * run-length row coders are called directly, and files made by the writer are read back. The
 * reader tests build a byte vector, pass it to TBmpRead, which runs the codec on memory, and then
 * compare the bitmap, the parameters and the mask it leaves behind. Row 0 is the top of the
 * picture, so in a file of positive height the first stored row is expected in the bitmap's last
 * row. The last tests go through TImagingIO, with files on disk and streams.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bmpfixtures.h"
#include "bmprle.h"
#include "codecprogress.h"
#include "formatregistry.h"
#include "iebitmap.h"
#include "iebytereader.h"
#include "iedefs.h"
#include "iemask.h"
#include "imaging/limitsscope.h"
#include "imagingio.h"
#include "ioparams.h"
#include "memorystream.h"
#include "testtempdir.h"

namespace {

using namespace bmpfixtures;

// The members are in the order blue, green, red, so the 255 of Red stands last.
constexpr TIEColorBGR Red{0, 0, 255};
constexpr TIEColorBGR Green{0, 255, 0};
constexpr TIEColorBGR Blue{255, 0, 0};
constexpr TIEColorBGR White{255, 255, 255};
constexpr TIEColorBGR Black{0, 0, 0};

// The index bytes of row Y of an ie8p bitmap.
std::vector<std::uint8_t> IndexRow(TIEBitmap& Bitmap, std::int32_t Y) {
  // An ie8p pixel is one byte, so the width is also the number of bytes to copy; whatever follows
  // the last pixel in the row's memory is left out.
  const std::uint8_t* Row = Bitmap.GetRow(Y);
  return {Row, Row + Bitmap.GetWidth()};
}

// Colours are taken through GetPixelBGR and not from row memory, so the same check serves whatever
// pixel format the reader chose.
std::vector<TIEColorBGR> ColorRow(TIEBitmap& Bitmap, std::int32_t Y) {
  std::vector<TIEColorBGR> Colors;
  for (std::int32_t X = 0; X < Bitmap.GetWidth(); ++X) Colors.push_back(Bitmap.GetPixelBGR(X, Y));
  return Colors;
}

// A run-length file of one row Width wide and Height high over four palette entries.
TBytes RunLengthFile(std::uint16_t BitCount, std::int32_t Width, std::int32_t Height, const TBytes& Codes) {
  // Compression 1 is the 8-bit run-length coding and 2 the 4-bit one. Codes go in untouched as the
  // pixel data, so a test may hand over broken ones, and a negative Height makes a top-down file.
  // In the expected rows index 0 is Black, 1 Red, 2 Green and 3 Blue.
  return BuildBmp({.Width = Width,
                   .Height = Height,
                   .BitCount = BitCount,
                   .Compression = BitCount == 8 ? 1u : 2u,
                   .ColorsUsed = 4,
                   .Palette = {Black, Red, Green, Blue},
                   .Pixels = Codes});
}

TEST(BmpRunLengths, PixelsPastTheRightEdgePileUpIn8BitAndAreDroppedIn4Bit) {
  TBmpRead Rle8;
  // The native format keeps palette indexes in the bitmap; without it IndexRow would not be
  // reading one index per byte.
  Rle8.Params.NativePixelFormat = true;
  // An absolute run of four pixels and a repeat run of 255 over a 3-pixel row.
  ASSERT_TRUE(Rle8.Read(RunLengthFile(8, 3, 2, {0, 4, 1, 2, 3, 2, 0, 0, 255, 1, 0, 1})));
  // The literals are 1, 2, 3, 2. The third lands in column 2, the last one, and the fourth
  // overwrites it there, which turns 1, 2, 3 into 1, 2, 2.
  EXPECT_EQ(IndexRow(Rle8.Bitmap, 1), (std::vector<std::uint8_t>{1, 2, 2}));
  EXPECT_EQ(IndexRow(Rle8.Bitmap, 0), (std::vector<std::uint8_t>{1, 1, 1}));

  TBmpRead Rle4;
  Rle4.Params.NativePixelFormat = true;
  ASSERT_TRUE(Rle4.Read(RunLengthFile(4, 3, 2, {0, 4, 0x12, 0x32, 0, 0, 255, 0x31, 0, 1})));
  // Bytes 0x12 and 0x32 hold the pixels 1, 2, 3, 2, high half first. Here the fourth is dropped,
  // so column 2 keeps its 3.
  EXPECT_EQ(IndexRow(Rle4.Bitmap, 1), (std::vector<std::uint8_t>{1, 2, 3}));
  // A 4-bit repeat run alternates between the two halves of its byte: 0x31 gives 3, 1, 3 and so on
  // until the row is full.
  EXPECT_EQ(IndexRow(Rle4.Bitmap, 0), (std::vector<std::uint8_t>{3, 1, 3}));
}

TEST(BmpRunLengths, DeltaMovesRightFromTheCurrentColumnAndUpRows) {
  TBmpRead Read;
  // Pixel 1 at column 0 of the bottom row, then two right and one up, then pixel 2.
  ASSERT_TRUE(Read.Read(RunLengthFile(8, 4, 2, {1, 1, 0, 2, 2, 1, 1, 2, 0, 1})));
  // Columns the delta jumps over are never coded; they are expected to hold index 0, which is
  // Black here.
  EXPECT_EQ(ColorRow(Read.Bitmap, 1), (std::vector<TIEColorBGR>{Red, Black, Black, Black}));
  // The first run leaves the column at 1, and two to the right makes 3. A delta counted from the
  // row's start would put Green in column 2.
  EXPECT_EQ(ColorRow(Read.Bitmap, 0), (std::vector<TIEColorBGR>{Black, Black, Black, Green}));
}

TEST(BmpRunLengths, CodesThatLeaveTheImageStopDecoding) {
  // Moved above the top row, and lines ended past the top row: later runs land nowhere.
  for (const TBytes& Codes : {TBytes{0, 2, 0, 5, 255, 1, 255, 1}, TBytes{0, 0, 0, 0, 0, 0, 255, 1, 255, 1}}) {
    TBmpRead Read;
    Read.Params.NativePixelFormat = true;
    // Both code lists leave out the end-of-bitmap pair 0, 1, and the read must still succeed:
    // leaving the image ends the decoding without counting as a failure.
    ASSERT_TRUE(Read.Read(RunLengthFile(8, 2, 2, Codes)));
    EXPECT_EQ(Read.Bitmap.GetWidth(), 2);
  }
  // A top-down file decodes its first line into the top row.
  TBytes TopDown = RunLengthFile(8, 2, -2, {2, 3, 0, 0, 2, 1, 0, 1});
  TBmpRead Read;
  ASSERT_TRUE(Read.Read(TopDown));
  // The first run is two pixels of index 3. With the height of -2 they belong to row 0; in a
  // bottom-up file they would be in row 1.
  EXPECT_EQ(ColorRow(Read.Bitmap, 0), (std::vector<TIEColorBGR>{Blue, Blue}));
  EXPECT_EQ(ColorRow(Read.Bitmap, 1), (std::vector<TIEColorBGR>{Red, Red}));
}

TEST(BmpRunLengths, CodesCutShortFailOnlyWhenTheFilePromisedMore) {
  TBytes Codes = {2, 1, 0, 0, 2, 2, 0, 1};
  TBytes Whole = RunLengthFile(8, 2, 2, Codes);
  TBmpRead Complete;
  ASSERT_TRUE(Complete.Read(Whole));
  // The file's size field still counts the last codes, which are gone.
  TBytes Cut(Whole.begin(), Whole.end() - 3);
  TBmpRead Truncated;
  // Five of the eight code bytes remain: 2, 1, 0, 0, 2. The last run has its count but no index.
  EXPECT_FALSE(Truncated.Read(Cut));
  // A failed read keeps the rows decoded before the cut: the bottom row was complete.
  EXPECT_EQ(ColorRow(Truncated.Bitmap, 1), (std::vector<TIEColorBGR>{Red, Red}));
}

TEST(BmpRunLengths, EncoderWritesRunsLiteralsAndEndOfLine) {
  const std::vector<std::uint8_t> Row = {1, 1, 1, 2, 3, 4, 5, 5, 6};
  // The encoders write through a bare pointer, so the buffer must have its full size from
  // RleRowBufferSize before the call; the returned byte count then trims it.
  std::vector<std::uint8_t> Out(static_cast<std::size_t>(RleRowBufferSize(9)));
  Out.resize(static_cast<std::size_t>(EncodeRle8Row(Row, Out.data())));
  // Three 1s become the run 3, 1. The literals 2, 3, 4 follow 0, 3 and get a zero byte to make
  // their number even. The last pixel is a run of one, because after a zero the counts 0, 1 and 2
  // mean end of line, end of bitmap and delta.
  EXPECT_EQ(Out, (std::vector<std::uint8_t>{3, 1, 0, 3, 2, 3, 4, 0, 2, 5, 1, 6, 0, 0}));
  // The first encoder's result was trimmed to 14 bytes, so the buffer has to grow again before the
  // second one writes into it.
  Out.resize(static_cast<std::size_t>(RleRowBufferSize(9)));
  Out.resize(static_cast<std::size_t>(EncodeRle4Row(Row, Out.data())));
  // The same row in half bytes: the literals 2, 3, 4 fill 0x23 and 0x40. That is already an even
  // number of bytes, so no padding byte follows.
  EXPECT_EQ(Out, (std::vector<std::uint8_t>{3, 0x11, 0, 3, 0x23, 0x40, 2, 0x55, 1, 0x60, 0, 0}));
}

TEST(BmpRunLengths, EncodedRowsDecodeToTheSameIndexes) {
  std::mt19937 Random(7);
  for (const bool FourBit : {false, true}) {
    // A count byte holds at most 255, so 255 and 256 lie on both sides of the longest run. Width
    // 600 is the one that reaches the constant stretch, columns 300 to 599; the smaller widths are
    // random throughout.
    for (const std::int32_t Width : {1, 2, 3, 255, 256, 600}) {
      TIEBitmap Decoded(Width, 1, ie8p);
      std::vector<std::uint8_t> Row(static_cast<std::size_t>(Width));
      // Long runs and long literal stretches in turn.
      for (std::int32_t X = 0; X < Width; ++X) {
        // The values stay below 16 for the 4-bit coder, which has half a byte for each index.
        Row[static_cast<std::size_t>(X)] =
            static_cast<std::uint8_t>((X / 300) % 2 == 0 ? Random() % (FourBit ? 16 : 256) : (FourBit ? 9 : 200));
      }
      std::vector<std::uint8_t> Codes(static_cast<std::size_t>(RleRowBufferSize(Width)));
      Codes.resize(
          static_cast<std::size_t>(FourBit ? EncodeRle4Row(Row, Codes.data()) : EncodeRle8Row(Row, Codes.data())));
      TCodecProgress Progress;
      TIEByteReader Data(Codes.data(), Codes.size());
      if (FourBit) {
        DecodeRle4ToIndex(Decoded, Data, 0, Progress);
      } else {
        DecodeRle8ToIndex(Decoded, Data, 0, Progress);
      }
      EXPECT_EQ(IndexRow(Decoded, 0), Row) << "width " << Width << (FourBit ? " 4-bit" : " 8-bit");
    }
  }
}

TEST(BmpRead, IndexesBeyondThePaletteShowItsLastEntry) {
  const TBmpLayout Layout = {
      .Width = 3, .BitCount = 8, .ColorsUsed = 2, .Palette = {Red, Green}, .Pixels = {0, 1, 7, 0}};
  TBmpRead Rgb;
  ASSERT_TRUE(Rgb.Read(BuildBmp(Layout)));
  // Index 7 lies past the two entries and shows Green, the last of them. The fourth pixel byte
  // pads the three-byte row to a multiple of four.
  EXPECT_EQ(ColorRow(Rgb.Bitmap, 0), (std::vector<TIEColorBGR>{Red, Green, Green}));
  TBmpRead Native;
  Native.Params.NativePixelFormat = true;
  ASSERT_TRUE(Native.Read(BuildBmp(Layout)));
  EXPECT_EQ(Native.Bitmap.GetPixelFormat(), ie8p);
  // In the native format the index 7 stays in the bitmap, so the palette itself has to answer for
  // entries the file never declared.
  EXPECT_EQ(Native.Bitmap.GetPaletteColor(7), Green);

  TBmpRead RunLengths;
  ASSERT_TRUE(RunLengths.Read(BuildBmp(
      {.Width = 2, .BitCount = 8, .Compression = 1, .ColorsUsed = 1, .Palette = {Blue}, .Pixels = {2, 9, 0, 1}})));
  EXPECT_EQ(ColorRow(RunLengths.Bitmap, 0), (std::vector<TIEColorBGR>{Blue, Blue}));
}

TEST(BmpRead, PalettesMasksAndRowsTheFileCannotHoldAreRefused) {
  // 200 palette entries declared, four bytes of them present.
  TBmpLayout Palette = {.BitCount = 8, .ColorsUsed = 200, .Palette = {Red}};
  TBmpRead ShortPalette;
  // The palette would need 200 * 4 = 800 bytes, but the file ends after the first entry.
  EXPECT_FALSE(ShortPalette.Read(BuildBmp(Palette)));
  // Bit fields whose three masks are cut after eight bytes.
  TBytes Masks = BuildBmp({.BitCount = 16, .Compression = 3, .Masks = {0xF800, 0x07E0}});
  TBmpRead ShortMasks;
  EXPECT_FALSE(ShortMasks.Read(Masks));
  // Rows of a large image behind a few bytes: no bitmap is made for them.
  TBmpRead ShortRows;
  EXPECT_FALSE(ShortRows.Read(BuildBmp({.Width = 4000, .Height = 4000, .Pixels = TBytes(64, 0)})));
  // The size was read from the header before the refusal, so the parameters know the width while
  // the bitmap stays empty. The declared rows would take 4000 * 12000 = 48,000,000 bytes.
  EXPECT_EQ(ShortRows.Bitmap.GetWidth(), 0);
  EXPECT_EQ(ShortRows.Params.Width, 4000);
  // A magic other than "BM".
  TBytes NotBmp = BuildBmp({});
  NotBmp[1] = 'A';
  TBmpRead Magic;
  // A value set beforehand shows that a file refused for its magic leaves the caller's parameters
  // as they were.
  Magic.Params.Width = 77;
  EXPECT_FALSE(Magic.Read(NotBmp));
  EXPECT_EQ(Magic.Params.Width, 77);
}

TEST(BmpRead, SizesBeyondTheLimitsAreRefusedBeforeAllocation) {
  const TLimitsScope Small({64, 64 * 64, std::int64_t{1} << 20});
  // Run-length data can cover a large image with a few bytes.
  const TBytes File = RunLengthFile(8, 65, 10, {0, 1});
  // The width of 65 is one above the limit of 64, while 65 * 10 = 650 pixels stay well below 64 *
  // 64, so it is the width alone that gets this file refused.
  TBmpRead Read;
  EXPECT_FALSE(Read.Read(File));
  EXPECT_EQ(Read.Bitmap.GetWidth(), 0);
  TBmpRead Params;
  // Reading the parameters alone makes no bitmap, so the same file passes and reports its width.
  EXPECT_TRUE(Params.Read(File, {.ParamsOnly = true}));
  EXPECT_EQ(Params.Params.Width, 65);
  for (const std::int32_t Width : {-3, 0}) {
    TBmpRead Odd;
    // The result of the read is left open for these widths; what counts is that no bitmap comes
    // out of them.
    Odd.Read(BuildBmp({.Width = Width, .Pixels = TBytes(8, 0)}));
    EXPECT_EQ(Odd.Bitmap.GetWidth(), 0) << Width;
  }
}

TEST(BmpRead, TopDownAndBottomUp32BitFilesGiveTheSameImageAndMask) {
  TBytes Rows;  // bottom row first: (1,2,3,alpha 10) (4,5,6,alpha 20), then (7,8,9,alpha 30) (10,11,12,alpha 40)
  for (std::uint8_t V : {1, 2, 3, 10, 4, 5, 6, 20, 7, 8, 9, 30, 10, 11, 12, 40}) Rows.push_back(V);
  // One row is two pixels of four bytes, so swapping the halves of eight bytes turns the bottom-up
  // order into the top-down one.
  TBytes Flipped(Rows.begin() + 8, Rows.end());
  Flipped.insert(Flipped.end(), Rows.begin(), Rows.begin() + 8);
  TBmpRead BottomUp;
  TBmpRead TopDown;
  ASSERT_TRUE(BottomUp.Read(BuildBmp({.Width = 2, .Height = 2, .BitCount = 32, .Pixels = Rows})));
  ASSERT_TRUE(TopDown.Read(BuildBmp({.Width = 2, .Height = -2, .BitCount = 32, .Pixels = Flipped})));
  for (TBmpRead* Read : {&BottomUp, &TopDown}) {
    ASSERT_NE(Read->Mask, nullptr);
    EXPECT_EQ(ColorRow(Read->Bitmap, 0), (std::vector<TIEColorBGR>{{7, 8, 9}, {10, 11, 12}}));
    EXPECT_EQ(ColorRow(Read->Bitmap, 1), (std::vector<TIEColorBGR>{{1, 2, 3}, {4, 5, 6}}));
    // The mask has to be turned over along with the colours: 30 belongs to the top left pixel and
    // 20 to the bottom right one, in both files.
    EXPECT_EQ(Read->Mask->ReadValue(0, 0), 30);
    EXPECT_EQ(Read->Mask->ReadValue(1, 1), 20);
  }
  TBmpRead Ignored;
  ASSERT_TRUE(Ignored.Read(BuildBmp({.Width = 2, .Height = 2, .BitCount = 32, .Pixels = Rows}), {.IgnoreAlpha = true}));
  EXPECT_EQ(Ignored.Mask, nullptr);
}

TEST(BmpRead, FourthBytesAllZeroOrAllOpaqueGiveNoMask) {
  for (const std::uint8_t Alpha : {0, 255}) {
    TBmpRead Read;
    // A mask left from earlier must not survive: the reader has to clear the pointer when the file
    // brings no usable alpha.
    Read.Mask = std::make_unique<TIEMask>();
    ASSERT_TRUE(Read.Read(BuildBmp({.Width = 2, .BitCount = 32, .Pixels = {1, 2, 3, Alpha, 4, 5, 6, Alpha}})));
    EXPECT_EQ(Read.Mask, nullptr) << int{Alpha};
    EXPECT_EQ(Read.Bitmap.GetPixelBGR(1, 0), (TIEColorBGR{4, 5, 6}));
  }
}

TEST(BmpRead, OneBitPalettesOfBlackAndWhiteLookAlikeAndOtherPairsReadAsBlackAndWhite) {
  // Bits is the pixel byte in the file, ExpectedBits the same two pixels in the bitmap, where a
  // set bit is white.
  struct TCase {
    TIEColorBGR Color0, Color1;
    std::uint8_t Bits;
    std::uint8_t ExpectedBits;
  };
  // Bits 10xx xxxx over two pixels; the bitmap's set bits are white.
  for (const TCase& Case :
       {TCase{Black, White, 0x80, 0x80}, TCase{White, Black, 0x40, 0x80}, TCase{Red, Blue, 0x80, 0x80}}) {
    TBmpRead Read;
    ASSERT_TRUE(Read.Read(BuildBmp({.Width = 2,
                                    .BitCount = 1,
                                    .ColorsUsed = 2,
                                    .Palette = {Case.Color0, Case.Color1},
                                    .Pixels = {Case.Bits, 0, 0, 0}})));
    EXPECT_EQ(Read.Bitmap.GetPixelFormat(), ie1g);
    // The mask 0xC0 keeps the two pixels and ignores the rest of the byte. With White as entry 0
    // the file's 0x40 means white, black, so the bits must come out inverted as 0x80. Red and Blue
    // are neither, and their bits pass unchanged.
    EXPECT_EQ(Read.Bitmap.GetRow(0)[0] & 0xC0, Case.ExpectedBits);
  }
}

TEST(BmpRead, HeadersOfEverySizeFindTheirPaletteAndFields) {
  struct TCase {
    std::uint32_t HeaderSize;
    std::uint8_t Version;
  };
  // The header size decides the version reported: 12 gives 2, 40 gives 1, 64 gives 3, and the two
  // longest give 0.
  for (const TCase& Case : {TCase{12, 2}, TCase{40, 1}, TCase{64, 3}, TCase{108, 0}, TCase{124, 0}}) {
    TBmpRead Read;
    const bool Core = Case.HeaderSize == 12;
    // All sixteen entries are Green, so a palette looked for at the wrong offset, or with four
    // bytes per entry after a core header, which has three, would show up as another colour.
    ASSERT_TRUE(Read.Read(BuildBmp({.HeaderSize = Case.HeaderSize,
                                    .Width = 2,
                                    .BitCount = 4,
                                    .ColorsUsed = 16,
                                    .PixelsPerMetre = 3780,
                                    .Palette = std::vector<TIEColorBGR>(16, Green),
                                    .Pixels = {0x00, 0, 0, 0}})))
        << Case.HeaderSize;
    EXPECT_EQ(Read.Params.BmpVersion, Case.Version);
    EXPECT_EQ(ColorRow(Read.Bitmap, 0), (std::vector<TIEColorBGR>{Green, Green}));
    EXPECT_EQ(Read.Params.ColorMap.size(), 16u);
    EXPECT_EQ(Read.Params.BitsPerSample, 4);
    EXPECT_EQ(Read.Params.SamplesPerPixel, 1);
    // 3780 pixels per metre are 96 dpi; a core header has no resolution.
    EXPECT_EQ(Read.Params.DpiX(), Core ? IEDefaultDpiX : 96);
  }
}

TEST(BmpRead, SixteenBitPixelsFollowTheirMasks) {
  // 0x7FFF in 5-5-5 and 0xF800 (pure red) in 5-6-5.
  TBmpRead Default;
  ASSERT_TRUE(Default.Read(BuildBmp({.BitCount = 16, .Pixels = {0xFF, 0x7F, 0, 0}})));
  // Each 5-bit part is 31 and is shifted up by three: 31 * 8 = 248. The low bits stay zero, so
  // full white does not reach 255.
  EXPECT_EQ(Default.Bitmap.GetPixelBGR(0, 0), (TIEColorBGR{248, 248, 248}));
  EXPECT_EQ(Default.Params.BitsPerSample, 5);
  TBmpRead Masked;
  ASSERT_TRUE(Masked.Read(
      BuildBmp({.BitCount = 16, .Compression = 3, .Masks = {0xF800, 0x07E0, 0x001F}, .Pixels = {0x00, 0xF8, 0, 0}})));
  EXPECT_EQ(Masked.Bitmap.GetPixelBGR(0, 0), (TIEColorBGR{0, 0, 248}));
}

// A picture of few colours, so that every palette depth holds them exactly,
// with an alpha channel of its own.
std::unique_ptr<TIEBitmap> FewColors(std::int32_t Width, std::int32_t Height, std::int32_t Colors) {
  auto Picture = std::make_unique<TIEBitmap>(Width, Height, ie24RGB);
  TIEBitmap& Bitmap = *Picture;
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    for (std::int32_t X = 0; X < Width; ++X) {
      // The colour changes every three pixels and moves on by one with each row, so rows differ
      // from each other and hold short runs for the run-length encoders.
      const std::int32_t C = (X / 3 + Y) % Colors;
      Bitmap.SetPixelBGR(X, Y,
                         {static_cast<std::uint8_t>(C * 17), static_cast<std::uint8_t>(255 - C * 13),
                          static_cast<std::uint8_t>(C * 40 % 256)});
      // The alpha varies from pixel to pixel; a channel all 0 or all 255 would be read back as no
      // mask.
      Bitmap.SetAlphaAt(X, Y, static_cast<std::uint8_t>((X * 7 + Y * 3) % 256));
    }
  }
  return Picture;
}

TEST(BmpWrite, EveryDepthAndHeaderReadsBackTheSamePixels) {
  struct TCase {
    // The first two numbers are what the writer is asked for, ExpectedBits the depth the file
    // should get. Colour with alpha asks for 8 bits and 3 samples, yet gives 32 bits.
    std::int32_t BitsPerSample, SamplesPerPixel;
    std::int32_t ExpectedBits;
    bool WithAlpha;
  };
  for (const TCase& Case : {TCase{1, 1, 1, false}, TCase{4, 1, 4, false}, TCase{8, 1, 8, false}, TCase{8, 3, 24, false},
                            TCase{8, 3, 32, true}}) {
    for (const std::uint8_t Version : {0, 1, 2, 3}) {
      for (const std::uint8_t Compression : {0, 1}) {
        const std::string What = std::to_string(Case.ExpectedBits) + " bits, version " + std::to_string(Version) +
                                 ", compression " + std::to_string(Compression);
        // Two colours fit one bit and nine fit four, so no colour has to be approximated and
        // pixels can be compared exactly. The odd width of 37 leaves rows that need padding.
        const std::unique_ptr<TIEBitmap> Owned = FewColors(37, 11, Case.ExpectedBits == 1 ? 2 : 9);
        TIEBitmap& Source = *Owned;
        // Without this the picture would still carry its alpha channel, and the 24-bit case would
        // be written with 32 bits.
        if (!Case.WithAlpha) Source.DropAlpha(false, 0);
        TIOParamsVals Params(nullptr);
        Params.BitsPerSample = Case.BitsPerSample;
        Params.SamplesPerPixel = Case.SamplesPerPixel;
        Params.BmpVersion = Version;
        Params.BmpCompression = Compression;
        // The two resolutions differ so that exchanged axes would be noticed.
        Params.SetDpiX(150);
        Params.SetDpiY(72);
        const TBytes File = WriteBmp(Source, Params, true);
        ASSERT_FALSE(File.empty()) << What;
        // Asking for compression has an effect at 4 and 8 bits. Version 2, the core header, has no
        // field to declare it, so those files are plain as well.
        const bool RunLengths = Compression == 1 && Version != 2 && (Case.ExpectedBits == 4 || Case.ExpectedBits == 8);
        // The end-of-bitmap pair closes run-length data only.
        EXPECT_EQ(File[File.size() - 2] == 0 && File[File.size() - 1] == 1, RunLengths) << What;

        TBmpRead Read;
        ASSERT_TRUE(Read.Read(File)) << What;
        // Version 0 asks for no particular header and comes back as 1.
        EXPECT_EQ(Read.Params.BmpVersion, Version == 0 ? 1 : Version) << What;
        EXPECT_EQ(Read.Params.BmpCompression, RunLengths ? 1 : 0) << What;
        EXPECT_EQ(Read.Params.DpiX(), Version == 2 ? IEDefaultDpiX : 150) << What;
        EXPECT_EQ(Read.Params.DpiY(), Version == 2 ? IEDefaultDpiY : 72) << What;
        ASSERT_EQ(Read.Bitmap.GetWidth(), 37) << What;
        ASSERT_EQ(Read.Bitmap.GetHeight(), 11) << What;
        if (Case.ExpectedBits == 32) {
          ASSERT_NE(Read.Mask, nullptr) << What;
        } else {
          EXPECT_EQ(Read.Mask, nullptr) << What;
        }
        for (std::int32_t Y = 0; Y < 11; ++Y) {
          for (std::int32_t X = 0; X < 37; ++X) {
            // A 1-bit bitmap answers in black and white, so the real colour is looked up in the
            // file's palette by the pixel's bit. The leftmost pixel is the highest bit: X = 10 is
            // in byte 1, shifted down by 5.
            const TIEColorBGR Got = Case.ExpectedBits == 1
                                        ? Read.Params.ColorMap.at(Read.Bitmap.GetRow(Y)[X / 8] >> (7 - X % 8) & 1)
                                        : Read.Bitmap.GetPixelBGR(X, Y);
            ASSERT_EQ(Got, Source.GetPixelBGR(X, Y)) << What << " at " << X << ", " << Y;
            if (Read.Mask) ASSERT_EQ(Read.Mask->ReadValue(X, Y), Source.GetAlphaAt(X, Y)) << What;
          }
        }
      }
    }
  }
}

TEST(BmpWrite, TwentyFourBitsWithVersionOneReadBackAsSuch) {
  const std::unique_ptr<TIEBitmap> Owned = FewColors(5, 4, 9);
  TIEBitmap& Source = *Owned;
  Source.DropAlpha(false, 0);
  TIOParamsVals Params(nullptr);
  Params.BmpVersion = 1;
  const TBytes File = WriteBmp(Source, Params, false);
  // 14 + 40 header bytes and four rows of 15 bytes padded to 16.
  EXPECT_EQ(File.size(), 14u + 40 + 4 * 16);
  TBmpRead Read;
  ASSERT_TRUE(Read.Read(File));
  EXPECT_EQ(Read.Params.BmpVersion, 1);
  EXPECT_EQ(Read.Params.BitsPerSample, 8);
  EXPECT_EQ(Read.Params.SamplesPerPixel, 3);
}

TEST(BmpWrite, AlphaWithoutSaveAlphaIsOpaque) {
  const std::unique_ptr<TIEBitmap> Owned = FewColors(4, 2, 9);
  TIEBitmap& Source = *Owned;
  TIOParamsVals Params(nullptr);
  // The alpha channel is still in the source here; the writer is just told not to save it, so the
  // file keeps four samples and fills the fourth with 255.
  const TBytes File = WriteBmp(Source, Params, false);
  TBmpRead Read;
  ASSERT_TRUE(Read.Read(File));
  EXPECT_EQ(Read.Params.SamplesPerPixel, 4);
  // Every fourth byte 255: no mask.
  EXPECT_EQ(Read.Mask, nullptr);
}

TEST(BmpWrite, ImagesACoreHeaderCannotHoldAreRefused) {
  // A core header stores the width in 16 bits, which end at 65535. One bit per pixel keeps this
  // bitmap small.
  TIEBitmap Wide(70000, 1, ie1g);
  TIOParamsVals Params(nullptr);
  Params.BmpVersion = 2;
  Params.BitsPerSample = 1;
  EXPECT_TRUE(WriteBmp(Wide, Params, false).empty());
}

TEST(BmpRead, TruncatedAndMutatedFilesFailCleanly) {
  // Mutated sizes stay small enough to be cheap.
  const TLimitsScope Small({4096, 1 << 20, 1 << 24});
  // The flag beside each file tells whether it is run-length coded.
  std::vector<std::pair<TBytes, bool>> Files;
  for (const auto& [Bits, Compression, Version] :
       {std::tuple{1, 0, 2}, std::tuple{4, 1, 1}, std::tuple{8, 1, 3}, std::tuple{8, 0, 1}, std::tuple{32, 0, 1}}) {
    const std::unique_ptr<TIEBitmap> Owned = FewColors(19, 7, Bits == 1 ? 2 : 9);
    TIEBitmap& Source = *Owned;
    TIOParamsVals Params(nullptr);
    // The 32-bit file comes from three 8-bit samples plus the alpha channel, which is not dropped
    // from the source here.
    Params.BitsPerSample = Bits == 32 ? 8 : Bits;
    Params.SamplesPerPixel = Bits == 32 ? 3 : 1;
    Params.BmpCompression = static_cast<std::uint8_t>(Compression);
    Params.BmpVersion = static_cast<std::uint8_t>(Version);
    Files.emplace_back(WriteBmp(Source, Params, true), Compression == 1);
  }
  // The fixed seed makes a failing mutation come back on the next run.
  std::mt19937 Random(11);
  for (const auto& [File, RunLengths] : Files) {
    for (std::size_t Length = 0; Length < File.size(); ++Length) {
      TBmpRead Read;
      // Even lengths read into the native format and odd ones do not, so cuts fall on both ways of
      // decoding.
      Read.Params.NativePixelFormat = Length % 2 == 0;
      const bool Done = Read.Read(TBytes(File.begin(), File.begin() + static_cast<std::ptrdiff_t>(Length)));
      // Every cut loses some of what the headers declare.
      if (!RunLengths) EXPECT_FALSE(Done) << Length;
    }
    for (std::int32_t Round = 0; Round < 300; ++Round) {
      TBytes Mutated = File;
      for (std::int32_t Change = 0; Change < 3; ++Change) {
        Mutated[Random() % Mutated.size()] = static_cast<std::uint8_t>(Random());
      }
      TBmpRead Read;
      // The result is ignored, since changed bytes may still make a valid file; the read just has
      // to come back.
      Read.Read(Mutated);
    }
  }
}

TEST(BmpWrappers, FilesAndStreamsKeepAlphaOnlyWithTheBmpAlphaSwitch) {
  TTestTempDir Dir;
  for (const bool WithAlpha : {false, true}) {
    TImagingIO Saver(nullptr);
    const std::unique_ptr<TIEBitmap> Owned = FewColors(6, 5, 9);
    TIEBitmap& Source = *Owned;
    Saver.WorkingBitmap()->Assign(&Source);
    Saver.Params().BmpWithAlpha = WithAlpha;
    // The two names differ in the case of their extension, and both must be saved as BMP.
    const std::wstring Name = Dir.File(WithAlpha ? "alpha.bmp" : "plain.BMP");
    Saver.SaveImageFile(Name);
    ASSERT_FALSE(Saver.Aborting());
    EXPECT_EQ(Saver.Params().FileType, ioBMP);

    TImagingIO Loader(nullptr);
    // The switch is needed on the loading side too, since the loader has parameters of its own.
    Loader.Params().BmpWithAlpha = WithAlpha;
    Loader.LoadImageFile(Name);
    ASSERT_FALSE(Loader.Aborting());
    EXPECT_EQ(Loader.Params().FileType, ioBMP);
    EXPECT_EQ(Loader.WorkingBitmap()->GetPixelBGR(4, 3), Source.GetPixelBGR(4, 3));
    EXPECT_EQ(Loader.WorkingBitmap()->HasAlpha(), WithAlpha);
    if (WithAlpha) EXPECT_EQ(Loader.WorkingBitmap()->GetAlphaAt(4, 3), Source.GetAlphaAt(4, 3));

    TImagingIO Params(nullptr);
    Params.ReadFileParams(Name);
    EXPECT_EQ(Params.Params().FileType, ioBMP);
    EXPECT_EQ(Params.Params().Width, 6);
    // The file has four samples with the switch on or off, because the source bitmap has alpha in
    // both rounds; the switch decides about the values kept in the fourth.
    EXPECT_EQ(Params.Params().SamplesPerPixel, 4);
  }

  TImagingIO IO(nullptr);
  const std::unique_ptr<TIEBitmap> Owned = FewColors(3, 2, 9);
  TIEBitmap& Source = *Owned;
  Source.DropAlpha(false, 0);
  IO.WorkingBitmap()->Assign(&Source);
  TMemoryStream Stream;
  IO.SaveImageStreamAs(Stream, ioBMP);
  ASSERT_FALSE(IO.Aborting());
  // Saving leaves the position behind the written data, so the stream is rewound before loading.
  Stream.SetPosition(0);
  TImagingIO Loader(nullptr);
  Loader.LoadImageStream(Stream);
  ASSERT_FALSE(Loader.Aborting());
  EXPECT_EQ(Loader.Params().FileType, ioBMP);
  EXPECT_EQ(Loader.WorkingBitmap()->GetPixelBGR(2, 1), Source.GetPixelBGR(2, 1));
  // The stream is left after the image.
  EXPECT_EQ(Stream.Position(), Stream.Size());
}

TEST(BmpWrappers, ExFormsRunOnTheCallingThreadEvenInAsyncMode) {
  const std::unique_ptr<TIEBitmap> Owned = FewColors(4, 3, 9);
  TIEBitmap& Source = *Owned;
  Source.DropAlpha(false, 0);
  TImagingIO IO(nullptr);
  IO.BindBitmap(&Source);
  IO.SetAsyncMode(true);
  TMemoryStream Stream;
  // The stream is examined directly after this call without any waiting, so the save must be
  // finished when it returns.
  IO.SaveBmpStreamEx(Stream);
  ASSERT_FALSE(IO.Aborting());
  // A file header of 14 bytes and an information header of 40 make 54; anything above that is
  // pixel data.
  ASSERT_GT(Stream.Size(), 54);
  TIEBitmap Loaded;
  // Binding another bitmap makes the load fill Loaded and leaves Source intact for the comparison.
  IO.BindBitmap(&Loaded);
  Stream.SetPosition(0);
  IO.LoadBmpStreamEx(Stream);
  ASSERT_FALSE(IO.Aborting());
  ASSERT_EQ(Loaded.GetWidth(), 4);
  EXPECT_EQ(Loaded.GetPixelBGR(3, 2), Source.GetPixelBGR(3, 2));
}

}  // namespace
