// Writing TIFF pages: the tag helpers, the layout a page gets from the
// parameters and the bitmap, strips and their compressions, appending to a
// file, and failures; checked with an independent reader of the bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "codecprogress.h"
#include "iebitmap.h"
#include "iemask.h"
#include "iestreams.h"
#include "iezlib.h"
#include "imaging/testbytes.h"
#include "ioparams.h"
#include "tiffilt.h"
#include "tiffilt_write.h"
#include "tiffpages.h"
#include "tiffwritetags.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

// What a save left behind. Bytes is filled after a failed save as well, so tests can check what
// was or was not written.
struct TTiffSave {
  TBytes Bytes;
  std::int32_t Pages = 0;
  bool Aborted = false;
};

// Non-empty Existing means append, empty means a new file. Params is not const because the writer
// can store into it: a palette page leaves its colours in ColorMap.
TTiffSave SaveTiff(TIEBitmap* Bitmap, TIOParamsVals& Params, const TBytes& Existing = {}) {
  TMemoryStream Stream;
  if (!Existing.empty()) {
    Stream.WriteBuffer(Existing.data(), static_cast<std::int32_t>(Existing.size()));
    // Back to the start of the old file, since writing it left the position at its end.
    Stream.SetPosition(0);
  }
  TTiffSave Result;
  TIEAbortFlag Aborted = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborted;
  Result.Pages = WriteTiffStream(Stream, !Existing.empty(), Bitmap, Params, Progress);
  Result.Aborted = Aborted;
  Result.Bytes = StreamBytes(Stream);
  return Result;
}

// For saves that must work and make a new one-page file. Its checks do not stop the test, so the
// caller's own checks still run after a failure here.
TTiffPages SavePage(TIEBitmap& Bitmap, TIOParamsVals& Params) {
  const TTiffSave Saved = SaveTiff(&Bitmap, Params);
  EXPECT_FALSE(Saved.Aborted);
  EXPECT_EQ(Saved.Pages, 1);
  return TTiffPages(Saved.Bytes);
}

// Values wrap at 256 on larger bitmaps, which is harmless because expectations call this same
// function. The second value depends on X alone and the third on Y alone, so swapped axes show.
TIEColorBGR PatternColor(std::int32_t X, std::int32_t Y) {
  return TIEColorBGR{static_cast<std::uint8_t>(X * 7 + Y), static_cast<std::uint8_t>(X * 3),
                     static_cast<std::uint8_t>(Y * 5 + 1)};
}

std::unique_ptr<TIEBitmap> PatternBitmap(std::int32_t Width, std::int32_t Height) {
  auto Bitmap = std::make_unique<TIEBitmap>(Width, Height, ie24RGB);
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    for (std::int32_t X = 0; X < Width; ++X) Bitmap->SetPixelBGR(X, Y, PatternColor(X, Y));
  }
  return Bitmap;
}

// Black on the diagonal, white elsewhere.
std::unique_ptr<TIEBitmap> TwoColourBitmap(std::int32_t Width, std::int32_t Height) {
  auto Bitmap = std::make_unique<TIEBitmap>(Width, Height, ie24RGB);
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    for (std::int32_t X = 0; X < Width; ++X) {
      const std::uint8_t Level = X == Y ? 0 : 255;
      Bitmap->SetPixelBGR(X, Y, {Level, Level, Level});
    }
  }
  return Bitmap;
}

// The bytes an uncompressed RGB page should hold: red first, rows from the top, no padding between
// them, 3 * width * height in all.
TBytes RgbRows(TIEBitmap& Bitmap) {
  TBytes Rows;
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    for (std::int32_t X = 0; X < Bitmap.GetWidth(); ++X) {
      const TIEColorBGR C = Bitmap.GetPixelBGR(X, Y);
      Rows.insert(Rows.end(), {C.r, C.g, C.b});
    }
  }
  return Rows;
}

// Writes rows as they come, so that the strips show what the writer handed over.
void StoreRowsAsLzw(const std::uint8_t* Row, std::int32_t ByteCount, TStream& Stream, TTiffLzwEncoderState*&) {
  // A null Row brings no bytes, so such a call writes nothing. The encoder state is left as the
  // caller passed it.
  if (Row != nullptr) Stream.WriteBuffer(Row, ByteCount);
}

// Takes Limit bytes, then refuses more.
class TCappedStream : public TMemoryStream {
 public:
  // Limit is a position in the stream, not a total of bytes written. After a seek back below it,
  // writes succeed again.
  explicit TCappedStream(std::int64_t Limit) : FLimit(Limit) {}
  std::int32_t Write(const void* Buffer, std::int32_t Count) override {
    // The room left, held between 0 and Count: with a limit of 5000, a write of 100 bytes at 4990
    // stores 10, and one at 5000 or beyond stores none. The caller learns of it from the short
    // count returned.
    const auto Room =
        static_cast<std::int32_t>(std::max<std::int64_t>(0, std::min<std::int64_t>(Count, FLimit - Position())));
    return TMemoryStream::Write(Buffer, Room);
  }

 private:
  std::int64_t FLimit;
};

TEST(TiffWriteRational, ScalesTheDenominatorToFitTheNumerator) {
  struct TCase {
    long double Value;
    std::int32_t Numerator;
    std::int32_t Denominator;
  };
  // The denominator starts at 1000000 and drops by tens until the numerator fits 32 bits: 3000
  // would need 3000000000, so it becomes 300000000 / 100000. What does not fit even over 1, like
  // 3000000000, and what is not a finite number, gives 0 / 0.
  const TCase Cases[] = {
      {1.5L, 1500000, 1000000},
      {72.0L, 72000000, 1000000},
      {3000.0L, 300000000, 100000},
      // Values that millionths would change get the fraction they are.
      {0.0009765625L, 1, 1024},
      {0.26015625L, 333, 1280},
      {static_cast<double>(1.0L / 3), 1, 3},
      {static_cast<double>(-2.0L / 3), -2, 3},
      {2147483640.0L, 2147483640, 1},
      {2147483641.0L, 2147483641, 1},
      {3000000000.0L, 0, 0},
      {-2.5L, -2500000, 1000000},
      // Large negative values scale like positive ones rather than overflow.
      {-5000.0L, -500000000, 100000},
      {std::numeric_limits<long double>::quiet_NaN(), 0, 0},
      {std::numeric_limits<long double>::infinity(), 0, 0},
  };
  for (const TCase& Case : Cases) {
    // A value that no case expects, so a call that left the denominator alone would fail, also
    // where 0 is expected.
    std::int32_t Denominator = -7;
    EXPECT_EQ(FloatToTiffRational(Case.Value, Denominator), Case.Numerator) << static_cast<double>(Case.Value);
    EXPECT_EQ(Denominator, Case.Denominator) << static_cast<double>(Case.Value);
  }
}

