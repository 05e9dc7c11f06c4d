/*
 * Checks the JPEG 2000 codec by itself, without other tools. Most tests paint a pattern, write it
 * with WriteJ2k, read it with ReadJ2k and compare pixels or parameters; where the codec changes a
 * value by design, the expected one is computed in the test. Others cut or patch the written bytes
 * at positions that FindBox and FindCodestreamMarker give, to see what a full load and a parameter
 * read make of them. ReadJ2k reports failure by its result, and the tests also check what it
 * leaves in the bitmap.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "iebitmap.h"
#include "iebytereader.h"
#include "iedefs.h"
#include "iej2000.h"
#include "ielimits.h"
#include "iepixelhelpers.h"
#include "imaging/limitsscope.h"
#include "ioparams.h"
#include "j2000fixtures.h"
#include "j2000ycbcr.h"

using namespace j2000fixtures;

namespace {

// The grey level the writer stores for a pixel of Bitmap, at 8 bits.
std::uint8_t GreyOf(TIEBitmap& Bitmap, std::int32_t X, std::int32_t Y) {
  // The writer's own grey formula, so that the tests check depth and scaling and not the weights.
  return static_cast<std::uint8_t>(ColorBGRToGray(Bitmap.GetPixelBGR(X, Y)));
}

// Sizes are asserted before the loop, so no pixel outside Actual is read. GetPixelAsBGR lets
// bitmaps that are not 24-bit be compared too.
void ExpectSameColours(TIEBitmap& Expected, TIEBitmap& Actual) {
  ASSERT_EQ(Actual.GetWidth(), Expected.GetWidth());
  ASSERT_EQ(Actual.GetHeight(), Expected.GetHeight());
  for (std::int32_t Y = 0; Y < Expected.GetHeight(); ++Y) {
    for (std::int32_t X = 0; X < Expected.GetWidth(); ++X) {
      ASSERT_TRUE(SameColorBGR(Expected.GetPixelAsBGR(X, Y), Actual.GetPixelAsBGR(X, Y))) << X << "," << Y;
    }
  }
}

// Uses the default settings, which give 8-bit colour without loss. A refusal by the writer shows
// only as an empty result.
TBytes WrittenPattern(std::int32_t Format, std::int32_t Width = 40, std::int32_t Height = 36) {
  TIEBitmap Source;
  PaintPattern(Source, Width, Height);
  TIOParamsVals Params(nullptr);
  return WriteJ2k(Source, Params, Format);
}

// Where the box of Type starts in File (its length field), from From on; -1 for none.
std::int64_t FindBox(const TBytes& File, const char* Type, std::size_t From = 0) {
  // Scans for the four letters and does not walk from box to box, so From should be set close to
  // the box that is wanted. The type follows a 4-byte length, hence the start at From + 4 and the
  // 4 taken off the result: a type at byte 16 means a box at 12.
  for (std::size_t I = From + 4; I + 4 <= File.size(); ++I) {
    if (std::equal(Type, Type + 4, File.begin() + static_cast<std::ptrdiff_t>(I))) {
      return static_cast<std::int64_t>(I - 4);
    }
  }
  return -1;
}

// Overwrites four bytes, high byte first, and inserts none; At + 4 must not exceed the file's
// size. 0x01020304 is stored as 1, 2, 3, 4.
void PutBE32At(TBytes& File, std::size_t At, std::uint32_t Value) {
  for (std::size_t Byte = 0; Byte < 4; ++Byte) File[At + Byte] = static_cast<std::uint8_t>(Value >> (24 - 8 * Byte));
}

// The palette entry (red, green, blue, 5 bits each) of a grey level.
std::array<std::uint8_t, 3> PaletteEntry(std::uint32_t Grey) {
  // Grey 200 gives 25, 6 and 12. For levels up to 255 each value stays within the 0 to 31 that 5
  // bits hold, and the three columns differ, so swapped columns are noticed.
  return {static_cast<std::uint8_t>(Grey >> 3), static_cast<std::uint8_t>(31 - (Grey >> 3)),
          static_cast<std::uint8_t>(Grey >> 4)};
}

// The grey JP2 of Source made a palette image: its colour specification says
// sRGB, and a palette of three 5-bit columns maps each grey level to a colour.
TBytes PaletteJp2(TIEBitmap& Source) {
  TIOParamsVals Params(nullptr);
  // Grey, because the single component becomes the index into the palette.
  Params.J2000ColorSpace = 0;
  TBytes File = WriteJ2k(Source, Params, J2kFormatJP2);
  const auto Header = static_cast<std::size_t>(FindBox(File, "jp2h"));
  // The search starts behind the length and type of the enclosing box, that is, at its first inner
  // box.
  const auto Colour = static_cast<std::size_t>(FindBox(File, "colr", Header + 8));
  PutBE32At(File, Colour + 11, 16);
  // The length is left at 0 here and set after the loop, when the 256 entries have made the box 14
  // + 256 * 3 = 782 bytes long.
  TBytes Boxes = {0, 0, 0, 0, 'p', 'c', 'l', 'r', 1, 0, 3, 4, 4, 4};
  for (std::uint32_t Grey = 0; Grey < 256; ++Grey) {
    const std::array<std::uint8_t, 3> Entry = PaletteEntry(Grey);
    Boxes.insert(Boxes.end(), Entry.begin(), Entry.end());
  }
  // Has to come before the next box is appended, while the size of Boxes is still that of the
  // palette box alone.
  PutBE32At(Boxes, 0, static_cast<std::uint32_t>(Boxes.size()));
  Boxes.insert(Boxes.end(), {0, 0, 0, 20, 'c', 'm', 'a', 'p', 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 1, 2});
  const std::uint32_t HeaderLength = GetBE32(File.data() + Header);
  // The new boxes go to the very end of the header box, so its own start does not move and its
  // length can still be patched there.
  File.insert(File.begin() + static_cast<std::ptrdiff_t>(Header + HeaderLength), Boxes.begin(), Boxes.end());
  // The header box must count the 782 + 20 = 802 bytes added, or a reader would not take the new
  // boxes as part of it.
  PutBE32At(File, Header, HeaderLength + static_cast<std::uint32_t>(Boxes.size()));
  return File;
}

}  // namespace

TEST(Jpeg2000Codec, LosslessColourRoundTripsKeepEveryPixel) {
  struct TCase {
    std::int32_t Format;
    std::int32_t Width;
    std::int32_t Height;
  };
  // One pixel, odd sizes, sizes with every resolution level, and a picture
  // large enough to be coded on two threads where there are two processors.
  for (const TCase& Case : {TCase{J2kFormatJP2, 1, 1}, TCase{J2kFormatJ2K, 3, 2}, TCase{J2kFormatJP2, 70, 33},
                            TCase{J2kFormatJ2K, 65, 130}, TCase{J2kFormatJP2, 1601, 1000}}) {
    SCOPED_TRACE(std::to_string(Case.Format) + ": " + std::to_string(Case.Width) + "x" + std::to_string(Case.Height));
    TIEBitmap Source;
    PaintPattern(Source, Case.Width, Case.Height);
    TIOParamsVals Params(nullptr);
    bool Written = false;
    const TBytes File = WriteJ2k(Source, Params, Case.Format, &Written);
    ASSERT_TRUE(Written);
    TIEBitmap Read;
    TIOParamsVals ReadParams(nullptr);
    ASSERT_TRUE(ReadJ2k(File, Read, ReadParams));
    EXPECT_EQ(Read.GetPixelFormat(), ie24RGB);
    EXPECT_EQ(ReadParams.BitsPerSample, 8);
    EXPECT_EQ(ReadParams.SamplesPerPixel, 3);
    EXPECT_EQ(ReadParams.Width, Case.Width);
    EXPECT_EQ(ReadParams.OriginalHeight, Case.Height);
    ExpectSameColours(Source, Read);
  }
}

TEST(Jpeg2000Codec, EachFormatStartsWithItsSignature) {
  const TBytes Jp2 = WrittenPattern(J2kFormatJP2);
  const TBytes J2k = WrittenPattern(J2kFormatJ2K);
  // Asserted first, as an iterator 12 bytes past the start of a shorter file would be undefined.
  ASSERT_GE(Jp2.size(), 12u);
  EXPECT_EQ(TBytes(Jp2.begin(), Jp2.begin() + 12), (TBytes{0, 0, 0, 12, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A}));
  ASSERT_GE(J2k.size(), 4u);
  EXPECT_EQ(TBytes(J2k.begin(), J2k.begin() + 4), (TBytes{0xFF, 0x4F, 0xFF, 0x51}));
}

TEST(Jpeg2000Codec, GreyIsWrittenAtTheRequestedDepthAndReadAsItsTopBits) {
  // 5 bits test a depth below a byte, where the reader has to fill up from below; 12 and 16 test
  // that it drops the low bits.
  for (const std::int32_t Bits : {8, 12, 16, 5}) {
    SCOPED_TRACE(Bits);
    TIEBitmap Source;
    PaintPattern(Source, 33, 20);
    TIOParamsVals Params(nullptr);
    Params.J2000ColorSpace = 0;
    Params.BitsPerSample = Bits;
    bool Written = false;
    const TBytes File = WriteJ2k(Source, Params, J2kFormatJ2K, &Written);
    ASSERT_TRUE(Written);
    TIEBitmap Read;
    TIOParamsVals ReadParams(nullptr);
    ASSERT_TRUE(ReadJ2k(File, Read, ReadParams));
    EXPECT_EQ(ReadParams.BitsPerSample, Bits);
    EXPECT_EQ(ReadParams.SamplesPerPixel, 1);
    ASSERT_EQ(Read.GetPixelFormat(), ie24RGB);
    const std::int32_t MaxValue = (1 << Bits) - 1;
    for (std::int32_t Y = 0; Y < 20; ++Y) {
      for (std::int32_t X = 0; X < 33; ++X) {
        // Stored as Trunc(g / 255 × maxval), read back as the top 8 of 32 bits.
        const auto Sample = static_cast<std::uint32_t>(static_cast<long double>(GreyOf(Source, X, Y)) / 255 * MaxValue);
        // With 5 bits, grey 200 is stored as 200 / 255 * 31 = 24.3, cut to 24, and comes back as
        // 24 * 8 = 192.
        const auto Expected = static_cast<std::uint8_t>((Sample << (32 - Bits)) >> 24);
        const TIEColorBGR Pixel = Read.GetPixelBGR(X, Y);
        ASSERT_EQ(Pixel.r, Expected) << X << "," << Y;
        ASSERT_EQ(Pixel.g, Expected);
        ASSERT_EQ(Pixel.b, Expected);
      }
    }
  }
}

TEST(Jpeg2000Codec, BilevelImagesAreOneBitGreyBothWays) {
  TIEBitmap Source;
  // 37 pixels fill four bytes and five bits of a fifth, so the partly used last byte of a row is
  // tested too.
  Source.AllocatePixels(37, 9, ie1g);
  for (std::int32_t Y = 0; Y < 9; ++Y) {
    for (std::int32_t X = 0; X < 37; ++X) SetRowBit(Source.GetRow(Y), X, (X * 7 + Y * 3) % 5 < 2);
  }
  TIOParamsVals Params(nullptr);
  // Asks for 8-bit colour on purpose: the writer must override both settings for a one-bit source
  // and put what it used back into Params.
  Params.BitsPerSample = 8;
  Params.J2000ColorSpace = 1;
  bool Written = false;
  const TBytes File = WriteJ2k(Source, Params, J2kFormatJP2, &Written);
  ASSERT_TRUE(Written);
  EXPECT_EQ(Params.BitsPerSample, 1);
  EXPECT_EQ(Params.J2000ColorSpace, 0);
  TIEBitmap Read;
  TIOParamsVals ReadParams(nullptr);
  ASSERT_TRUE(ReadJ2k(File, Read, ReadParams));
  EXPECT_EQ(Read.GetPixelFormat(), ie1g);
  EXPECT_EQ(ReadParams.BitsPerSample, 1);
  ExpectSameColours(Source, Read);
}

TEST(Jpeg2000Codec, OnlyAnAlphaChannelWithTransparencyIsWritten) {
  for (const bool Solid : {false, true}) {
    SCOPED_TRACE(Solid);
    TIEBitmap Source;
    PaintPattern(Source, 34, 34);
    TIEBitmap* Alpha = Source.GetAlphaBitmap();
    for (std::int32_t Y = 0; Y < 34; ++Y) {
      // X * 7 reaches 231 at most, so the transparent case has a different alpha in each column
      // and none wraps.
      for (std::int32_t X = 0; X < 34; ++X) Alpha->SetPixel8(X, Y, static_cast<std::uint8_t>(Solid ? 255 : X * 7));
    }
    // The flag and the alpha pixels are set to agree: 255 everywhere when solid.
    Alpha->Solid = Solid;
    TIOParamsVals Params(nullptr);
    const TBytes File = WriteJ2k(Source, Params, J2kFormatJP2);
    // The channel definition box marks the opacity component.
    const std::string Text(File.begin(), File.end());
    EXPECT_EQ(Text.find("cdef") != std::string::npos, !Solid);
    // The reader takes the colour components only.
    TIEBitmap Read;
    TIOParamsVals ReadParams(nullptr);
    ASSERT_TRUE(ReadJ2k(File, Read, ReadParams));
    EXPECT_EQ(ReadParams.SamplesPerPixel, 3);
    EXPECT_FALSE(Read.HasAlpha());
    // The bitmap that was read has no alpha, so the source's is dropped too before colours are
    // compared.
    Source.DropAlpha(false, 0);
    ExpectSameColours(Source, Read);
  }
}

TEST(Jpeg2000Codec, RateAndProgressionShapeTheCodeStream) {
  TIEBitmap Source;
  PaintPattern(Source, 96, 80);
  for (const std::uint8_t Progression : {0, 1}) {
    TIOParamsVals Params(nullptr);
    // The rate is a share of the uncompressed size: 96 * 80 * 3 / 20 is 1,152 bytes, and with 200
    // for the headers the file must stay under 1,352.
    Params.J2000Rate = 0.05;
    Params.J2000Progression = Progression;
    bool Written = false;
    const TBytes File = WriteJ2k(Source, Params, J2kFormatJ2K, &Written);
    ASSERT_TRUE(Written);
    // A twentieth of the samples' 23,040 bytes, give or take the headers.
    EXPECT_LT(File.size(), 96u * 80 * 3 / 20 + 200);
    // The coding style's progression order: 0 layer first, 1 resolution first.
    const std::int64_t Cod = FindCodestreamMarker(File, 0x52);
    ASSERT_GE(Cod, 0);
    // The progression byte follows the marker (2 bytes), the segment length (2) and the style
    // flags (1).
    EXPECT_EQ(File[static_cast<std::size_t>(Cod) + 5], Progression);
    TIEBitmap Read;
    TIOParamsVals ReadParams(nullptr);
    EXPECT_TRUE(ReadJ2k(File, Read, ReadParams));
    // At this rate the pixels are not kept exactly, so only the size is checked.
    EXPECT_EQ(Read.GetWidth(), 96);
  }
}

TEST(Jpeg2000Codec, WritesNothingForSettingsItCannotHonour) {
  struct TCase {
    const char* Name;
    std::uint8_t ColorSpace;
    std::int32_t Bits;
    double Rate;
    std::int32_t Format;
    std::int32_t Width;
  };
  // Each case spoils one setting and keeps the others valid, so a file written after all points to
  // the check that let it pass.
  for (const TCase& Case : {TCase{"colour space", 3, 8, 1, J2kFormatJP2, 8}, TCase{"no bits", 1, 0, 1, J2kFormatJP2, 8},
                            TCase{"too deep", 0, 17, 1, J2kFormatJ2K, 8}, TCase{"rate 0", 1, 8, 0, J2kFormatJ2K, 8},
                            TCase{"negative rate", 1, 8, -0.5, J2kFormatJ2K, 8}, TCase{"format", 1, 8, 1, 2, 8},
                            TCase{"no pixels", 1, 8, 1, J2kFormatJP2, 0}}) {
    SCOPED_TRACE(Case.Name);
    TIEBitmap Source;
    // Width 0 leaves Source without pixels.
    if (Case.Width > 0) PaintPattern(Source, Case.Width, 8);
    TIOParamsVals Params(nullptr);
    Params.J2000ColorSpace = Case.ColorSpace;
    Params.BitsPerSample = Case.Bits;
    Params.J2000Rate = Case.Rate;
    // Starts as true, so the false expected below has to come from the writer.
    bool Written = true;
    EXPECT_TRUE(WriteJ2k(Source, Params, Case.Format, &Written).empty());
    EXPECT_FALSE(Written);
  }
}

TEST(Jpeg2000Codec, AParameterReadDescribesWithoutTouchingTheBitmap) {
  const TBytes File = WrittenPattern(J2kFormatJP2, 45, 21);
  TIEBitmap Bitmap;
  // Size and format differ from the file's, so any change to the bitmap would show.
  Bitmap.AllocatePixels(2, 2, ie8g);
  TIOParamsVals Params(nullptr);
  // Leftovers of an earlier file: the read has to empty the colour map and set the resolution back
  // to its default.
  Params.ColorMap.resize(4);
  Params.SetDpiX(72);
  ASSERT_TRUE(ReadJ2k(File, Bitmap, Params, true));
  EXPECT_EQ(Params.Width, 45);
  EXPECT_EQ(Params.Height, 21);
  EXPECT_EQ(Params.OriginalWidth, 45);
  EXPECT_EQ(Params.BitsPerSample, 8);
  EXPECT_EQ(Params.SamplesPerPixel, 3);
  EXPECT_EQ(Params.DpiX(), IEDefaultDpiX);
  EXPECT_TRUE(Params.ColorMap.empty());
  EXPECT_EQ(Bitmap.GetWidth(), 2);
  EXPECT_EQ(Bitmap.GetPixelFormat(), ie8g);
}

// Every cut and every damaged header fails a load, and the bitmap keeps what
// it held: nothing half-decoded passes for a picture. A parameter read reads
// the headers alone: it fails only when they are damaged or cut.
TEST(Jpeg2000Codec, DamagedFilesFailAndLeaveTheBitmapAlone) {
  for (const std::int32_t Format : {J2kFormatJP2, J2kFormatJ2K}) {
    SCOPED_TRACE(Format);
    const TBytes Whole = WrittenPattern(Format, 64, 64);
    struct TDamaged {
      TBytes File;
      bool HeadersWhole;
    };
    std::vector<TDamaged> Damaged;
    // The cuts up to 40 fall within the headers, the last two within the image data. This holds as
    // long as half the file is longer than its headers, which a much smaller pattern might not
    // ensure.
    for (const std::size_t Cut :
         {std::size_t{0}, std::size_t{3}, std::size_t{12}, std::size_t{40}, Whole.size() / 2, Whole.size() - 40}) {
      Damaged.push_back({TBytes(Whole.begin(), Whole.begin() + static_cast<std::ptrdiff_t>(Cut)), Cut > 40});
    }
    // Image and tile size: a width of 0, then no components.
    const std::int64_t Found = FindCodestreamMarker(Whole, 0x51);
    ASSERT_GE(Found, 0);
    const auto Siz = static_cast<std::size_t>(Found);
    TBytes NoWidth = Whole;
    // The width is the 4-byte field behind the marker, the segment length and the capabilities, 2
    // bytes each.
    for (std::size_t I = 6; I < 10; ++I) NoWidth.at(Siz + I) = 0;
    Damaged.push_back({NoWidth, false});
    TBytes NoComponents = Whole;
    // Eight 4-byte size and offset fields follow those first 6 bytes, which puts the 2-byte
    // component count at 6 + 32 = 38.
    NoComponents.at(Siz + 38) = 0;
    NoComponents.at(Siz + 39) = 0;
    Damaged.push_back({NoComponents, false});
    for (std::size_t I = 0; I < Damaged.size(); ++I) {
      // Indexes 0 to 5 are the cuts in their order, 6 is the missing width and 7 the missing
      // components.
      SCOPED_TRACE(I);
      TIEBitmap Bitmap;
      Bitmap.AllocatePixels(3, 1, ie24RGB);
      // A marked pixel, so a bitmap that was replaced by one of the same size is noticed as well.
      Bitmap.SetPixelBGR(2, 0, MakeColorBGR(1, 2, 3));
      TIOParamsVals Params(nullptr);
      EXPECT_FALSE(ReadJ2k(Damaged[I].File, Bitmap, Params));
      TIOParamsVals Described(nullptr);
      EXPECT_EQ(ReadJ2k(Damaged[I].File, Bitmap, Described, true), Damaged[I].HeadersWhole);
      // Parameters of a file that cannot be described keep a width of 0.
      EXPECT_EQ(Described.Width, Damaged[I].HeadersWhole ? 64 : 0);
      EXPECT_EQ(Bitmap.GetWidth(), 3);
      EXPECT_TRUE(SameColorBGR(Bitmap.GetPixelBGR(2, 0), MakeColorBGR(1, 2, 3)));
    }
  }
}

TEST(Jpeg2000Codec, AParameterReadStopsAfterTheHeaders) {
  // Cut where the first tile's data start, behind its 12-byte header, a code
  // stream describes its image all the same, which a decode of it never could.
  for (const std::int32_t Format : {J2kFormatJP2, J2kFormatJ2K}) {
    SCOPED_TRACE(Format);
    TBytes File = WrittenPattern(Format, 45, 21);
    const std::int64_t FirstTile = FindCodestreamMarker(File, 0x90);
    // The main header comes before the first tile, so even position 0 would be a false find.
    ASSERT_GT(FirstTile, 0);
    File.resize(static_cast<std::size_t>(FirstTile) + 12);
    TIEBitmap Bitmap;
    TIOParamsVals Params(nullptr);
    ASSERT_TRUE(ReadJ2k(File, Bitmap, Params, true));
    EXPECT_EQ(Params.Width, 45);
    EXPECT_EQ(Params.Height, 21);
    EXPECT_EQ(Params.BitsPerSample, 8);
    EXPECT_EQ(Params.SamplesPerPixel, 3);
    EXPECT_FALSE(ReadJ2k(File, Bitmap, Params));
  }
}

TEST(Jpeg2000Codec, AParameterReadAppliesThePaletteOfTheHeaders) {
  TIEBitmap Source;
  PaintPattern(Source, 16, 16);
  const TBytes File = PaletteJp2(Source);
  TIEBitmap Bitmap;
  TIOParamsVals Params(nullptr);
  ASSERT_TRUE(ReadJ2k(File, Bitmap, Params));
  const std::array<std::uint8_t, 3> Entry = PaletteEntry(GreyOf(Source, 5, 3));
  // A 5-bit palette value fills the top of the byte, so 25 becomes 200 and the low three bits stay
  // 0.
  EXPECT_EQ(Bitmap.GetPixelBGR(5, 3), MakeColorBGR(Entry[0] << 3, Entry[1] << 3, Entry[2] << 3));
  // Depth and count are those of the palette's columns, not of the single 8-bit index component
  // that is coded.
  EXPECT_EQ(Params.BitsPerSample, 5);
  EXPECT_EQ(Params.SamplesPerPixel, 3);
  TIOParamsVals Described(nullptr);
  ASSERT_TRUE(ReadJ2k(File, Bitmap, Described, true));
  EXPECT_EQ(Described.BitsPerSample, 5);
  EXPECT_EQ(Described.SamplesPerPixel, 3);
  EXPECT_EQ(Described.Width, 16);
}

TEST(Jpeg2000Codec, SizesBeyondTheLimitsAreRefusedBeforeDecoding) {
  const TBytes File = WrittenPattern(J2kFormatJ2K, 64, 64);
  // Fewer pixels, then fewer bytes than the decoder holds (3 × 4 bytes a
  // pixel), then just enough of both.
  struct TCase {
    TIELimits Limits;
    bool Reads;
  };
  // The image has 4,096 pixels and needs 49,152 bytes. The first case allows 4,032 pixels, the
  // second 49,151 bytes, and the third exactly what is needed, so a limit itself is still allowed.
  for (const TCase& Case : {TCase{{1 << 17, 64 * 63, std::int64_t{1} << 30}, false},
                            TCase{{1 << 17, std::int64_t{1} << 28, 64 * 64 * 12 - 1}, false},
                            TCase{{1 << 17, 64 * 64, 64 * 64 * 12}, true}}) {
    // Lives for one pass of the loop, so no case runs under the limits of another; the file was
    // written before any of them applied.
    const TLimitsScope Scope(Case.Limits);
    TIEBitmap Bitmap;
    TIOParamsVals Params(nullptr);
    EXPECT_EQ(ReadJ2k(File, Bitmap, Params), Case.Reads);
    // A refused load leaves the bitmap without pixels.
    EXPECT_EQ(Bitmap.IsVoid(), !Case.Reads);
  }
}

TEST(Jpeg2000Codec, YCbCrBecomesRGBThroughRoundedTerms) {
  struct TCase {
    std::uint8_t Y, Cb, Cr;
    TIEColorBGR Expected;
  };
  // Chroma of 128 makes every term zero and gives plain grey. In the last case red is 250 + 178,
  // clamped to 255, and green is 250 - 91 = 159.
  for (const TCase& Case : {
           TCase{128, 128, 128, MakeColorBGR(128, 128, 128)},
           // R = 100 - 109, clamped; G = 100 - 25 + 56; B = 100 + 128.
           TCase{100, 200, 50, MakeColorBGR(0, 131, 228)},
           // 1.772 × 125 is 221.5 in decimals but just below it from the
           // single-precision weight, so blue gains 221, not 222.
           TCase{0, 253, 128, MakeColorBGR(0, 0, 221)},
           TCase{250, 128, 255, MakeColorBGR(255, 159, 250)},
       }) {
    const TIEColorBGR Actual = J2kYCbCrToBGR(Case.Y, Case.Cb, Case.Cr);
    EXPECT_TRUE(SameColorBGR(Actual, Case.Expected))
        << int(Case.Y) << "," << int(Case.Cb) << "," << int(Case.Cr) << " gave " << int(Actual.r) << ","
        << int(Actual.g) << "," << int(Actual.b);
  }
}

TEST(Jpeg2000Codec, OnlyJpeg2000ContentIsRead) {
  TIEBitmap Bitmap;
  TIOParamsVals Params(nullptr);
  EXPECT_FALSE(ReadJ2k(TBytes{'P', '5', '\n', '1', ' ', '1', '\n', '2', '5', '5', '\n', 0}, Bitmap, Params));
  // The code stream signature cut one byte short: too little to recognise, so it must be refused.
  EXPECT_FALSE(ReadJ2k(TBytes{0xFF, 0x4F, 0xFF}, Bitmap, Params));
}
