/*
 * Builds device-independent bitmap blocks in memory, decodes them with CopyDIBToIEBitmap and
 * compares the resulting pixels. The return value separates three outcomes: the header's bit depth
 * for a decoded picture, the same depth over a blank bitmap when the layout cannot be read, and 0
 * with the target untouched when the header or frame is refused. RGB cases mostly carry their rows
 * behind the header, while YUV cases pass a bare header and the samples as separate arguments.
 * Expected YUV colours come from ExpectedYUV, which repeats the conversion in long double, so
 * those tests can state samples instead of colours.
 */
#include "iedibdecode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "dibbuilder.h"
#include "iebitmap.h"

namespace {

// Reads the row as packed three-byte pixels, so it fits 24-bit results only; neither the format
// nor X and Y are checked. Row 0 is the top of the picture.
TIEColorBGR PixelAt(TIEBitmap& Bitmap, std::int32_t X, std::int32_t Y) {
  return reinterpret_cast<const TIEColorBGR*>(Bitmap.GetRow(Y))[X];
}

std::vector<std::uint8_t> Entry(std::uint8_t B, std::uint8_t G, std::uint8_t R) { return {B, G, R, 0}; }

template <typename... TParts>
std::vector<std::uint8_t> Concat(const TParts&... Parts) {
  // The fold over the comma operator appends the parts from left to right, so table entries keep
  // the order in which they are passed.
  std::vector<std::uint8_t> All;
  (All.insert(All.end(), Parts.begin(), Parts.end()), ...);
  return All;
}

TEST(CopyDIBToIEBitmap, OneBitRowsAreCopiedNotMapped) {
  // A table of (white, black) still gives set pixels for set bits; rows come out upright.
  TDibFixture Dib{.Width = 3,
                  .Height = 2,
                  .BitCount = 1,
                  .Table = Concat(Entry(255, 255, 255), Entry(0, 0, 0)),
                  .Rows = {0xA0, 0, 0, 0, 0x40, 0, 0, 0}};
  TIEBitmap Bitmap;
  EXPECT_EQ(CopyDIBToIEBitmap(Dib.Bytes(), Bitmap), 1);
  ASSERT_EQ(Bitmap.GetPixelFormat(), ie1g);
  // 0xA0 is 1010 0000, so pixels 0 and 2 are set. Mapping through the (white, black) table would
  // have inverted these bits.
  EXPECT_EQ(Bitmap.GetRow(1)[0], 0xA0);  // first stored row is the bottom one
  EXPECT_EQ(Bitmap.GetRow(0)[0], 0x40);
}

// The high nibble is the left pixel: bytes 0x01 0x21 give indexes 0, 1, 2, 1. At width 5 the third
// byte 0x12 adds index 1 from its high nibble.
TEST(CopyDIBToIEBitmap, FourBitRowsYieldExactlyTheirWidth) {
  const auto Table = Concat(Entry(1, 2, 3), Entry(4, 5, 6), Entry(7, 8, 9));
  for (std::int32_t Width : {4, 5}) {
    // The stray low nibble 2 of an odd row's last byte must not matter.
    const std::vector<std::uint8_t> Rows =
        Width == 4 ? std::vector<std::uint8_t>{0x01, 0x21, 0, 0} : std::vector<std::uint8_t>{0x01, 0x21, 0x12, 0};
    TDibFixture Dib{.Width = Width, .BitCount = 4, .ColorsUsed = 3, .Table = Table, .Rows = Rows};
    TIEBitmap Bitmap;
    EXPECT_EQ(CopyDIBToIEBitmap(Dib.Bytes(), Bitmap), 4);
    ASSERT_EQ(Bitmap.GetWidth(), Width);
    EXPECT_EQ(PixelAt(Bitmap, 0, 0), (TIEColorBGR{1, 2, 3}));
    EXPECT_EQ(PixelAt(Bitmap, 1, 0), (TIEColorBGR{4, 5, 6}));
    EXPECT_EQ(PixelAt(Bitmap, 2, 0), (TIEColorBGR{7, 8, 9}));
    EXPECT_EQ(PixelAt(Bitmap, 3, 0), (TIEColorBGR{4, 5, 6}));
    // Pixel 4 exists only in the wider case; at width 4 this would read past the last pixel.
    if (Width == 5) EXPECT_EQ(PixelAt(Bitmap, 4, 0), (TIEColorBGR{4, 5, 6}));
  }
}

// With one entry in the table, index 200 in the 8-bit case and index 15, the low nibble of 0x0F,
// in the 4-bit case have no colour. They must become black instead of reading whatever follows the
// table.
TEST(CopyDIBToIEBitmap, IndexesBeyondTheColourTableGiveBlack) {
  const TDibFixture Cases[] = {
      {.Width = 2, .BitCount = 8, .ColorsUsed = 1, .Table = Entry(10, 20, 30), .Rows = {0, 200, 0, 0}},
      {.Width = 2, .BitCount = 4, .ColorsUsed = 1, .Table = Entry(10, 20, 30), .Rows = {0x0F, 0, 0, 0}},
  };
  for (const TDibFixture& Dib : Cases) {
    // Adds the bit depth to a failure message, since both cases run the same assertions.
    SCOPED_TRACE(Dib.BitCount);
    TIEBitmap Bitmap;
    CopyDIBToIEBitmap(Dib.Bytes(), Bitmap);
    EXPECT_EQ(PixelAt(Bitmap, 0, 0), (TIEColorBGR{10, 20, 30}));
    EXPECT_EQ(PixelAt(Bitmap, 1, 0), (TIEColorBGR{0, 0, 0}));
  }
}

TEST(CopyDIBToIEBitmap, RowsTheDataDoesNotCoverAndRowPaddingComeOutBlack) {
  // Three rows of 4 bytes are asked for and 12 bytes follow the header, but
  // 8 of them are the colour table: one row is there, the bottom one.
  const TDibFixture Dib{.Width = 1,
                        .Height = 3,
                        .BitCount = 8,
                        .ColorsUsed = 2,
                        .Table = Concat(Entry(1, 2, 3), Entry(4, 5, 6)),
                        .Rows = {1, 0x77, 0x77, 0x77}};
  // A bitmap of the same size keeps its storage: its old bytes must not show.
  TIEBitmap Bitmap(1, 3, ie24RGB);
  // The non-zero fill makes leftovers visible: a decoder that merely skipped the missing rows or
  // the padding byte would leave 0xEE there.
  for (std::int32_t Y = 0; Y < 3; ++Y) std::fill_n(Bitmap.GetRow(Y), Bitmap.GetRowLength(), 0xEE);
  // A partly covered picture still counts as decoded, so the depth is returned and not 0.
  EXPECT_EQ(CopyDIBToIEBitmap(Dib.Bytes(), Bitmap), 8);
  // One 3-byte pixel is padded to 4 bytes. The comparison below reads exactly 4 bytes a row, so
  // this has to hold first.
  ASSERT_EQ(Bitmap.GetRowLength(), 4);
  // The single stored byte 1 selects entry (4, 5, 6) and lands in the last row; the fourth byte is
  // padding.
  const std::vector<std::vector<std::uint8_t>> Expected = {{0, 0, 0, 0}, {0, 0, 0, 0}, {4, 5, 6, 0}};
  for (std::int32_t Y = 0; Y < 3; ++Y)
    EXPECT_EQ(std::vector<std::uint8_t>(Bitmap.GetRow(Y), Bitmap.GetRow(Y) + 4), Expected[static_cast<std::size_t>(Y)])
        << Y;
}

// Channels are widened by shifting alone: a full 5-bit field gives 31 << 3 = 248 and a full 6-bit
// field 63 << 2 = 252, so neither reaches 255. Compression 0 implies 5-5-5, while 3 takes the
// masks from the block.
TEST(CopyDIBToIEBitmap, SixteenBitPixelsFollowTheirMasks) {
  struct TCase {
    std::uint32_t Compression;
    std::vector<std::uint8_t> Masks;
    std::uint16_t Word;
    TIEColorBGR Expected;
  };
  std::vector<std::uint8_t> Masks565;
  // The masks are stored in the order red, green, blue.
  for (std::uint32_t Mask : {0xF800u, 0x07E0u, 0x001Fu}) AppendU32(Masks565, Mask);
  const TCase Cases[] = {
      {0, {}, 0x7C00, {0, 0, 248}},        // 5-5-5 red
      {0, {}, 0x03E0, {0, 248, 0}},        // 5-5-5 green
      {0, {}, 0x001F, {248, 0, 0}},        // 5-5-5 blue
      {3, Masks565, 0xF800, {0, 0, 248}},  // 5-6-5 red
      {3, Masks565, 0x07E0, {0, 252, 0}},  // 5-6-5 green
      {3, Masks565, 0x001F, {248, 0, 0}},  // 5-6-5 blue
  };
  for (const TCase& Case : Cases) {
    // The masks travel in the Table member because they occupy the same place, between header and
    // rows. The pixel word is stored low byte first and padded to a 4-byte row.
    TDibFixture Dib{.BitCount = 16,
                    .Compression = Case.Compression,
                    .Table = Case.Masks,
                    .Rows = {static_cast<std::uint8_t>(Case.Word), static_cast<std::uint8_t>(Case.Word >> 8), 0, 0}};
    TIEBitmap Bitmap;
    EXPECT_EQ(CopyDIBToIEBitmap(Dib.Bytes(), Bitmap), 16);
    EXPECT_EQ(PixelAt(Bitmap, 0, 0), Case.Expected) << std::hex << Case.Word;
  }
}

TEST(CopyDIBToIEBitmap, HostileMasksShiftWithinRange) {
  std::vector<std::uint8_t> Masks;
  // Red covers all 32 bits, green none and blue a single bit: fields wider than 8 bits, empty and
  // very narrow, for which a shift count taken straight from the mask could be negative or too
  // large.
  for (std::uint32_t Mask : {0xFFFFFFFFu, 0u, 0x1u}) AppendU32(Masks, Mask);
  TDibFixture Dib{.BitCount = 16, .Compression = 3, .Table = Masks, .Rows = {0xFF, 0xFF, 0, 0}};
  TIEBitmap Bitmap;
  EXPECT_EQ(CopyDIBToIEBitmap(Dib.Bytes(), Bitmap), 16);
  // The lone blue bit is moved to the top of the byte, 1 << 7. Only blue is asserted, so the
  // values of the other two channels are not fixed by this test.
  EXPECT_EQ(PixelAt(Bitmap, 0, 0).b, 128);  // one bit of blue widened to 8
}

TEST(CopyDIBToIEBitmap, ThirtyTwoBitsReadBGRxWhateverTheMasks) {
  std::vector<std::uint8_t> Masks;
  // These masks put red in the lowest byte. Obeying them would turn the bytes 1, 2, 3 into (3, 2,
  // 1), so the expected (1, 2, 3) shows that they are passed over; the fourth byte is dropped.
  for (std::uint32_t Mask : {0x000000FFu, 0x0000FF00u, 0x00FF0000u}) AppendU32(Masks, Mask);
  for (std::uint32_t Compression : {0u, 3u}) {
    TDibFixture Dib{.BitCount = 32,
                    .Compression = Compression,
                    .Table = Compression == 3 ? Masks : std::vector<std::uint8_t>{},
                    .Rows = {1, 2, 3, 4}};
    TIEBitmap Bitmap;
    CopyDIBToIEBitmap(Dib.Bytes(), Bitmap);
    EXPECT_EQ(PixelAt(Bitmap, 0, 0), (TIEColorBGR{1, 2, 3}));
  }
}

// Unlike a refused header, an unreadable layout still sets the size and returns the depth, so
// callers cannot take a non-zero result as proof that pixels were decoded.
TEST(CopyDIBToIEBitmap, UndecodableDataLeavesAnAllocatedBlankBitmap) {
  // 24 bits with bit fields, run-length data, an unknown depth and an unknown code.
  const TDibFixture Cases[] = {
      {.Width = 2, .Height = 2, .BitCount = 24, .Compression = 3, .Rows = std::vector<std::uint8_t>(16, 0x77)},
      {.Width = 2,
       .Height = 2,
       .BitCount = 8,
       .Compression = 1,
       .Table = std::vector<std::uint8_t>(1024, 0x77),
       .Rows = {0x02, 0x05}},
      {.Width = 2, .Height = 2, .BitCount = 7, .Rows = std::vector<std::uint8_t>(16, 0x77)},
      {.Width = 2,
       .Height = 2,
       .BitCount = 24,
       .Compression = IEFourCC("ABCD"),
       .Rows = std::vector<std::uint8_t>(16, 0x77)},
  };
  for (const TDibFixture& Dib : Cases) {
    TIEBitmap Bitmap;
    EXPECT_EQ(CopyDIBToIEBitmap(Dib.Bytes(), Bitmap), Dib.BitCount);
    ASSERT_EQ(Bitmap.GetWidth(), 2);
    ASSERT_EQ(Bitmap.GetHeight(), 2);
    // The stored rows, or the colour table in the run-length case, hold 0x77, so bytes copied by
    // mistake would show up as non-zero here.
    EXPECT_EQ(Bitmap.GetRow(0)[0], 0) << Dib.Compression;
  }
}

// The sign gives only the row order: height -2 yields a bitmap 2 rows high, with the first stored
// row at the top.
TEST(CopyDIBToIEBitmap, NegativeHeightMeansTopRowFirst) {
  TDibFixture Dib{.Width = 1, .Height = -2, .BitCount = 24, .Rows = {1, 1, 1, 0, 2, 2, 2, 0}};
  TIEBitmap Bitmap;
  CopyDIBToIEBitmap(Dib.Bytes(), Bitmap);
  ASSERT_EQ(Bitmap.GetHeight(), 2);
  EXPECT_EQ(PixelAt(Bitmap, 0, 0), (TIEColorBGR{1, 1, 1}));
  EXPECT_EQ(PixelAt(Bitmap, 0, 1), (TIEColorBGR{2, 2, 2}));
}

TEST(CopyDIBToIEBitmap, HostileHeadersAreRefusedBeforeAllocating) {
  const auto Valid = TDibFixture{.Rows = {1, 2, 3, 0}}.Bytes();
  // Returns a copy of the valid block with one 32-bit little-endian field overwritten: offset 0 is
  // the header size, 4 the width and 8 the height. Offset + 4 must not pass the end of the block.
  auto Mutated = [&Valid](std::size_t Offset, std::uint32_t Value) {
    std::vector<std::uint8_t> Bytes = Valid;
    for (std::size_t I = 0; I < 4; ++I) Bytes[Offset + I] = static_cast<std::uint8_t>(Value >> (8 * I));
    return Bytes;
  };
  // Each case spoils one thing in an otherwise valid block, so a wrong result points at that
  // check. 0x80000000 needs its own case because its magnitude does not fit a signed 32-bit
  // integer.
  const std::vector<std::uint8_t> Cases[] = {
      std::vector<std::uint8_t>(Valid.begin(), Valid.begin() + 39),  // short header
      Mutated(0, 12),                                                // header size below the info header
      Mutated(0, 4000),                                              // header size beyond the block
      Mutated(4, 0),                                                 // no width
      Mutated(4, 0xFFFFFFFF),                                        // negative width
      Mutated(8, 0),                                                 // no height
      Mutated(8, 0x80000000),                                        // the most negative height
      Mutated(4, 0x7FFFFFFF),                                        // beyond the limits
      Mutated(8, 2),                                                 // two rows announced, one given
      Mutated(4, 100000),                                            // a wide row in four bytes
  };
  for (const auto& Bytes : Cases) {
    // The target starts with a size and format of its own, so the checks below can tell that a
    // refusal left it as it was.
    TIEBitmap Bitmap(3, 3, ie8g);
    EXPECT_EQ(CopyDIBToIEBitmap(Bytes, Bitmap), 0);
    EXPECT_EQ(Bitmap.GetWidth(), 3);
    EXPECT_EQ(Bitmap.GetPixelFormat(), ie8g);
  }
}

TEST(CopyDIBToIEBitmap, GivenBitsReplaceThePixelsBehindTheHeader) {
  TDibFixture Dib{.BitCount = 24, .Rows = {1, 2, 3, 0}};
  const std::vector<std::uint8_t> Bits = {7, 8, 9, 0};
  TIEBitmap Bitmap;
  // The rows behind the header are (1, 2, 3); reading (7, 8, 9) shows that the third argument
  // takes precedence over them.
  CopyDIBToIEBitmap(Dib.Bytes(), Bitmap, Bits);
  EXPECT_EQ(PixelAt(Bitmap, 0, 0), (TIEColorBGR{7, 8, 9}));
}

// The conversion as written: each channel rounded half to even, then clamped.
TIEColorBGR ExpectedYUV(int Y, int U, int V) {
  // Rounds before clamping, and clamps before the cast, because converting an out-of-range
  // floating value to a byte is undefined. nearbyint follows the current rounding mode, which by
  // default sends ties to the even neighbour.
  const auto Channel = [](long double Value) {
    const long double Rounded = std::nearbyint(Value);
    return static_cast<std::uint8_t>(Rounded < 0 ? 0 : Rounded > 255 ? 255 : Rounded);
  };
  // The order is blue, green, red: blue depends on U, red on V, and green on both.
  return {Channel(1.164L * (Y - 16) + 2.018L * (U - 128)),
          Channel(1.164L * (Y - 16) - 0.813L * (V - 128) - 0.391L * (U - 128)),
          Channel(1.164L * (Y - 16) + 1.596L * (V - 128))};
}

TEST(YUVToBGR, BlackWhiteAndClamping) {
  TIEColorBGR Pixel;
  YUVToBGR(16, 128, 128, Pixel);
  EXPECT_EQ(Pixel, (TIEColorBGR{0, 0, 0}));
  YUVToBGR(235, 128, 128, Pixel);
  EXPECT_EQ(Pixel, (TIEColorBGR{255, 255, 255}));  // 254.9 rounds up
  YUVToBGR(0, 255, 0, Pixel);
  // Blue is -18.624 + 256.286 = 237.66, giving 238; green is -18.624 + 104.064 - 49.657 = 35.78,
  // giving 36; red is about -222.9 and clamps to 0.
  EXPECT_EQ(Pixel, (TIEColorBGR{238, 36, 0}));
}

// A YUV frame header for Width × Height pixels of the layout Code.
std::vector<std::uint8_t> YUVHeader(std::uint32_t Code, std::int32_t Width, std::int32_t Height) {
  // No rows are set, so the samples have to be passed separately. The depth is 16 for each layout,
  // however many bits its pixels really take, which is why the tests expect 16 back.
  return TDibFixture{.Width = Width, .Height = Height, .BitCount = 16, .Compression = Code}.Bytes();
}

// Frames of 4 x 2 pixels whose samples are all distinct, one per layout, with the samples of pixel (X, Y).
struct TYUVCase {
  std::uint32_t Code;
  std::vector<std::uint8_t> Frame;
  // True when the first stored row is the lowest one of the picture, although the height in the
  // header is positive.
  bool FirstRowAtBottom;
};

TEST(CopyDIBToIEBitmap, PackedAndPlanarYUVLayouts) {
  // Row 0 uses luma 50.., row 1 luma 150..; chroma differs per row and group.
  const TYUVCase Cases[] = {
      {IEFourCC("YUY2"), {50, 100, 60, 200, 70, 101, 80, 201, 150, 110, 160, 210, 170, 111, 180, 211}, false},
      {IEFourCC("YVYU"), {50, 200, 60, 100, 70, 201, 80, 101, 150, 210, 160, 110, 170, 211, 180, 111}, false},
      {IEFourCC("UYVY"), {100, 50, 200, 60, 101, 70, 201, 80, 110, 150, 210, 160, 111, 170, 211, 180}, false},
      {IEFourCC("cyuv"), {100, 50, 200, 60, 101, 70, 201, 80, 110, 150, 210, 160, 111, 170, 211, 180}, true},
  };
  // Expected samples of pixel (X, Y) for these frames.
  const auto Luma = [](int X, int Y) { return (Y == 0 ? 50 : 150) + 10 * X; };
  // Two neighbouring pixels share one chroma pair, hence X / 2. Pixel (3, 1) has luma 180, U 111
  // and V 211, the last group of each frame.
  const auto U = [](int X, int Y) { return (Y == 0 ? 100 : 110) + X / 2; };
  const auto V = [](int X, int Y) { return (Y == 0 ? 200 : 210) + X / 2; };
  for (const TYUVCase& Case : Cases) {
    TIEBitmap Bitmap;
    EXPECT_EQ(CopyDIBToIEBitmap(YUVHeader(Case.Code, 4, 2), Bitmap, Case.Frame), 16);
    ASSERT_EQ(Bitmap.GetPixelFormat(), ie24RGB);
    // Y counts stored rows; for a layout stored bottom first, row 0 of the frame is looked up in
    // bitmap row 1.
    for (int Y = 0; Y < 2; ++Y)
      for (int X = 0; X < 4; ++X)
        EXPECT_EQ(PixelAt(Bitmap, X, Case.FirstRowAtBottom ? 1 - Y : Y), ExpectedYUV(Luma(X, Y), U(X, Y), V(X, Y)))
            << std::hex << Case.Code << std::dec << " " << X << "," << Y;
  }
}

TEST(CopyDIBToIEBitmap, OtherPackedLayoutsShareChromaAsTheyGroup) {
  struct TOneRow {
    std::uint32_t Code;
    std::vector<std::uint8_t> Frame;
    // The length of Y also sets the picture width, so the three vectors must be equally long.
    std::vector<int> Y, U, V;  // expected samples of pixels 0..7
    bool FirstRowAtBottom;
  };
  // IYU1 shares one chroma pair among four pixels and IYU2 has one for each pixel. Y211 halves the
  // luma too, so 50 and 70 serve two pixels each. Y41P puts 8 pixels in 12 bytes: the first chroma
  // pair serves pixels 0 to 3, the second pixels 4 to 7, and the last four bytes are luma alone.
  const TOneRow Cases[] = {
      {IEFourCC("IYU1"),
       {100, 50, 60, 200, 70, 80},
       {50, 60, 70, 80},
       {100, 100, 100, 100},
       {200, 200, 200, 200},
       false},
      {IEFourCC("IYU2"), {100, 50, 200}, {50}, {100}, {200}, false},
      {IEFourCC("Y211"), {50, 100, 70, 200}, {50, 50, 70, 70}, {100, 100, 100, 100}, {200, 200, 200, 200}, false},
      {IEFourCC("Y41P"),
       {100, 50, 200, 60, 110, 70, 210, 80, 90, 95, 120, 130},
       {50, 60, 70, 80, 90, 95, 120, 130},
       {100, 100, 100, 100, 110, 110, 110, 110},
       {200, 200, 200, 200, 210, 210, 210, 210},
       true},
  };
  for (const TOneRow& Case : Cases) {
    const auto Width = static_cast<std::int32_t>(Case.Y.size());
    // Two identical rows: the direction shows in the frame of a single distinct row.
    std::vector<std::uint8_t> Frame = Case.Frame;
    // The second stored row is all zeros, which decodes to a dark green (0, 135, 0) and not to
    // black, so it differs both from the first row and from a row that was never written.
    Frame.insert(Frame.end(), Case.Frame.size(), 0);
    TIEBitmap Bitmap;
    CopyDIBToIEBitmap(YUVHeader(Case.Code, Width, 2), Bitmap, Frame);
    const int FirstRow = Case.FirstRowAtBottom ? 1 : 0;
    for (int X = 0; X < Width; ++X)
      EXPECT_EQ(PixelAt(Bitmap, X, FirstRow), ExpectedYUV(Case.Y[X], Case.U[X], Case.V[X]))
          << std::hex << Case.Code << std::dec << " " << X;
    EXPECT_EQ(PixelAt(Bitmap, 0, 1 - FirstRow), ExpectedYUV(0, 0, 0)) << std::hex << Case.Code;
  }
}

TEST(CopyDIBToIEBitmap, CLJRWidensItsFields) {
  // V 63, U 0, Y0..Y3 = 0, 31, 16, 1.
  const std::uint32_t Word = 63u | 0u << 6 | 0u << 12 | 31u << 17 | 16u << 22 | 1u << 27;
  const std::vector<std::uint8_t> Frame = {static_cast<std::uint8_t>(Word), static_cast<std::uint8_t>(Word >> 8),
                                           static_cast<std::uint8_t>(Word >> 16),
                                           static_cast<std::uint8_t>(Word >> 24)};
  TIEBitmap Bitmap;
  CopyDIBToIEBitmap(YUVHeader(IEFourCC("CLJR"), 4, 1), Bitmap, Frame);
  // The fields must span the full byte range, unlike the masked RGB channels. Repeating the top
  // bits gives 31 -> 255 and 16 -> 128 + 4 = 132, where a plain shift would stop at 248 and 128; V
  // widens from 63 to 255 likewise.
  const int Lumas[] = {0, 255, 132, 8};
  for (int X = 0; X < 4; ++X) EXPECT_EQ(PixelAt(Bitmap, X, 0), ExpectedYUV(Lumas[X], 0, 255)) << X;
}

TEST(CopyDIBToIEBitmap, PlanarChromaServesBlocksOfRows) {
  // 4 x 4 luma 16 + 4 * index; chroma planes with distinct bytes per block.
  struct TPlanar {
    std::uint32_t Code;
    // Side, in pixels, of the square that shares one sample of each chroma plane.
    int Block;
    bool VFirst;
  };
  for (const TPlanar& Case : {TPlanar{IEFourCC("YV12"), 2, true}, TPlanar{IEFourCC("I420"), 2, false},
                              TPlanar{IEFourCC("IYUV"), 2, false}, TPlanar{IEFourCC("YVU9"), 4, true}}) {
    const int Block = Case.Block;
    // Samples in one chroma plane: 4 for blocks of 2 and 1 for blocks of 4, so the whole frame
    // takes 24 or 18 bytes.
    const int ChromaCount = (4 / Block) * (4 / Block);
    std::vector<std::uint8_t> Frame;
    for (int I = 0; I < 16; ++I) Frame.push_back(static_cast<std::uint8_t>(16 + 4 * I));
    for (int I = 0; I < ChromaCount; ++I) Frame.push_back(static_cast<std::uint8_t>(60 + I));   // first plane
    for (int I = 0; I < ChromaCount; ++I) Frame.push_back(static_cast<std::uint8_t>(180 + I));  // second plane
    const bool VFirst = Case.VFirst;
    TIEBitmap Bitmap;
    CopyDIBToIEBitmap(YUVHeader(Case.Code, 4, 4), Bitmap, Frame);
    for (int Y = 0; Y < 4; ++Y)
      for (int X = 0; X < 4; ++X) {
        // Chroma samples run row by row over the blocks. With blocks of 2, pixel (3, 2) uses
        // sample 1 * 2 + 1 = 3, which is 63 in the first plane and 183 in the second.
        const int Chroma = (Y / Block) * (4 / Block) + X / Block;
        const int First = 60 + Chroma, Second = 180 + Chroma;
        EXPECT_EQ(PixelAt(Bitmap, X, Y),
                  ExpectedYUV(16 + 4 * (Y * 4 + X), VFirst ? Second : First, VFirst ? First : Second))
            << std::hex << Case.Code << std::dec << " " << X << "," << Y;
      }
  }
}

TEST(CopyDIBToIEBitmap, YUVFramesMustBeWholeAndOddWidthsStayInTheRow) {
  // No frame given, or a frame one byte short: nothing is allocated.
  TIEBitmap Bitmap(1, 1, ie8g);
  EXPECT_EQ(CopyDIBToIEBitmap(YUVHeader(IEFourCC("YUY2"), 4, 2), Bitmap), 0);
  // 4 x 2 pixels at two bytes each need 16 bytes. A short YUV frame is refused outright, whereas
  // missing RGB rows come out black.
  const std::vector<std::uint8_t> Short(15, 200);
  EXPECT_EQ(CopyDIBToIEBitmap(YUVHeader(IEFourCC("YUY2"), 4, 2), Bitmap, Short), 0);
  EXPECT_EQ(Bitmap.GetPixelFormat(), ie8g);
  // Width 3 takes two whole groups per row; the pixel of the second group's second luma is dropped.
  const std::vector<std::uint8_t> Odd = {16, 128, 16, 128, 235, 128, 99, 128};
  // Pixel 2 takes luma 235 and neutral chroma, hence white. Luma 99 would belong to pixel 3,
  // outside the width. The same bitmap is reused, so success also replaces its 8-bit format.
  CopyDIBToIEBitmap(YUVHeader(IEFourCC("YUY2"), 3, 1), Bitmap, Odd);
  EXPECT_EQ(PixelAt(Bitmap, 2, 0), (TIEColorBGR{255, 255, 255}));
}

}  // namespace