// A value read from a rational (numerator / denominator as a double) is
// written as a fraction that reads back as the same double.
TEST(TiffWriteRational, KeepsTheValueOfARationalRead) {
  // None of these is a whole number of millionths, so a fixed denominator of 1000000 would change
  // them: 771 / 1000000000 is 0.771 millionths.
  const std::int32_t Fractions[][2] = {{10, 21339},           {2043017806, 500000000}, {-1300000013, 2000000000},
                                       {1234567, 2147483647}, {2147483647, 3},         {1, 2147483647},
                                       {771, 1000000000}};
  for (const auto& [Numerator, Denominator] : Fractions) {
    // Divided as long double and then rounded to double. The check below repeats the same steps,
    // so the two doubles can be compared exactly, even if the fraction written has other terms, as
    // 2043017806 / 500000000 may become 1021508903 / 250000000.
    const auto Value = static_cast<double>(static_cast<long double>(Numerator) / Denominator);
    std::int32_t WrittenDenominator = 0;
    const std::int32_t WrittenNumerator = FloatToTiffRational(Value, WrittenDenominator);
    // 0 / 0 marks a refused value, and dividing by it below would say nothing useful.
    ASSERT_NE(WrittenDenominator, 0) << Numerator << "/" << Denominator;
    EXPECT_EQ(static_cast<double>(static_cast<long double>(WrittenNumerator) / WrittenDenominator), Value)
        << Numerator << "/" << Denominator << " written as " << WrittenNumerator << "/" << WrittenDenominator;
  }
}

TEST(TiffWriteTags, PutSmallValuesInTheEntryAndLargerOnesAtEvenPositions) {
  TMemoryStream Stream;
  // One byte puts the end of the stream at an odd position, so the first value stored outside its
  // entry has to be aligned.
  const std::uint8_t Odd = 0xAA;
  Stream.WriteBuffer(&Odd, 1);
  TTiffTagList Tags;
  TIEAbortFlag Aborting = false;
  // The tag numbers run from 1 to 10 and the empty text adds no entry, so below Tags[N] is tag N +
  // 2. The calls share one flag, so a single check after them covers them all.
  AddTiffAsciiTag(Tags, Stream, 1, "", Aborting);
  AddTiffAsciiTag(Tags, Stream, 2, "abc", Aborting);
  AddTiffAsciiTag(Tags, Stream, 3, "hello", Aborting);
  AddTiffShortArrayTag(Tags, Stream, 4, {7}, Aborting);
  AddTiffShortArrayTag(Tags, Stream, 5, {7, 9}, Aborting);
  AddTiffShortArrayTag(Tags, Stream, 6, {1, 2, 3}, Aborting);
  AddTiffWideTextTag(Tags, Stream, 7, L"Hi", Aborting);
  AddTiffRationalArrayTag(Tags, Stream, 8, {1.5L, 2.0L}, Aborting);
  AddTiffInlineAsciiTag(Tags, 9, "toolong");
  AddTiffLongArrayTag(Tags, Stream, 10, {5}, Aborting);
  ASSERT_FALSE(Aborting);
  const TBytes Bytes = StreamBytes(Stream);

  ASSERT_EQ(Tags.size(), 9U);  // the empty text adds nothing
  EXPECT_EQ(Tags[0].Tag, 2);
  EXPECT_EQ(Tags[0].Type, TiffTypeAscii);
  EXPECT_EQ(Tags[0].Count, 3U);
  // The letters sit in the entry itself, the first in the lowest byte: 'a' is 0x61, 'b' 0x62, 'c'
  // 0x63.
  EXPECT_EQ(Tags[0].ValueOffset, 0x00636261U);

  EXPECT_EQ(Tags[1].Count, 6U);
  ASSERT_EQ(Tags[1].ValueOffset, 2U);  // aligned past the odd byte
  // The explicit length of 6 keeps the closing zero byte in the comparison.
  EXPECT_EQ(std::string(Bytes.begin() + 2, Bytes.begin() + 8), std::string("hello\0", 6));

  EXPECT_EQ(Tags[2].ValueOffset, 7U);
  // Two shorts fill the four bytes of the entry, the first in the low half: 0x00090007.
  EXPECT_EQ(Tags[3].ValueOffset, 7U | (9U << 16));
  EXPECT_EQ(Tags[4].Count, 3U);
  EXPECT_EQ(Tags[4].ValueOffset % 2, 0U);
  // Three shorts need 6 bytes, too many for the entry, so they go to the stream; the third begins
  // 4 bytes in.
  EXPECT_EQ(Bytes[Tags[4].ValueOffset + 4], 3);

  EXPECT_EQ(Tags[5].Type, TiffTypeByte);
  EXPECT_EQ(Tags[5].Count, 6U);
  const TBytes Wide(Bytes.begin() + Tags[5].ValueOffset, Bytes.begin() + Tags[5].ValueOffset + 6);
  // Two bytes a character, low byte first, with a two-byte zero at the end: (2 + 1) * 2 = 6 bytes,
  // counted as bytes.
  EXPECT_EQ(Wide, (TBytes{'H', 0, 'i', 0, 0, 0}));

  EXPECT_EQ(Tags[6].Type, TiffTypeRational);
  EXPECT_EQ(Tags[6].Count, 2U);
  std::uint32_t Pairs[4];
  // Each rational is two 32-bit numbers, numerator first, so the two values fill four slots: 1.5
  // is 1500000 / 1000000, and 2.0 begins with 2000000.
  std::memcpy(Pairs, Bytes.data() + Tags[6].ValueOffset, sizeof(Pairs));
  EXPECT_EQ(Pairs[0], 1500000U);
  EXPECT_EQ(Pairs[1], 1000000U);
  EXPECT_EQ(Pairs[2], 2000000U);

  // An inline text never claims more bytes than the entry holds.
  EXPECT_EQ(Tags[7].Count, 4U);
  EXPECT_EQ(Tags[8].ValueOffset, 5U);
}

