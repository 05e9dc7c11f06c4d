/*
 * Converts bitmaps between pixel formats and compares them with expectations computed separately.
 * RandomImage makes a TImage, Store writes it into a TIEBitmap, the conversion runs, ReadImage
 * fetches the outcome and ExpectConverted judges it against the original TImage. The Expected
 * functions hold the rule for each pair, and GoesThrough24 names the pairs that lose precision by
 * passing through ie24RGB first. Further tests cover dithering, palettes, alpha, masks and storage
 * in temporary files.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <set>
#include <vector>

#include "iebitmap.h"
#include "iebitmap_testing.h"
#include "iecolorconvert.h"
#include "iemask.h"

namespace {

// The weights add up to 100, so white stays 255; the division cuts the fraction.
int Grey8(TIEColorBGR C) { return (C.r * 21 + C.g * 71 + C.b * 8) / 100; }

// One pixel as the bytes of its format; ie1g keeps its bit as 0 or 1 in byte 0.
using TPixel = std::array<std::uint8_t, 6>;

int PixelSize(TIEBitmapPixelFormat Format) {
  // The format's numeric value is the index, so the order must follow the enumeration. ie1g is
  // never looked up here, since its pixels are bits and the callers handle them first.
  static const int Sizes[] = {0, 1, 1, 1, 2, 3, 4, 4, 6, 3, 4};
  return Sizes[Format];
}

std::uint16_t WordOf(const TPixel& P, int Index) {
  // The low byte comes first, as the words lie in the bitmap's memory.
  return static_cast<std::uint16_t>(P[2 * Index] | P[2 * Index + 1] << 8);
}
float FloatOf(const TPixel& P) {
  float F;
  // Copying the bytes avoids reading a float through a pointer of another type.
  std::memcpy(&F, P.data(), 4);
  return F;
}
TPixel Words(std::uint16_t A, std::uint16_t B = 0, std::uint16_t C = 0) {
  // Unused bytes are zero here and in the other builders, because whole pixels are compared,
  // unused bytes included.
  return {static_cast<std::uint8_t>(A),      static_cast<std::uint8_t>(A >> 8), static_cast<std::uint8_t>(B),
          static_cast<std::uint8_t>(B >> 8), static_cast<std::uint8_t>(C),      static_cast<std::uint8_t>(C >> 8)};
}
TPixel Float(long double F) {
  TPixel P{};
  const float Value = static_cast<float>(F);
  std::memcpy(P.data(), &Value, 4);
  return P;
}
TPixel Bytes(std::uint8_t A, std::uint8_t B = 0, std::uint8_t C = 0, std::uint8_t D = 0) { return {A, B, C, D, 0, 0}; }

// An image held apart from TIEBitmap, so that expectations never go through the code under test.
struct TImage {
  TIEBitmapPixelFormat Format;
  std::int32_t Width, Height;
  std::vector<TPixel> Pixels;  // row by row
  std::array<TIEColorBGR, 256> Palette{};
  // No bounds are checked; X and Y must lie inside the image.
  const TPixel& At(int X, int Y) const { return Pixels[static_cast<std::size_t>(Y * Width + X)]; }
};

TImage RandomImage(TIEBitmapPixelFormat Format, std::int32_t Width, std::int32_t Height, std::uint32_t Seed) {
  // The fixed seed gives the same image in every run, so a failing pixel can be reproduced.
  std::mt19937 Random(Seed);
  const auto Byte = [&] { return static_cast<std::uint8_t>(Random()); };
  TImage Image{Format, Width, Height, {}, {}};
  // The palette is filled for every format, although Store passes it on only for ie8p.
  for (TIEColorBGR& C : Image.Palette) C = TIEColorBGR{Byte(), Byte(), Byte()};
  // For ie32f every ninth pixel alternates between the two ends: pixel 0 is 0, pixel 9 is 1, pixel
  // 18 is 0.
  for (int I = 0; I < Width * Height; ++I) {
    TPixel P{};
    if (Format == ie1g) {
      P[0] = Random() & 1;
    } else if (Format == ie32f) {
      // Levels 0 .. 1 with both ends and exact eighths among them.
      P = Float(I % 9 == 0 ? (I % 2) : (Random() % 1001) / 1000.0L);
    } else {
      for (int B = 0; B < PixelSize(Format); ++B) P[static_cast<std::size_t>(B)] = Byte();
    }
    Image.Pixels.push_back(P);
  }
  return Image;
}

void StorePixel(std::uint8_t* Row, TIEBitmapPixelFormat Format, int X, const TPixel& P) {
  // The leftmost pixel is the highest bit: pixel 10 is mask 0x20 in byte 1. Setting or clearing a
  // single bit keeps the other seven pixels of the byte.
  if (Format == ie1g) {
    if (P[0]) {
      Row[X / 8] |= static_cast<std::uint8_t>(0x80 >> (X % 8));
    } else {
      Row[X / 8] &= static_cast<std::uint8_t>(~(0x80 >> (X % 8)));
    }
    return;
  }
  std::memcpy(Row + X * PixelSize(Format), P.data(), static_cast<std::size_t>(PixelSize(Format)));
}

TPixel LoadPixel(const std::uint8_t* Row, TIEBitmapPixelFormat Format, int X) {
  TPixel P{};
  if (Format == ie1g) {
    // Mirrors StorePixel: pixel 10 is byte 1 shifted right by 5.
    P[0] = (Row[X / 8] >> (7 - X % 8)) & 1;
  } else {
    std::memcpy(P.data(), Row + X * PixelSize(Format), static_cast<std::size_t>(PixelSize(Format)));
  }
  return P;
}

// The bitmap must already have the image's size and format; nothing here checks that.
void Store(const TImage& Image, TIEBitmap& Bitmap) {
  for (int Y = 0; Y < Image.Height; ++Y) {
    // The row is fetched anew for each Y, since a bitmap in a temporary file maps one row at a
    // time.
    std::uint8_t* Row = Bitmap.GetRow(Y);
    for (int X = 0; X < Image.Width; ++X) StorePixel(Row, Image.Format, X, Image.At(X, Y));
  }
  if (Image.Format == ie8p) {
    for (int I = 0; I < 256; ++I) Bitmap.SetPaletteColor(I, Image.Palette[static_cast<std::size_t>(I)]);
  }
}

TImage ReadImage(TIEBitmap& Bitmap) {
  TImage Image{Bitmap.GetPixelFormat(), Bitmap.GetWidth(), Bitmap.GetHeight(), {}, {}};
  for (int Y = 0; Y < Image.Height; ++Y) {
    const std::uint8_t* Row = Bitmap.GetRow(Y);
    for (int X = 0; X < Image.Width; ++X) Image.Pixels.push_back(LoadPixel(Row, Image.Format, X));
  }
  // Entries past the bitmap's palette count keep their default value.
  for (int I = 0; I < Bitmap.GetPaletteCount(); ++I)
    Image.Palette[static_cast<std::size_t>(I)] = Bitmap.GetPaletteColor(I);
  return Image;
}

// The pairs that first turn the source into ie24RGB, source by source.
bool GoesThrough24(TIEBitmapPixelFormat From, TIEBitmapPixelFormat To, int DitherMethod) {
  if (From == To) return false;
  // The detour shows in two ways: the result has only 8 bits per channel to start from, and the
  // source bitmap itself is left in ie24RGB.
  switch (From) {
    case ie1g:
    case ie8p:
    case ie8g:
    case ieGray16:
    case ie32f: return To == ieCMYK || To == ieCIELab;
    case ieCMYK:
    case ieCIELab: return To != ie24RGB && To != ieRGB32;
    // With the ordered dither ieRGB48 goes straight to ie1g; only the mean threshold takes the
    // detour.
    case ieRGB48: return To == ie8p || To == ieCMYK || To == ieCIELab || (To == ie1g && DitherMethod == 1);
    case ieRGB32: return To != ie24RGB;
    default: return false;
  }
}

// Cuts the fraction: level 0.5 gives 127. There is no limit to the range, so the levels must lie
// within 0 to 1, as RandomImage makes them.
int Trunc255(const TPixel& P) { return static_cast<int>(FloatOf(P) * 255.0L); }
int Trunc65535(const TPixel& P) { return static_cast<int>(FloatOf(P) * 65535.0L); }

// The colour of a pixel: the rules of each format into ie24RGB.
TIEColorBGR ColorOf(const TImage& Image, const TPixel& P) {
  const auto Grey = [](int V) {
    return MakeColorBGR(static_cast<std::uint8_t>(V), static_cast<std::uint8_t>(V), static_cast<std::uint8_t>(V));
  };
  switch (Image.Format) {
    case ie1g: return Grey(P[0] ? 255 : 0);
    case ie8p: return Image.Palette[P[0]];
    case ie8g: return Grey(P[0]);
    case ieGray16: return Grey(WordOf(P, 0) >> 8);
    case ie24RGB:
    // The fourth byte of ieRGB32 has no part in the colour.
    case ieRGB32: return TIEColorBGR{P[0], P[1], P[2]};
    case ie32f: return Grey(Trunc255(P));
    // The converters of iecolorconvert.h are used here and for ieCIELab, so the tests check that
    // bitmaps agree with them, not their formulas.
    case ieCMYK: return CMYKToRGB(TIEColorCMYK{P[0], P[1], P[2], P[3]});
    case ieRGB48:
      return MakeColorBGR(static_cast<std::uint8_t>(WordOf(P, 0) >> 8), static_cast<std::uint8_t>(WordOf(P, 1) >> 8),
                          static_cast<std::uint8_t>(WordOf(P, 2) >> 8));
    case ieCIELab:
      // The second and third byte are signed, so 0xFF means -1.
      return CIELabToRGB(TIELabColor{P[0], static_cast<std::int8_t>(P[1]), static_cast<std::int8_t>(P[2])});
    default: return TIEColorBGR{};
  }
}

TImage As24(const TImage& Image) {
  TImage Result{ie24RGB, Image.Width, Image.Height, {}, {}};
  for (const TPixel& P : Image.Pixels) {
    const TIEColorBGR C = ColorOf(Image, P);
    // ie24RGB keeps its bytes in the order blue, green, red.
    Result.Pixels.push_back(Bytes(C.b, C.g, C.r));
  }
  return Result;
}

// The threshold of DitherMethod 1: the grey of the mean colour, the channel
// sums of each row divided by the width, their totals by the height.
int MeanThreshold(const TImage& Image) {
  long long Totals[3] = {0, 0, 0};
  for (int Y = 0; Y < Image.Height; ++Y) {
    long long Sums[3] = {0, 0, 0};
    for (int X = 0; X < Image.Width; ++X) {
      const TIEColorBGR C = ColorOf(Image, Image.At(X, Y));
      Sums[0] += C.r;
      Sums[1] += C.g;
      Sums[2] += C.b;
    }
    // The division per row drops a fraction before the totals are formed, and that can change the
    // result: row sums 8 and 10 at width 3 give (2 + 3) / 2 = 2, where the plain mean is 3.
    for (int I = 0; I < 3; ++I) Totals[I] += Sums[I] / Image.Width;
  }
  return Grey8(MakeColorBGR(static_cast<std::uint8_t>(Totals[0] / Image.Height),
                            static_cast<std::uint8_t>(Totals[1] / Image.Height),
                            static_cast<std::uint8_t>(Totals[2] / Image.Height)));
}

int ExpectedGrey8(const TImage& Image, const TPixel& P) {
  switch (Image.Format) {
    case ie8p:
    case ie24RGB: return Grey8(ColorOf(Image, P));
    // Takes the high byte of each word before weighting, so the low bytes never count.
    case ieRGB48: return ((WordOf(P, 0) / 256) * 21 + (WordOf(P, 1) / 256) * 71 + (WordOf(P, 2) / 256) * 8) / 100;
    default: return ColorOf(Image, P).r;  // the level of a one-channel format
  }
}

// The ordered dither's level of a pixel (compared with the matrix value).
int DitherQuarter(const TImage& Image, const TPixel& P) {
  // Brings each format to 0 .. 63, the scale on which the matrix is compared: 255 / 4 and 65535 >>
  // 10 are both 63.
  switch (Image.Format) {
    case ieGray16: return WordOf(P, 0) >> 10;
    case ie32f: return Trunc255(P) / 4;
    default: return ExpectedGrey8(Image, P) / 4;
  }
}

int ExpectedGrey16(const TImage& Image, const TPixel& P) {
  switch (Image.Format) {
    case ie1g: return P[0] ? 65535 : 0;
    // 257 stretches a byte over the whole word: 255 * 257 = 65535.
    case ie8g: return P[0] * 257;
    case ie32f: return Trunc65535(P);
    // The weights add up to 1000, so the largest sum is 65,535,000 and fits an int.
    case ieRGB48: return (WordOf(P, 0) * 212 + WordOf(P, 1) * 713 + WordOf(P, 2) * 75) / 1000;
    default: {  // ie8p, ie24RGB
      const TIEColorBGR C = ColorOf(Image, P);
      // These weights add up to 257000, combining the weighting with the step from 8 to 16 bits:
      // white gives 255 * 257 = 65535.
      return (C.r * 54484 + C.g * 183241 + C.b * 19275) / 1000;
    }
  }
}

long double ExpectedFloat(const TImage& Image, const TPixel& P) {
  switch (Image.Format) {
    case ie1g: return P[0] ? 1 : 0;
    case ie8g: return P[0] / 255.0L;
    case ieGray16: return WordOf(P, 0) / 65535.0L;
    // Dividing by 256 and then by 255 turns 65535 into 1.0039, which is why this case needs a
    // limit.
    case ieRGB48: {
      const long double V =
          (WordOf(P, 0) / 256.0L * 0.2126L + WordOf(P, 1) / 256.0L * 0.7152L + WordOf(P, 2) / 256.0L * 0.0722L) / 255;
      return V < 1 ? V : 1;  // white would land just above 1.0
    }
    default: {  // ie8p, ie24RGB
      const TIEColorBGR C = ColorOf(Image, P);
      return (C.r * 0.2126L + C.g * 0.7152L + C.b * 0.0722L) / 255;
    }
  }
}

TPixel ExpectedRGB48(const TImage& Image, const TPixel& P) {
  switch (Image.Format) {
    // All 16 bits are kept, whereas the default branch starts from 8-bit channels.
    case ieGray16: return Words(WordOf(P, 0), WordOf(P, 0), WordOf(P, 0));
    case ie32f: {
      const auto V = static_cast<std::uint16_t>(Trunc65535(P));
      return Words(V, V, V);
    }
    default: {
      const TIEColorBGR C = ColorOf(Image, P);
      return Words(static_cast<std::uint16_t>(C.r * 257), static_cast<std::uint16_t>(C.g * 257),
                   static_cast<std::uint16_t>(C.b * 257));
    }
  }
}

// The expected destination pixel of a direct pair (Image already in ie24RGB for the pairs that go through it).
TPixel Expected(const TImage& Image, TIEBitmapPixelFormat To, int X, int Y, int DitherMethod, int Threshold) {
  // ie8p has no case below, because the index given to a colour is open; ExpectConverted compares
  // the colours instead.
  const TPixel& P = Image.At(X, Y);
  const TIEColorBGR C = ColorOf(Image, P);
  switch (To) {
    case ie1g:
      // The matrix is indexed by column first and repeats every 8 pixels. The comparison is
      // strict, so a level equal to the matrix value leaves the bit 0.
      if (DitherMethod == 0) return Bytes(DitherMatrix[X % 8][Y % 8] < DitherQuarter(Image, P) ? 1 : 0);
      // A grey equal to the threshold counts as white, so an image of one colour becomes all ones.
      return Bytes(Grey8(C) >= Threshold ? 1 : 0);
    case ie8g: return Bytes(static_cast<std::uint8_t>(ExpectedGrey8(Image, P)));
    case ieGray16: return Words(static_cast<std::uint16_t>(ExpectedGrey16(Image, P)));
    case ie32f: return Float(ExpectedFloat(Image, P));
    case ie24RGB: return Bytes(C.b, C.g, C.r);
    // The fourth byte is not left undefined but set to 255.
    case ieRGB32: return Bytes(C.b, C.g, C.r, 255);
    case ieRGB48: return ExpectedRGB48(Image, P);
    case ieCMYK: {
      const TIEColorCMYK K = RGBToCMYK(C);
      return Bytes(K.c, K.m, K.y, K.k);
    }
    case ieCIELab: {
      const TIELabColor L = RGBToCIELab(C);
      return Bytes(L.l, static_cast<std::uint8_t>(L.a), static_cast<std::uint8_t>(L.b));
    }
    default: return TPixel{};
  }
}

// Compares a converted image with the expectation: bytes exactly, floats and
// CIELab within one unit, palette images by the colour of each index.
void ExpectConverted(const TImage& Source, const TImage& Actual, int DitherMethod) {
  const TIEBitmapPixelFormat To = Actual.Format;
  // The detour is repeated on the expectation's side, so that both lose the same low bits.
  const TImage Effective = GoesThrough24(Source.Format, To, DitherMethod) ? As24(Source) : Source;
  const int Threshold = MeanThreshold(Effective);
  for (int Y = 0; Y < Source.Height; ++Y) {
    for (int X = 0; X < Source.Width; ++X) {
      const TPixel& Got = Actual.At(X, Y);
      SCOPED_TRACE(testing::Message() << "pixel " << X << "," << Y);
      if (Source.Format == To) {
        EXPECT_EQ(Got, Source.At(X, Y));
      } else if (To == ie8p) {
        // Exact colours can be asked for only while the palette has room for all of them; the 13
        // by 9 images that come here have at most 117.
        EXPECT_EQ(Actual.Palette[Got[0]], ColorOf(Source, Source.At(X, Y)));
      } else if (To == ie32f) {
        EXPECT_NEAR(FloatOf(Got), FloatOf(Expected(Effective, To, X, Y, DitherMethod, Threshold)), 1e-6);
      } else if (To == ieCIELab) {
        const TPixel Want = Expected(Effective, To, X, Y, DitherMethod, Threshold);
        EXPECT_NEAR(Got[0], Want[0], 1);
        // The bytes must be read as signed, or -1 and 0 would seem 255 apart.
        EXPECT_NEAR(static_cast<std::int8_t>(Got[1]), static_cast<std::int8_t>(Want[1]), 1);
        EXPECT_NEAR(static_cast<std::int8_t>(Got[2]), static_cast<std::int8_t>(Want[2]), 1);
      } else {
        EXPECT_EQ(Got, Expected(Effective, To, X, Y, DitherMethod, Threshold));
      }
    }
  }
}

void Allocate(TIEBitmap& Bitmap, bool InFile, std::int32_t W, std::int32_t H, TIEBitmapPixelFormat Format) {
  // A threshold of 0 sends the pixels to a temporary file, and the largest possible one keeps them
  // in memory. The assertion on the location makes sure that the wanted storage is really the one
  // under test.
  Bitmap.FileThreshold = InFile ? 0 : std::numeric_limits<std::int64_t>::max();
  ASSERT_TRUE(Bitmap.AllocatePixels(W, H, Format));
  ASSERT_EQ(Bitmap.Location(), InFile ? ieTempFile : ieInMemory);
}

TEST(IEBitmapConvert, EveryPairFollowsItsRuleInMemoryAndInFiles) {
  TEnoughDiskSpace Disk;
  for (bool InFile : {false, true}) {
    for (TIEBitmapPixelFormat From : AllFormats) {
      // The seed depends on the source format alone, so all destinations start from the same
      // picture.
      const TImage Image = RandomImage(From, 13, 9, 100u + From);
      for (TIEBitmapPixelFormat To : AllFormats) {
        for (int DitherMethod : {0, 1}) {
          // The dither method matters only for ie1g, so the other destinations run once.
          if (DitherMethod == 1 && To != ie1g) continue;
          SCOPED_TRACE(testing::Message() << "from " << int(From) << " to " << int(To) << " dither " << DitherMethod
                                          << (InFile ? " in files" : " in memory"));
          // Both bitmaps are made anew for each pair, because a conversion may leave the source in
          // another format.
          TIEBitmap Source, Dest;
          Allocate(Source, InFile, 13, 9, From);
          Store(Image, Source);
          Allocate(Dest, InFile, 13, 9, To);
          Dest.DitherMethod = static_cast<std::uint8_t>(DitherMethod);
          Dest.CopyConverted(Source);
          EXPECT_EQ(Source.GetPixelFormat(), GoesThrough24(From, To, DitherMethod) ? ie24RGB : From);
          EXPECT_EQ(Dest.GetPixelFormat(), To);
          // The comparison starts from Image, not from Source, whose pixels may have been
          // converted by now.
          ExpectConverted(Image, ReadImage(Dest), DitherMethod);
        }
      }
    }
  }
}

// Photo-wide conversions to and from CMYK run in bands of rows on several
// threads, with a last band of fewer rows, in memory; a temporary file maps
// one row at a time. Every pixel still follows the rule.
TEST(IEBitmapConvert, CMYKPairsOfManyRowsFollowTheirRuleOnThreads) {
  TEnoughDiskSpace Disk;
  constexpr std::int32_t Width = 700, Height = 203;
  // None of these pairs goes through ie24RGB as an extra step, so the source is converted
  // directly.
  const std::pair<TIEBitmapPixelFormat, TIEBitmapPixelFormat> Pairs[] = {
      {ie24RGB, ieCMYK}, {ieCMYK, ie24RGB}, {ieCMYK, ieRGB32}};
  for (const bool InFile : {false, true}) {
    for (const auto& [From, To] : Pairs) {
      SCOPED_TRACE(testing::Message() << "from " << int(From) << " to " << int(To)
                                      << (InFile ? " in files" : " in memory"));
      const TImage Image = RandomImage(From, Width, Height, 7u + From);
      TIEBitmap Source, Dest;
      Allocate(Source, InFile, Width, Height, From);
      Store(Image, Source);
      Allocate(Dest, InFile, Width, Height, To);
      Dest.CopyConverted(Source);
      ExpectConverted(Image, ReadImage(Dest), 0);
    }
  }
}

TEST(IEBitmapConvert, ConvertPixelsToChangesTheFormatInPlaceInEveryStorage) {
  TEnoughDiskSpace Disk;
  for (bool InFile : {false, true}) {
    for (TIEBitmapPixelFormat From : AllFormats) {
      for (TIEBitmapPixelFormat To : {ie24RGB, ie8g, ieRGB48, ie1g}) {
        SCOPED_TRACE(testing::Message() << int(From) << " to " << int(To) << (InFile ? " in a file" : " in memory"));
        const TImage Image = RandomImage(From, 11, 10, 7u * From + To);
        TIEBitmap Bitmap;
        Allocate(Bitmap, InFile, 11, 10, From);
        Bitmap.DitherMethod = 0;
        Store(Image, Bitmap);
        // One marked alpha pixel shows whether the channel survives the exchange of the pixel
        // storage.
        Bitmap.GetAlphaBitmap()->SetPixel8(3, 4, 77);
        Bitmap.ChangePixelFormat(To);
        EXPECT_EQ(Bitmap.GetPixelFormat(), To);
        EXPECT_EQ(Bitmap.Location(), InFile ? ieTempFile : ieInMemory);
        // The bitmap's own settings must survive the change as well.
        EXPECT_EQ(Bitmap.DitherMethod, 0);
        ExpectConverted(Image, ReadImage(Bitmap), 0);
        ASSERT_TRUE(Bitmap.HasAlpha());
        EXPECT_EQ(Bitmap.GetAlphaBitmap()->GetPixel8(3, 4), 77);
      }
    }
  }
}

TEST(IEBitmapConvert, DitherOfGrey128SetsThePixelsWhoseMatrixValueIsBelow32) {
  TIEBitmap Grey(16, 16, ie8g);
  Grey.FillAll(128);
  TIEBitmap Bits(16, 16, ie1g);
  Bits.DitherMethod = 0;
  Bits.CopyConverted(Grey);
  int Set = 0;
  for (int Y = 0; Y < 16; ++Y) {
    for (int X = 0; X < 16; ++X) {
      const bool Bit = (Bits.GetRow(Y)[X / 8] >> (7 - X % 8)) & 1;
      // Level 128 becomes 128 / 4 = 32 on the scale of the matrix.
      EXPECT_EQ(Bit, DitherMatrix[X % 8][Y % 8] < 32) << X << "," << Y;
      Set += Bit;
    }
  }
  // The image holds four copies of the 8 by 8 matrix with 32 set pixels in each.
  EXPECT_EQ(Set, 128);
}

TEST(IEBitmapConvert, FloatDitherEqualsTheDitherOfItsTruncatedLevel) {
  const TImage Floats = RandomImage(ie32f, 24, 16, 5);
  TIEBitmap FloatBitmap(24, 16, ie32f), ByteBitmap(24, 16, ie8g);
  Store(Floats, FloatBitmap);
  for (int Y = 0; Y < 16; ++Y) {
    // The byte image gets the truncated levels, so 0.5 is stored as 127 and both sources compare
    // 31 with the matrix.
    for (int X = 0; X < 24; ++X) ByteBitmap.SetPixel8(X, Y, static_cast<std::uint8_t>(Trunc255(Floats.At(X, Y))));
  }
  TIEBitmap FromFloat(24, 16, ie1g), FromByte(24, 16, ie1g);
  FromFloat.DitherMethod = FromByte.DitherMethod = 0;
  FromFloat.CopyConverted(FloatBitmap);
  FromByte.CopyConverted(ByteBitmap);
  EXPECT_EQ(ReadImage(FromFloat).Pixels, ReadImage(FromByte).Pixels);
}

TEST(IEBitmapConvert, FloatLevelsOutsideTheRangeAreLimitedToIt) {
  TIEBitmap Floats(4, 1, ie32f);
  const float Values[] = {1.5f, -0.25f, std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity()};
  for (int X = 0; X < 4; ++X) Floats.SetPixelFloat(X, 0, Values[X]);
  TIEBitmap Grey(4, 1, ie8g), Words(4, 1, ieGray16);
  Grey.CopyConverted(Floats);
  Words.CopyConverted(Floats);
  // Values above 1 and infinity end at full white, negative values and NaN at 0. Times 257 the
  // same levels hold for 16 bits.
  const int Levels[] = {255, 0, 0, 255};
  for (int X = 0; X < 4; ++X) {
    EXPECT_EQ(Grey.GetPixel8(X, 0), Levels[X]) << X;
    EXPECT_EQ(Words.GetPixel16(X, 0), Levels[X] * 257) << X;
  }
}

TEST(IEBitmapConvert, RGB48RedBecomesBlueGreenRedBytes) {
  TIEBitmap Deep(1, 1, ieRGB48), Bytes24(1, 1, ie24RGB);
  // The 48-bit colour lists red first, while the bytes read below have red last.
  Deep.SetPixelBGR48(0, 0, TIEColorRGB48{65535, 0, 0});
  Bytes24.CopyConverted(Deep);
  const std::uint8_t* P = Bytes24.GetRow(0);
  EXPECT_EQ(P[0], 0);
  EXPECT_EQ(P[1], 0);
  EXPECT_EQ(P[2], 255);
  // White in 48 bits stays within the float format's range.
  TIEBitmap White(1, 1, ieRGB48), Float(1, 1, ie32f);
  White.SetPixelBGR48(0, 0, TIEColorRGB48{65535, 65535, 65535});
  Float.CopyConverted(White);
  EXPECT_EQ(Float.GetPixelFloat(0, 0), 1.0f);
}

TEST(IEBitmapConvert, TenColoursGiveExactlyThosePaletteEntries) {
  std::vector<TIEColorBGR> Colours;
  for (int I = 0; I < 10; ++I)
    Colours.push_back(MakeColorBGR(static_cast<std::uint8_t>(20 * I), static_cast<std::uint8_t>(7 * I + 1),
                                   static_cast<std::uint8_t>(250 - 13 * I)));
  TIEBitmap Source(20, 15, ie24RGB);
  for (int Y = 0; Y < 15; ++Y) {
    // The pattern shifts by three columns per row, and the first row already contains all ten
    // colours.
    for (int X = 0; X < 20; ++X) Source.SetPixelBGR(X, Y, Colours[static_cast<std::size_t>((X + 3 * Y) % 10)]);
  }
  TIEBitmap Indexed(20, 15, ie8p);
  Indexed.CopyConverted(Source);
  std::set<std::uint32_t> Palette, Wanted;
  // The palette's order is not fixed, so the first ten entries are compared as a set.
  for (int I = 0; I < 10; ++I) Palette.insert(ColorBGRToTColor(Indexed.GetPaletteColor(I)));
  for (const TIEColorBGR& C : Colours) Wanted.insert(ColorBGRToTColor(C));
  EXPECT_EQ(Palette, Wanted);
  for (int Y = 0; Y < 15; ++Y) {
    for (int X = 0; X < 20; ++X) {
      EXPECT_EQ(Indexed.GetPaletteColor(Indexed.GetPixel8(X, Y)), Colours[static_cast<std::size_t>((X + 3 * Y) % 10)]);
    }
  }
  // UsedColors bounds the indexes the quantizer may hand out.
  TIEBitmap Four(20, 15, ie8p);
  Four.UsedColors = 4;
  Four.CopyConverted(Source);
  for (int Y = 0; Y < 15; ++Y) {
    // Ten colours cannot fit into four entries, so only the bound of the index is checked here,
    // not the colour.
    for (int X = 0; X < 20; ++X) EXPECT_LT(Four.GetPixel8(X, Y), 4);
  }
  // Values the palette has no room for are kept within it.
  TIEBitmap Many(20, 15, ie8p);
  Many.UsedColors = 100000;
  Many.CopyConverted(Source);
  // The pixel at (5, 5) was painted with colour (5 + 15) % 10 = 0.
  EXPECT_EQ(Many.GetPaletteColor(Many.GetPixel8(5, 5)), Colours[(5 + 15) % 10]);
}

// More colours than the palette holds: the quantizer builds it, and every
// index stays below UsedColors while the image spreads over most of them.
TEST(IEBitmapConvert, ManyColoursAreQuantizedIntoUsedColors) {
  // Column and row each determine a channel, so all 64 * 48 = 3072 pixels differ in colour, and no
  // channel leaves the range of a byte.
  TIEBitmap Source(64, 48, ie24RGB);
  for (int Y = 0; Y < 48; ++Y) {
    for (int X = 0; X < 64; ++X)
      Source.SetPixelBGR(X, Y,
                         MakeColorBGR(static_cast<std::uint8_t>(4 * X), static_cast<std::uint8_t>(5 * Y),
                                      static_cast<std::uint8_t>(255 - 2 * (X + Y))));
  }
  // Below 128 colours the box split runs, from 128 on the neural net.
  for (int UsedColors : {16, 256}) {
    SCOPED_TRACE(UsedColors);
    TIEBitmap Indexed(64, 48, ie8p);
    Indexed.UsedColors = UsedColors;
    Indexed.CopyConverted(Source);
    std::set<int> Indexes;
    for (int Y = 0; Y < 48; ++Y) {
      for (int X = 0; X < 64; ++X) Indexes.insert(Indexed.GetPixel8(X, Y));
    }
    // The set is ordered, so its last element is the largest index.
    EXPECT_LT(*Indexes.rbegin(), UsedColors);
    // Guards against a palette that collapses: 16 entries need at least 9 in use, and 256 at least
    // 129.
    EXPECT_GT(static_cast<int>(Indexes.size()), UsedColors / 2);
  }
}

TEST(IEBitmapConvert, MismatchedSizesAndFrameworkDestinationsChangeNothing) {
  TIEBitmap Source(4, 4, ie8g);
  Source.FillAll(200);
  Source.GetAlphaBitmap()->FillAll(9);
  TIEBitmap Wider(5, 4, ie24RGB);
  Wider.FillAll(0x010203);
  Wider.CopyConverted(Source);
  // The fill value has red in its lowest byte, so 0x010203 reads back as red 3, green 2, blue 1.
  EXPECT_EQ(Wider.GetPixelBGR(0, 0), MakeColorBGR(3, 2, 1));
  // The alpha channel must not move either when the sizes differ; the source keeps it.
  EXPECT_FALSE(Wider.HasAlpha());
  EXPECT_TRUE(Source.HasAlpha());

  TIEBitmap Framework;
  // Only the location field is set, which is enough for the conversion to refuse this destination.
  TIEBitmapTestAccess::SetLocationField(Framework, ieTBitmap);
  Framework.CopyConverted(Source);
  EXPECT_FALSE(Framework.HasAlpha());
  EXPECT_TRUE(Source.HasAlpha());
  EXPECT_EQ(Source.GetPixel8(2, 2), 200);
}

TEST(IEBitmapConvert, TheAlphaChannelMovesToTheDestination) {
  TIEBitmap Source(3, 2, ie24RGB), Dest(3, 2, ie8g);
  Source.FillAll(0);
  Source.GetAlphaBitmap()->SetPixel8(1, 1, 40);
  // The destination's own channel must give way to the incoming one, so it is filled with a value
  // that would be noticed.
  Dest.GetAlphaBitmap()->FillAll(1);
  Dest.CopyConverted(Source);
  EXPECT_FALSE(Source.HasAlpha());
  ASSERT_TRUE(Dest.HasAlpha());
  EXPECT_EQ(Dest.GetAlphaAt(1, 1), 40);
  // Alpha pixels nobody has written read as 255, fully opaque.
  EXPECT_EQ(Dest.GetAlphaAt(0, 0), 255);
  // Also when the pair has no rule: a source without format has no alpha to give.
  Dest.GetAlphaBitmap();
  TIEBitmap Unformatted;
  // The size matches the destination's, since a mismatch would end the call before the alpha
  // channel is touched.
  Unformatted.SetWidth(3);
  Unformatted.SetHeight(2);
  Dest.CopyConverted(Unformatted);
  EXPECT_FALSE(Dest.HasAlpha());
}

TEST(IEBitmapConvert, ChangingToTheSameFormatKeepsThePixels) {
  for (TIEBitmapPixelFormat Format : AllFormats) {
    const TImage Image = RandomImage(Format, 9, 5, 40u + Format);
    TIEBitmap Bitmap(9, 5, Format);
    Store(Image, Bitmap);
    Bitmap.ChangePixelFormat(Format);
    // Asking for the present format must leave the pixels as they were.
    EXPECT_EQ(ReadImage(Bitmap).Pixels, Image.Pixels) << int(Format);
    // Also the unconditional change, which reallocates.
    Bitmap.ConvertPixelsTo(Format);
    const TImage After = ReadImage(Bitmap);
    EXPECT_EQ(After.Pixels, Image.Pixels) << int(Format);
    // Other formats never had the random palette stored, so there is nothing to compare.
    if (Format == ie8p) EXPECT_EQ(After.Palette, Image.Palette);
  }
}

TEST(IEBitmapConvert, AnUnknownFormatLeavesTheImageAlone) {
  TIEBitmap Bitmap(3, 3, ie8g);
  Bitmap.FillAll(17);
  // The number of formats serves as a value that names none of them.
  Bitmap.ConvertPixelsTo(static_cast<TIEBitmapPixelFormat>(IEPixelFormatCount));
  EXPECT_EQ(Bitmap.GetPixelFormat(), ie8g);
  EXPECT_EQ(Bitmap.GetPixel8(2, 2), 17);
}

TEST(IEBitmapConvert, DitherMethodsBeyondThresholdLeaveTheBitsAsAllocated) {
  TIEBitmap Grey(8, 2, ie8g);
  Grey.FillAll(255);
  TIEBitmap Bits(8, 2, ie1g);
  Bits.FillAll(0);
  Bits.DitherMethod = 2;
  // A white source would set bits under either known method, so a zero byte shows that neither
  // ran.
  Bits.CopyConverted(Grey);
  EXPECT_EQ(Bits.GetRow(0)[0], 0);
}

TEST(IEBitmapConvert, MasksBecomeBitmapsAndBack) {
  TIEMask Mask;
  ASSERT_TRUE(Mask.AllocatePlane(11, 3, 1));
  Mask.WriteValue(0, 0, 1);
  Mask.WriteValue(10, 2, 1);
  TIEBitmap Bitmap;
  Bitmap.CopyPlaneFromMask(&Mask);
  EXPECT_EQ(Bitmap.GetPixelFormat(), ie1g);
  EXPECT_EQ(Bitmap.GetWidth(), 11);
  // The highest bit is pixel 0. Pixel 10 is the third bit of byte 1, hence 0x20 in row 2.
  EXPECT_EQ(Bitmap.GetRow(0)[0], 0x80);
  EXPECT_EQ(Bitmap.GetRow(2)[1], 0x20);
  EXPECT_FALSE(Bitmap.Solid);

  // The depth of the mask decides the format: 1 bit gives ie1g, 8 bits give ie8g. The bitmap
  // changes its size along with it.
  ASSERT_TRUE(Mask.AllocatePlane(5, 2, 8));
  Mask.FillPlane(255);
  Bitmap.CopyPlaneFromMask(&Mask);
  EXPECT_EQ(Bitmap.GetPixelFormat(), ie8g);
  EXPECT_EQ(Bitmap.GetPixel8(4, 1), 255);
  EXPECT_TRUE(Bitmap.Solid);

  // Without a mask every pixel becomes fully selected.
  Bitmap.SetPixel8(1, 1, 3);
  // A null mask is a valid argument, and the changed pixel shows that the plane is really written
  // again.
  Bitmap.CopyPlaneFromMask(nullptr);
  EXPECT_EQ(Bitmap.GetPixel8(1, 1), 255);

  // Export: 1 and 8 bits as they are, colours as their grey level.
  TIEMask Out;
  TIEBitmap Bits(10, 2, ie1g);
  Bits.FillAll(0);
  // Mask 0x40 in byte 1 is pixel 9, so its neighbour 8 must read 0.
  Bits.GetRow(1)[1] = 0x40;
  Bits.CopyPlaneToMask(Out);
  EXPECT_EQ(Out.BitsPerPixel(), 1);
  EXPECT_EQ(Out.ReadValue(9, 1), 1);
  EXPECT_EQ(Out.ReadValue(8, 1), 0);
  TIEBitmap Grey(3, 2, ie8g);
  Grey.FillAll(255);
  Grey.SetPixel8(0, 1, 90);
  // The flag is passed on as it stands and not derived from the pixels, one of which is 90.
  Grey.Solid = true;
  Grey.CopyPlaneToMask(Out);
  EXPECT_EQ(Out.BitsPerPixel(), 8);
  EXPECT_EQ(Out.ReadValue(0, 1), 90);
  EXPECT_TRUE(Out.Solid());
  TIEBitmap Colour(2, 1, ie24RGB);
  Colour.SetPixelBGR(0, 0, MakeColorBGR(200, 100, 50));
  Colour.SetPixelBGR(1, 0, MakeColorBGR(255, 255, 255));
  Colour.CopyPlaneToMask(Out);
  // The grey is (4200 + 7100 + 400) / 100 = 117.
  EXPECT_EQ(Out.ReadValue(0, 0), (200 * 21 + 100 * 71 + 50 * 8) / 100);
  EXPECT_EQ(Out.ReadValue(1, 0), 255);
  // Other formats leave the mask as it was.
  TIEBitmap Words(2, 1, ieGray16);
  Words.CopyPlaneToMask(Out);
  EXPECT_EQ(Out.Width(), 2);
  EXPECT_EQ(Out.ReadValue(1, 0), 255);
}

TEST(IEBitmapConvert, MaskRowsReachBitmapsInTemporaryFiles) {
  TEnoughDiskSpace Disk;
  TIEMask Mask;
  ASSERT_TRUE(Mask.AllocatePlane(6, 4, 8));
  for (int Y = 0; Y < 4; ++Y) {
    // Row and column can be read off the value, as in 35 for column 5 of row 3, so swapped or
    // shifted rows would show.
    for (int X = 0; X < 6; ++X) Mask.WriteValue(X, Y, static_cast<std::uint8_t>(10 * Y + X));
  }
  TIEBitmap Bitmap;
  Bitmap.FileThreshold = 0;
  Bitmap.CopyPlaneFromMask(&Mask);
  ASSERT_EQ(Bitmap.Location(), ieTempFile);
  EXPECT_EQ(Bitmap.GetPixel8(5, 3), 35);
  TIEMask Back;
  // The way back reads the rows from the temporary file again.
  Bitmap.CopyPlaneToMask(Back);
  EXPECT_EQ(Back.ReadValue(5, 3), 35);
  EXPECT_EQ(Back.ReadValue(0, 0), 0);
}

}  // namespace