TEST(TiffWriteTags, IfdIsSortedAndAShortWriteSetsAborting) {
  TMemoryStream Stream;
  TTiffTagList Tags;
  // Added as 300, 256, 280, since TIFF wants a directory in ascending tag order and the sorting is
  // what is checked.
  AddTiffShortTag(Tags, 300, 1);
  AddTiffLongTag(Tags, 256, 2);
  AddTiffByteTag(Tags, 280, 3);
  TIEAbortFlag Aborting = false;
  const std::int64_t At = WriteTiffIfd(Stream, Tags, 1234, Aborting);
  EXPECT_FALSE(Aborting);
  EXPECT_EQ(At, 0);
  const TBytes Bytes = StreamBytes(Stream);
  // A 2-byte count, three entries of 12 bytes and the 4-byte offset of the next directory: 42
  // bytes.
  ASSERT_EQ(Bytes.size(), 2U + 3 * 12 + 4);
  EXPECT_EQ(Bytes[0], 3);
  // Entries begin at 2, 14 and 26, each with its tag number, low byte first; the offset of the
  // next directory follows at 38.
  EXPECT_EQ(Bytes[2] | (Bytes[3] << 8), 256);
  EXPECT_EQ(Bytes[14] | (Bytes[15] << 8), 280);
  EXPECT_EQ(Bytes[26] | (Bytes[27] << 8), 300);
  EXPECT_EQ(Bytes[38] | (Bytes[39] << 8), 1234);

  // The text needs 14 bytes and the buffer has 16, so lack of room is not what refuses the write.
  std::uint8_t Buffer[16] = {};
  TIEMemStream ReadOnly(Buffer, sizeof(Buffer));
  TIEAbortFlag Refused = false;
  AddTiffAsciiTag(Tags, ReadOnly, 269, "a longer text", Refused);
  EXPECT_TRUE(Refused);
}

TEST(TiffWritePage, DefaultSaveOf24BitPhotoIsRgbInStripsWithTheIfdLast) {
  auto Bitmap = PatternBitmap(1000, 600);
  TIOParamsVals Params(nullptr);
  Params.SetDpiX(150);
  Params.SetDpiY(300);
  const TTiffPages Tiff = SavePage(*Bitmap, Params);

  ASSERT_EQ(Tiff.PageCount(), 1U);
  const std::vector<std::uint16_t>& Order = Tiff.TagOrder(0);
  EXPECT_TRUE(std::is_sorted(Order.begin(), Order.end()));
  // In a sorted list equal tags would be neighbours, so finding no equal pair means no tag appears
  // twice.
  EXPECT_EQ(std::adjacent_find(Order.begin(), Order.end()), Order.end());
  EXPECT_EQ(Tiff.Value(0, 256), 1000U);
  EXPECT_EQ(Tiff.Value(0, 257), 600U);
  EXPECT_EQ(Tiff.Values(0, 258), (std::vector<std::uint32_t>{8, 8, 8}));
  EXPECT_EQ(Tiff.Value(0, 259), 1U);
  EXPECT_EQ(Tiff.Value(0, 262), 2U);
  EXPECT_EQ(Tiff.Value(0, 277), 3U);
  EXPECT_EQ(Tiff.Value(0, 254), 0U);
  EXPECT_EQ(Tiff.Value(0, 296), 2U);
  // A whole resolution is written over 1, as 150 / 1, not scaled to millionths.
  EXPECT_EQ(Tiff.Rationals(0, 282).at(0), std::make_pair(150U, 1U));
  EXPECT_EQ(Tiff.Rationals(0, 283).at(0), std::make_pair(300U, 1U));
  // An uncompressed RGB page needs neither a predictor (317) nor a colour map (320).
  EXPECT_FALSE(Tiff.Has(0, 317));
  EXPECT_FALSE(Tiff.Has(0, 320));

  // 1.8 MB of rows in strips of about 512 KiB.
  EXPECT_EQ(Tiff.Value(0, 278), 200U);
  const std::vector<std::uint32_t> Offsets = Tiff.Values(0, 273);
  ASSERT_EQ(Offsets.size(), 3U);
  // A row is 1000 * 3 = 3000 bytes, so 200 rows make 600000 and three strips hold all 600 rows.
  EXPECT_EQ(Tiff.Values(0, 279), (std::vector<std::uint32_t>{600000, 600000, 600000}));
  // The directory comes after the start of the last strip, so the pixels are written ahead of the
  // tags that point at them.
  EXPECT_GT(Tiff.IfdOffset(0), Offsets.back());
  // StripData joins the strips of the page, so this compares all 1800000 bytes and would show a
  // row lost or repeated where two strips meet.
  EXPECT_EQ(Tiff.StripData(0), RgbRows(*Bitmap));
}

TEST(TiffWritePage, WithoutBitmapWritesTheMetadataTagsOnly) {
  TIOParamsVals Params(nullptr);
  Params.TiffImageDescription = "A description";
  Params.SetDpiX(72);
  Params.SetDpiY(72);
  const TTiffSave Saved = SaveTiff(nullptr, Params);
  ASSERT_FALSE(Saved.Aborted);
  EXPECT_EQ(Saved.Pages, 1);
  const TTiffPages Tiff(Saved.Bytes);
  // The whole list is compared, so size, strip or layout tags on a page without pixels would fail.
  // The resolution brings its unit, 296, with it.
  EXPECT_EQ(Tiff.TagOrder(0), (std::vector<std::uint16_t>{270, 282, 283, 296}));
  const TBytes Text = Tiff.ValueBytes(0, 270);
  EXPECT_EQ(std::string(Text.begin(), Text.end()), std::string("A description\0", 14));
}

TEST(TiffWritePage, TwoColourImageBecomesA1BitPage) {
  auto Bitmap = TwoColourBitmap(10, 3);
  // A half-transparent channel, which would make an RGB page carry a fourth sample. The 1-bit page
  // has to leave it out and the bitmap has to keep it.
  Bitmap->GetAlphaBitmap()->FillAll(128);
  {
    TIOParamsVals Params(nullptr);
    Params.BitsPerSample = 1;
    Params.SamplesPerPixel = 1;
    const TTiffPages Tiff = SavePage(*Bitmap, Params);
    EXPECT_EQ(Tiff.Value(0, 258), 1U);
    EXPECT_EQ(Tiff.Value(0, 277), 1U);
    EXPECT_EQ(Tiff.Value(0, 259), 1U);
    EXPECT_EQ(Tiff.Value(0, 262), 1U);  // black is zero
    EXPECT_FALSE(Tiff.Has(0, 338));
    // Two bytes a row, most significant bit first; the black diagonal as 0 bits.
    const TBytes Rows = Tiff.StripData(0);
    ASSERT_EQ(Rows.size(), 6U);
    for (std::int32_t Y = 0; Y < 3; ++Y) {
      for (std::int32_t X = 0; X < 10; ++X) {
        // Ten pixels take two bytes a row. X = 9, Y = 2 is in byte 2 * 2 + 1 = 5 at bit 7 - 1 = 6.
        const bool White = (Rows[static_cast<std::size_t>(Y * 2 + X / 8)] >> (7 - X % 8)) & 1;
        EXPECT_EQ(White, X != Y) << X << "," << Y;
      }
    }
  }
  // The caller's bitmap keeps its format and its alpha channel.
  EXPECT_EQ(Bitmap->GetPixelFormat(), ie24RGB);
  ASSERT_TRUE(Bitmap->HasAlpha());
  EXPECT_EQ(Bitmap->GetAlphaAt(0, 0), 128);
}

TEST(TiffWritePage, TwoColoursOfOneGreyStayApartOnA1BitPage) {
  // Two colours of the same grey: a threshold would make them one; they stay
  // apart, the first met taken as the darker.
  auto Bitmap = std::make_unique<TIEBitmap>(9, 2, ie24RGB);
  for (std::int32_t Y = 0; Y < 2; ++Y) {
    for (std::int32_t X = 0; X < 9; ++X) {
      // The colour at X = 0 is met first, so it takes the 0 bits.
      Bitmap->SetPixelBGR(X, Y, X % 3 == 0 ? TIEColorBGR{21, 0, 0} : TIEColorBGR{0, 0, 8});
    }
  }
  TIOParamsVals Params(nullptr);
  Params.BitsPerSample = 1;
  Params.SamplesPerPixel = 1;
  const TTiffPages Tiff = SavePage(*Bitmap, Params);
  const TBytes Rows = Tiff.StripData(0);
  ASSERT_EQ(Rows.size(), 4U);
  for (std::int32_t Y = 0; Y < 2; ++Y) {
    for (std::int32_t X = 0; X < 9; ++X) {
      // Every third pixel is dark, so the first byte of a row is 01101101, or 0x6D, and the ninth
      // pixel begins the second byte.
      const bool Light = (Rows[static_cast<std::size_t>(Y * 2 + X / 8)] >> (7 - X % 8)) & 1;
      EXPECT_EQ(Light, X % 3 != 0) << X << "," << Y;
    }
  }
}

TEST(TiffWritePage, OneSample8BitIsPaletteForColourAndGreyForGrey) {
  // All 64 pixels differ in colour, and a palette of 256 has room for each, so the page can be
  // compared exactly.
  auto Colour = PatternBitmap(16, 4);
  TIOParamsVals ColourParams(nullptr);
  ColourParams.SamplesPerPixel = 1;
  const TTiffPages Palette = SavePage(*Colour, ColourParams);
  EXPECT_EQ(Palette.Value(0, 262), 3U);
  EXPECT_EQ(Palette.Value(0, 258), 8U);
  const std::vector<std::uint32_t> Map = Palette.Values(0, 320);
  // 3 * 256 entries: all reds, then all greens, then all blues, hence the offsets 256 and 512
  // below.
  ASSERT_EQ(Map.size(), 768U);
  // The map holds 16-bit values, and multiplying by 257 spreads 0 to 255 over the full range: 255
  // becomes 65535. Each entry must therefore divide evenly, and dividing by 257 gives the 8-bit
  // level back.
  for (const std::uint32_t Value : Map) EXPECT_EQ(Value % 257, 0U);
  const TBytes Indexes = Palette.StripData(0);
  ASSERT_EQ(Indexes.size(), 64U);
  for (std::int32_t Y = 0; Y < 4; ++Y) {
    for (std::int32_t X = 0; X < 16; ++X) {
      const std::uint32_t Index = Indexes[static_cast<std::size_t>(Y * 16 + X)];
      const TIEColorBGR Expected = PatternColor(X, Y);
      EXPECT_EQ(Map[Index] / 257, Expected.r);
      EXPECT_EQ(Map[256 + Index] / 257, Expected.g);
      EXPECT_EQ(Map[512 + Index] / 257, Expected.b);
    }
  }
  // The writer leaves the palette it used in the caller's parameters.
  EXPECT_EQ(ColourParams.ColorMap.size(), 256U);

  auto Grey = std::make_unique<TIEBitmap>(5, 1, ie24RGB);
  for (std::int32_t X = 0; X < 5; ++X) {
    const auto Level = static_cast<std::uint8_t>(X * 60);
    Grey->SetPixelBGR(X, 0, {Level, Level, Level});
  }
  TIOParamsVals GreyParams(nullptr);
  GreyParams.SamplesPerPixel = 1;
  const TTiffPages GreyPage = SavePage(*Grey, GreyParams);
  EXPECT_EQ(GreyPage.Value(0, 262), 1U);
  EXPECT_FALSE(GreyPage.Has(0, 320));
  // The bitmap is 24-bit, but all its pixels are grey, so the samples are the levels themselves
  // and no map is needed.
  EXPECT_EQ(GreyPage.StripData(0), (TBytes{0, 60, 120, 180, 240}));
}

TEST(TiffWritePage, GreyDepthsPackLevelsOrScaleThemTo16Bits) {
  auto Grey = std::make_unique<TIEBitmap>(3, 1, ie8g);
  Grey->GetRow(0)[0] = 0;
  Grey->GetRow(0)[1] = 0x80;
  Grey->GetRow(0)[2] = 0xFF;
  struct TCase {
    std::int32_t Bits;
    TBytes Data;
  };
  // Levels 0x00, 0x80 and 0xFF keep their top bits at the lower depths: 0, 8, F make 0x08 0xF0
  // with a zero nibble as padding, and 00, 10, 11 make 00101100, or 0x2C. At 16 bits the byte is
  // repeated, so 0x80 becomes 0x8080.
  const TCase Cases[] = {
      {8, {0x00, 0x80, 0xFF}},
      {4, {0x08, 0xF0}},
      {2, {0x2C}},
      {16, {0x00, 0x00, 0x80, 0x80, 0xFF, 0xFF}},
  };
  for (const TCase& Case : Cases) {
    TIOParamsVals Params(nullptr);
    Params.SamplesPerPixel = 1;
    Params.BitsPerSample = Case.Bits;
    const TTiffPages Tiff = SavePage(*Grey, Params);
    EXPECT_EQ(Tiff.Value(0, 262), 1U) << Case.Bits;
    EXPECT_EQ(Tiff.Value(0, 258), static_cast<std::uint32_t>(Case.Bits));
    EXPECT_EQ(Tiff.StripData(0), Case.Data) << Case.Bits;
  }
}

TEST(TiffWritePage, PalettePageOfAPaletteBitmapShowsItsColours) {
  // A grey palette in an order of its own: the file must still show the same greys.
  TIEBitmap Bitmap(4, 1, ie8p);
  for (std::int32_t I = 0; I < 4; ++I) {
    // Index 0 is the lightest, so the indexes run against the levels: 0, 1, 2, 3 stand for 255,
    // 175, 95, 15. Writing the indexes as if they were levels would show nearly black pixels.
    const auto Level = static_cast<std::uint8_t>(255 - I * 80);
    Bitmap.SetPaletteColor(I, {Level, Level, Level});
    Bitmap.GetRow(0)[I] = static_cast<std::uint8_t>(I);
  }
  TIOParamsVals Params(nullptr);
  Params.SamplesPerPixel = 1;
  const TTiffPages Tiff = SavePage(Bitmap, Params);
  EXPECT_EQ(Tiff.Value(0, 262), 1U);
  EXPECT_EQ(Tiff.StripData(0), (TBytes{255, 175, 95, 15}));
}

TEST(TiffWritePage, CmykRgb48AndGrey16RowsAreWrittenAsTheFileCountsThem) {
  TIEBitmap Cmyk(2, 1, ieCMYK);
  const std::uint8_t Stored[] = {255, 0, 10, 200, 1, 2, 3, 4};
  std::memcpy(Cmyk.GetRow(0), Stored, sizeof(Stored));
  TIOParamsVals CmykParams(nullptr);
  const TTiffPages CmykPage = SavePage(Cmyk, CmykParams);
  EXPECT_EQ(CmykPage.Value(0, 262), 5U);
  EXPECT_EQ(CmykPage.Value(0, 277), 4U);
  EXPECT_EQ(CmykPage.Values(0, 258), (std::vector<std::uint32_t>{8, 8, 8, 8}));
  // The bitmap stores 255 - ink and the file counts ink, so each byte is inverted: 10 becomes 245
  // and 200 becomes 55.
  EXPECT_EQ(CmykPage.StripData(0), (TBytes{0, 255, 245, 55, 254, 253, 252, 251}));

  TIEBitmap Deep(1, 1, ieRGB48);
  Deep.SetPixelBGR48(0, 0, TIEColorRGB48{0x1234, 0x5678, 0x9ABC});
  TIOParamsVals DeepParams(nullptr);
  const TTiffPages DeepPage = SavePage(Deep, DeepParams);
  EXPECT_EQ(DeepPage.Values(0, 258), (std::vector<std::uint32_t>{16, 16, 16}));
  EXPECT_EQ(DeepPage.Value(0, 262), 2U);
  // Each sample is written low byte first, 0x1234 as 34 12, with red ahead of green and blue.
  EXPECT_EQ(DeepPage.StripData(0), (TBytes{0x34, 0x12, 0x78, 0x56, 0xBC, 0x9A}));

  TIEBitmap Grey16(2, 1, ieGray16);
  Grey16.SetPixel16(0, 0, 0x0102);
  Grey16.SetPixel16(1, 0, 0xFFEE);
  TIOParamsVals GreyParams(nullptr);
  GreyParams.SamplesPerPixel = 1;
  GreyParams.BitsPerSample = 16;
  const TTiffPages GreyPage = SavePage(Grey16, GreyParams);
  EXPECT_EQ(GreyPage.Value(0, 258), 16U);
  EXPECT_EQ(GreyPage.Value(0, 262), 1U);
  // The two bytes of each level differ, so a wrong byte order could not pass unseen.
  EXPECT_EQ(GreyPage.StripData(0), (TBytes{0x02, 0x01, 0xEE, 0xFF}));
}

TEST(TiffWritePage, CieLabPageHoldsLightnessFirstAndSignedColourAxes) {
  auto Bitmap = TwoColourBitmap(2, 1);  // black, white
  TIOParamsVals Params(nullptr);
  // The parameter has its own numbering: 7 here becomes 8, TIFF's number for CIE L*a*b*, in tag
  // 262.
  Params.TiffPhotometInterpret = 7;
  const TTiffPages Tiff = SavePage(*Bitmap, Params);
  EXPECT_EQ(Tiff.Value(0, 262), 8U);
  EXPECT_EQ(Tiff.Value(0, 277), 3U);
  // Three bytes a pixel. Lightness spans 0 to 255, and neutral colours have 0 on both axes, so
  // black is 0, 0, 0 and white 255, 0, 0.
  EXPECT_EQ(Tiff.StripData(0), (TBytes{0, 0, 0, 255, 0, 0}));
}

TEST(TiffWritePage, FormatsWithoutARowWriterAreSavedAsRgb) {
  for (const TIEBitmapPixelFormat Format : {ie32f, ieCIELab, ieRGB32}) {
    auto Source = PatternBitmap(3, 2);
    TIEBitmap Bitmap(3, 2, Format);
    TIEBitmap Scratch;
    Scratch.Assign(Source.get());
    // Fills a bitmap of the format under test by converting the 24-bit pattern into it.
    Bitmap.CopyConverted(Scratch);
    TIEBitmap Expected(3, 2, ie24RGB);
    Scratch.Assign(&Bitmap);
    // The expectation is made from the converted bitmap, not from the pattern, so what the format
    // itself loses on the way in does not count against the writer.
    Expected.CopyConverted(Scratch);

    TIOParamsVals Params(nullptr);
    const TTiffPages Tiff = SavePage(Bitmap, Params);
    EXPECT_EQ(Tiff.Value(0, 262), 2U) << Format;
    EXPECT_EQ(Tiff.StripData(0), RgbRows(Expected)) << Format;
  }
}

TEST(TiffWritePage, AlphaIsAFourthSampleUnlessItIsFullyOpaque) {
  auto Bitmap = PatternBitmap(2, 1);
  // Asking for the alpha bitmap is enough to give the bitmap an alpha channel, so the case is a
  // channel with nothing transparent in it, not a missing one.
  Bitmap->GetAlphaBitmap();  // fully opaque
  TIOParamsVals OpaqueParams(nullptr);
  EXPECT_EQ(SavePage(*Bitmap, OpaqueParams).Value(0, 277), 3U);

  // A single pixel below 255 is enough to bring in the fourth sample.
  Bitmap->SetAlphaAt(1, 0, 40);
  TIOParamsVals Params(nullptr);
  const TTiffPages Tiff = SavePage(*Bitmap, Params);
  EXPECT_EQ(Tiff.Value(0, 277), 4U);
  EXPECT_EQ(Tiff.Values(0, 258), (std::vector<std::uint32_t>{8, 8, 8, 8}));
  EXPECT_EQ(Tiff.Value(0, 338), 2U);  // unassociated: the colours are not premultiplied
  const TIEColorBGR A = PatternColor(0, 0), B = PatternColor(1, 0);
  // The second pixel keeps its full colour next to alpha 40, as tag 338 promises.
  EXPECT_EQ(Tiff.StripData(0), (TBytes{A.r, A.g, A.b, 255, B.r, B.g, B.b, 40}));
}

TEST(TiffWritePage, LzwWritesDifferencedRowsUnlessThereIsAlpha) {
  auto Bitmap = PatternBitmap(3, 2);
  TIOParamsVals Params(nullptr);
  Params.TiffCompression = 5;
  // This coder passes rows through unchanged, so the strip shows the bytes as they were before any
  // LZW coding.
  Params.TiffLzwCompressor = StoreRowsAsLzw;
  const TTiffPages Tiff = SavePage(*Bitmap, Params);
  EXPECT_EQ(Tiff.Value(0, 259), 5U);
  EXPECT_EQ(Tiff.Value(0, 317), 2U);
  const TBytes Rows = RgbRows(*Bitmap);
  TBytes Differenced = Rows;
  for (std::size_t At = 0; At < Rows.size(); ++At) {
    // A row is 3 pixels of 3 bytes. The first pixel stays as it is, and each later byte loses the
    // same channel of the pixel to its left, modulo 256: 0, 3, 6 becomes 0, 3, 3. Subtracting from
    // Rows, not from Differenced, keeps the original neighbours.
    if (At % 9 >= 3) Differenced[At] = static_cast<std::uint8_t>(Rows[At] - Rows[At - 3]);
  }
  EXPECT_EQ(Tiff.StripData(0), Differenced);

  // One transparent pixel makes it a four-sample page, which is then written without the predictor
  // tag.
  Bitmap->SetAlphaAt(0, 0, 0);
  TIOParamsVals AlphaParams(nullptr);
  AlphaParams.TiffCompression = 5;
  AlphaParams.TiffLzwCompressor = StoreRowsAsLzw;
  const TTiffPages WithAlpha = SavePage(*Bitmap, AlphaParams);
  EXPECT_FALSE(WithAlpha.Has(0, 317));
  EXPECT_EQ(WithAlpha.Value(0, 277), 4U);
  EXPECT_EQ(WithAlpha.Value(0, 338), 2U);

  // No coder at all: the page is stored uncompressed.
  TIOParamsVals NoCoder(nullptr);
  NoCoder.TiffCompression = 5;
  NoCoder.TiffLzwCompressor = nullptr;
  // The encoder is global, so it is put back right after the save; otherwise later tests in this
  // program would run without one. SavePage's checks do not stop the test, so a failed one still
  // reaches the restoring line.
  const TTiffLzwEncoder Installed = IETiffLzwEncoder;
  IETiffLzwEncoder = nullptr;
  const TTiffPages Plain = SavePage(*Bitmap, NoCoder);
  IETiffLzwEncoder = Installed;
  // Falling back to no compression also has to drop the predictor, or a reader would add up rows
  // that were never differenced.
  EXPECT_EQ(Plain.Value(0, 259), 1U);
  EXPECT_FALSE(Plain.Has(0, 317));
}

TEST(TiffWritePage, ReportsProgressRowByRow) {
  auto Bitmap = PatternBitmap(5, 4);
  TIOParamsVals Params(nullptr);
  TMemoryStream Stream;
  TIEAbortFlag Aborted = false;
  std::vector<std::int32_t> Percents;
  TCodecProgress Progress;
  Progress.Aborting = &Aborted;
  Progress.OnProgress = [&Percents](TObject*, std::int32_t Percent) { Percents.push_back(Percent); };
  WriteTiffStream(Stream, false, Bitmap.get(), Params, Progress);
  // Each value is row * 100 / height, here with 4 rows. The last report is 75; no closing 100 is
  // sent.
  EXPECT_EQ(Percents, (std::vector<std::int32_t>{0, 25, 50, 75}));
}

TEST(TiffWritePackBits, EncodesRunsOfFourOrMoreAndLiteralsOfAtMost128) {
  struct TCase {
    const char* Name;
    TBytes Row;
    TBytes Encoded;
  };
  // Round brackets matter: this is 130 bytes of value 9, where braces would make a list of two
  // bytes.
  TBytes Long(130, 9);
  TBytes Distinct(130);
  for (std::size_t I = 0; I < Distinct.size(); ++I) Distinct[I] = static_cast<std::uint8_t>(I);
  // A literal of 128 bytes (count byte 127), then one of the last 2.
  TBytes DistinctEncoded(1, 127);
  for (std::int32_t I = 0; I < 128; ++I) DistinctEncoded.push_back(static_cast<std::uint8_t>(I));
  // Count byte 1 announces two literal bytes, the last two of the row, 128 and 129.
  for (const std::uint8_t Byte : {1, 128, 129}) DistinctEncoded.push_back(Byte);
  // A literal of n bytes has the count byte n - 1, a run of n has 1 - n as a signed byte: 4 gives
  // 0xFD, 5 gives 0xFC and 128 gives 0x81. The long run of 130 leaves two bytes over, too few for
  // another run, so they follow as a literal.
  const TCase Cases[] = {
      {"run then literal", {5, 5, 5, 5, 2}, {0xFD, 5, 0, 2}},
      {"three equal stay literal", {1, 1, 1, 2}, {3, 1, 1, 1, 2}},
      {"literal then run", {1, 2, 7, 7, 7, 7, 7}, {1, 1, 2, 0xFC, 7}},
      {"run capped at 128", Long, {0x81, 9, 1, 9, 9}},
      {"literal capped at 128", Distinct, DistinctEncoded},
      {"single byte", {42}, {0, 42}},
  };
  for (const TCase& Case : Cases) {
    TMemoryStream Stream;
    TIEAbortFlag Aborting = false;
    EncodePackBitsRow(Case.Row.data(), static_cast<std::int32_t>(Case.Row.size()), Stream, Aborting);
    EXPECT_FALSE(Aborting);
    EXPECT_EQ(StreamBytes(Stream), Case.Encoded) << Case.Name;
  }
}

TEST(TiffWritePage, DeflatePageIsOneStripThatInflatesToTheRows) {
  auto Bitmap = PatternBitmap(40, 30);
  // The level may change the size of the strip, but never the rows it inflates to.
  for (const std::int32_t Level : {0, 1, 2, 7}) {
    TIOParamsVals Params(nullptr);
    Params.TiffCompression = 9;
    Params.TiffZipCompression = Level;
    const TTiffPages Tiff = SavePage(*Bitmap, Params);
    // The parameter's 9 becomes 32946 in tag 259.
    EXPECT_EQ(Tiff.Value(0, 259), 32946U);
    // All 30 rows are in one strip, so the strip is one complete zlib stream and can be inflated
    // in a single call.
    EXPECT_EQ(Tiff.Value(0, 278), 30U);
    const TBytes Strip = Tiff.StripData(0);
    EXPECT_EQ(ZDecompressBuffer(Strip.data(), static_cast<std::int32_t>(Strip.size())), RgbRows(*Bitmap)) << Level;
  }
}

TEST(TiffWritePage, OldStyleJpegPointsAtTheStreamAndItsScan) {
  auto Bitmap = PatternBitmap(32, 24);
  TIOParamsVals Params(nullptr);
  Params.TiffCompression = 6;
  const TTiffPages Tiff = SavePage(*Bitmap, Params);
  EXPECT_EQ(Tiff.Value(0, 259), 6U);
  EXPECT_EQ(Tiff.Value(0, 262), 6U);
  EXPECT_EQ(Tiff.Value(0, 512), 1U);
  EXPECT_EQ(Tiff.Values(0, 530), (std::vector<std::uint32_t>{2, 2}));
  EXPECT_EQ(Tiff.Value(0, 278), 24U);
  // Tags 513 and 514 give the position and length of the whole JPEG stream, so the slice has to
  // open with the start marker FF D8 and close with the end marker FF D9.
  const std::uint32_t Start = Tiff.Value(0, 513);
  const std::uint32_t Length = Tiff.Value(0, 514);
  const TBytes Jpeg = Tiff.Slice(Start, Length);
  EXPECT_EQ(Jpeg[0], 0xFF);
  EXPECT_EQ(Jpeg[1], 0xD8);
  EXPECT_EQ(Jpeg[Length - 2], 0xFF);
  EXPECT_EQ(Jpeg[Length - 1], 0xD9);
  // The strip does not start where the stream does: it points at the scan marker FF DA, past the
  // tables and headers.
  const std::uint32_t Scan = Tiff.Value(0, 273);
  EXPECT_EQ(Tiff.Slice(Scan, 2), (TBytes{0xFF, 0xDA}));
  // The strip runs from the scan to the end of the stream, so both ranges have to end at the same
  // byte.
  EXPECT_EQ(Scan + Tiff.Value(0, 279), Start + Length);
}

TEST(TiffWritePage, PositionPageNumberTextsAndIptc) {
  auto Bitmap = PatternBitmap(2, 2);
  TIOParamsVals Params(nullptr);
  Params.TiffXPos = 3;
  Params.TiffYPos = 0;
  Params.TiffPageNumber = 2;
  Params.TiffPageName = "Page";
  Params.TiffDocumentName = "The document";
  Params.XmpPacket = "<x/>";
  // The record version (7 bytes) and the caption (5 + 6 bytes): 18 bytes, 5 LONGs.
  const std::string Caption = "Hello!";
  Params.IptcInfoList.AddItem(2, 120, Caption.data(), static_cast<std::int32_t>(Caption.size()));
  const TTiffPages Tiff = SavePage(*Bitmap, Params);

  // The position is written over 10000, so 3 becomes 30000 / 10000. A position of 0, like TiffYPos
  // here, writes no tag.
  EXPECT_EQ(Tiff.Rationals(0, 286).at(0), std::make_pair(30000U, 10000U));
  EXPECT_FALSE(Tiff.Has(0, 287));
  // The pair is the page number and the total; the total is written as 0, which TIFF reads as not
  // known.
  EXPECT_EQ(Tiff.Values(0, 297), (std::vector<std::uint32_t>{2, 0}));
  EXPECT_EQ(Tiff.Entry(0, 285).Count, 4U);
  EXPECT_EQ(Tiff.Entry(0, 269).Count, 13U);

  EXPECT_EQ(Tiff.Entry(0, 33723).Type, TiffTypeLong);
  // Counted in 4-byte units, 18 bytes round up to 5, or 20 bytes, which leaves 2 bytes of padding.
  EXPECT_EQ(Tiff.Entry(0, 33723).Count, 5U);
  const TBytes Iptc = Tiff.ValueBytes(0, 33723);
  const TBytes Block = Params.IptcInfoList.SaveToBuffer(false);
  ASSERT_EQ(Block.size(), 18U);
  EXPECT_EQ(TBytes(Iptc.begin(), Iptc.begin() + 18), Block);
  // The padding that the count covers is ours, not the next value's.
  EXPECT_EQ(TBytes(Iptc.begin() + 18, Iptc.end()), TBytes(2, 0));
  const TBytes Xmp = Tiff.ValueBytes(0, 700);
  EXPECT_EQ(std::string(Xmp.begin(), Xmp.end()), "<x/>");
}

TEST(TiffWriteAppend, InsertsAtTheIndexOrAtTheEndAndCountsThePages) {
  TIOParamsVals First(nullptr);
  // Each page has a width of its own, which is how the checks below tell where it went.
  auto Page1 = PatternBitmap(11, 2);
  auto Page2 = PatternBitmap(12, 2);
  auto Page3 = PatternBitmap(13, 2);
  TTiffSave File = SaveTiff(Page1.get(), First);
  TIOParamsVals Second(nullptr);
  Second.SetImageIndex(1);
  File = SaveTiff(Page2.get(), Second, File.Bytes);
  ASSERT_FALSE(File.Aborted);
  EXPECT_EQ(File.Pages, 2);

  TIOParamsVals Front(nullptr);
  // Going in at index 0 makes the header lead to the new page and moves the two others back, so
  // the widths read 13, 11, 12.
  Front.SetImageIndex(0);
  const TTiffSave Three = SaveTiff(Page3.get(), Front, File.Bytes);
  ASSERT_FALSE(Three.Aborted);
  EXPECT_EQ(Three.Pages, 3);
  const TTiffPages Tiff(Three.Bytes);
  ASSERT_EQ(Tiff.PageCount(), 3U);
  EXPECT_EQ(Tiff.Value(0, 256), 13U);
  EXPECT_EQ(Tiff.Value(1, 256), 11U);
  EXPECT_EQ(Tiff.Value(2, 256), 12U);

  TIOParamsVals Beyond(nullptr);
  // An index past the last page is no error: the page goes to the end, here as the fourth.
  Beyond.SetImageIndex(9);
  const TTiffSave Four = SaveTiff(Page3.get(), Beyond, Three.Bytes);
  EXPECT_EQ(Four.Pages, 4);
  EXPECT_EQ(TTiffPages(Four.Bytes).Value(3, 256), 13U);
}

TEST(TiffWriteAppend, RefusesFilesItCannotLinkIntoAndLeavesThemAlone) {
  auto Bitmap = PatternBitmap(2, 2);
  TIOParamsVals Params(nullptr);
  const TBytes Good = SaveTiff(Bitmap.get(), Params).Bytes;

  TBytes BigEndian = Good;
  // Changes the byte order mark from II to MM, which declares a big-endian file.
  BigEndian[0] = BigEndian[1] = 'M';
  TBytes Cyclic = Good;
  const std::uint32_t Ifd = TTiffPages(Good).IfdOffset(0);
  // A directory is a 2-byte count, 12 bytes an entry and then the offset of the next one. Only the
  // low byte of the count is read, which is enough below 256 tags.
  const std::uint32_t NextPointer = Ifd + 2 + 12 * Good[Ifd];
  std::memcpy(Cyclic.data() + NextPointer, &Ifd, 4);  // the page points back at itself
  TBytes Dangling = Good;
  const std::uint32_t PastEnd = 0x7FFFFFF0;
  // Bytes 4 to 7 of the header hold the offset of the first directory, which now lies far beyond
  // the end of the file.
  std::memcpy(Dangling.data() + 4, &PastEnd, 4);

  for (const TBytes& File : {BigEndian, Cyclic, Dangling}) {
    TIOParamsVals AppendParams(nullptr);
    // Past the single page, so the new one belongs at the end of the chain, an end that the cyclic
    // file does not have.
    AppendParams.SetImageIndex(5);
    const TTiffSave Result = SaveTiff(Bitmap.get(), AppendParams, File);
    EXPECT_TRUE(Result.Aborted);
    EXPECT_EQ(Result.Pages, 0);
    // Refusing is not enough: not a byte of the file may have changed.
    EXPECT_EQ(Result.Bytes, File);
  }
}

TEST(TiffWriteFailure, ShortWriteKeepsTheHeaderPlaceholderAndEmptyBitmapsAreRefused) {
  auto Bitmap = PatternBitmap(64, 64);
  TIOParamsVals Params(nullptr);
  // The rows alone take 64 * 64 * 3 = 12288 bytes, so the stream refuses while the pixels are
  // being written.
  TCappedStream Stream(5000);
  TIEAbortFlag Aborted = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborted;
  EXPECT_EQ(WriteTiffStream(Stream, false, Bitmap.get(), Params, Progress), 0);
  EXPECT_TRUE(Aborted);
  const TBytes Bytes = StreamBytes(Stream);
  // The cap does not stop a seek back to write the header, so the zeros show that the writer did
  // not fill it in after the failure. Without a valid header, no reader takes the bytes for a
  // complete TIFF.
  EXPECT_EQ(TBytes(Bytes.begin(), Bytes.begin() + 8), TBytes(8, 0));

  TIEBitmap Empty;
  TTiffSave Saved = SaveTiff(&Empty, Params);
  EXPECT_TRUE(Saved.Aborted);
  // The bitmap is refused before the first write, so not even the header placeholder is there.
  EXPECT_TRUE(Saved.Bytes.empty());
}

TEST(TiffWriteRoundTrip, OurReaderGetsBackWhatWeWrote) {
  auto Bitmap = PatternBitmap(37, 19);
  // One page without compression, one with PackBits and one with deflate, all lossless, so the
  // pixels must match exactly.
  for (const std::uint8_t Compression : {0, 8, 9}) {
    SCOPED_TRACE(int{Compression});
    TIOParamsVals Params(nullptr);
    Params.TiffCompression = Compression;
    const TTiffSave Saved = SaveTiff(Bitmap.get(), Params);
    ASSERT_FALSE(Saved.Aborted);

    TIEMemStream Stream(Saved.Bytes.data(), static_cast<std::int64_t>(Saved.Bytes.size()));
    TIEBitmap Read;
    TIOParamsVals ReadParams(nullptr);
    TIEAbortFlag Aborted = false;
    TCodecProgress Progress;
    Progress.Aborting = &Aborted;
    std::int32_t Ifds = 0;
    std::unique_ptr<TIEMask> Mask;
    ReadTiffStream(&Read, Stream, Ifds, &ReadParams, Progress, Mask, {});
    ASSERT_FALSE(Aborted);
    // The size is checked first, with ASSERT, so the pixel loop does not run on a bitmap of other
    // dimensions.
    ASSERT_EQ(Read.GetWidth(), 37);
    ASSERT_EQ(Read.GetHeight(), 19);
    for (std::int32_t Y = 0; Y < 19; ++Y) {
      for (std::int32_t X = 0; X < 37; ++X) {
        const TIEColorBGR Got = Read.GetPixelAsBGR(X, Y), Want = PatternColor(X, Y);
        ASSERT_TRUE(Got.r == Want.r && Got.g == Want.g && Got.b == Want.b) << X << "," << Y;
      }
    }
  }
}

}  // namespace
