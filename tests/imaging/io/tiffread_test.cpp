// Reading TIFF pages: the chain of IFDs, the page's tags into the
// parameters, the choice of pixel format and alpha, and the refusal of pages
// that cannot be read, over files built in memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "codecprogress.h"
#include "exceptions.h"
#include "iebitmap.h"
#include "iemask.h"
#include "iestreams.h"
#include "imagingio.h"
#include "ioparams.h"
#include "requiredtestdata.h"
#include "stream.h"
#include "testdata.h"
#include "tiffbuilder.h"
#include "tiffilt.h"

namespace {

using namespace std::string_literals;
using TBytes = std::vector<std::uint8_t>;

// Outcome of one read. Mask stays null unless the reader made one for the page's alpha, and the
// caller owns it.
struct TTiffRead {
  bool Aborted = false;
  std::int32_t IfdCount = 0;
  std::unique_ptr<TIEMask> Mask;
};

// Runs ReadTiffStream over bytes held in memory. The reader reports failure through the flag that
// Progress.Aborting points to, not through a return value, so the flag has to outlive the call and
// is copied into the result afterwards. Bitmap may be null when Options asks for parameters only.
TTiffRead ReadTiff(const TBytes& Bytes, TIOParamsVals& Params, TIEBitmap* Bitmap, TTiffReadOptions Options = {}) {
  TIEMemStream Stream(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
  TTiffRead Result;
  TIEAbortFlag Aborted = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborted;
  ReadTiffStream(Bitmap, Stream, Result.IfdCount, &Params, Progress, Result.Mask, Options);
  Result.Aborted = Aborted;
  return Result;
}

// Reads the tags without decoding pixels, which is why no bitmap is passed.
TTiffRead ReadTiffParams(const TBytes& Bytes, TIOParamsVals& Params) {
  return ReadTiff(Bytes, Params, nullptr, {.ParamsOnly = true});
}

// Opens its own stream at position 0, so a count never depends on an earlier read of the same
// bytes.
std::int32_t CountPages(const TBytes& Bytes) {
  TIEMemStream Stream(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
  return GetTiffImageCount(Stream);
}

// The size tags of a page and, unless told otherwise, its layout.
void AddPage(TTiffBuilder& Tiff, int Ifd, std::uint32_t Width, std::uint32_t Height, std::uint16_t Samples = 1,
             std::uint16_t Bits = 8, std::uint16_t Photometric = 1) {
  // Width and height are written as LONG, so tests can pass values such as 0xFFFFFFFF that a SHORT
  // could not hold.
  Tiff.Long(Ifd, 256, Width);
  Tiff.Long(Ifd, 257, Height);
  // The parentheses matter: they make Samples copies of Bits, so 3 samples of 8 bits give {8, 8,
  // 8}. Braces would make a list of the two numbers instead.
  Tiff.Numbers(Ifd, 258, 3, std::vector<std::uint32_t>(Samples, Bits));
  Tiff.Short(Ifd, 262, Photometric);
  Tiff.Short(Ifd, 277, Samples);
}

// A chain of Count pages whose widths are 10, 11, 12, ...
TBytes ChainOfPages(int Count) {
  TTiffBuilder Tiff;
  for (int Page = 0; Page < Count; ++Page) {
    // A new builder already has IFD 0, so only the later pages ask for another one.
    const int Ifd = Page == 0 ? 0 : Tiff.NewIfd();
    AddPage(Tiff, Ifd, 10 + static_cast<std::uint32_t>(Page), 4);
    // Links the previous page to this one. This relies on NewIfd handing out consecutive numbers:
    // for Page 2 it links IFD 1 to IFD 2.
    if (Page > 0) Tiff.Chain(Ifd - 1, Ifd);
  }
  return Tiff.Build();
}

// An RGB page of 3 x 2 pixels with the tags the parameters take.
TBytes DescribedRgbPage(bool LittleEndian) {
  TTiffBuilder Tiff(LittleEndian);
  AddPage(Tiff, 0, 3, 2, 3, 8, 2);
  Tiff.Short(0, 259, 1);
  Tiff.Short(0, 274, 6);
  // Two rows per strip on a page of two rows, so the single strip below holds the whole image.
  Tiff.Short(0, 278, 2);
  Tiff.Short(0, 284, 1);
  Tiff.Short(0, 296, 2);
  Tiff.Rational(0, 282, 72, 1);
  Tiff.Rational(0, 283, 144, 1);
  // 3/2 is chosen to have a fraction: the parameters are expected to hold 1, the whole part of
  // 1.5.
  Tiff.Rational(0, 286, 3, 2);
  Tiff.Ascii(0, 269, "the document");
  Tiff.Ascii(0, 285, "page one");
  // The page number tag holds a pair: page 1 of 5. It is separate from the length of the IFD
  // chain, which is 1 here.
  Tiff.Numbers(0, 297, 3, {1, 5});
  // 18 bytes, 3 x 2 pixels of 3 samples. The first pixel is red 0x10, green 0x20, blue 0x30 and
  // the last is 1, 2, 3.
  Tiff.Strip(0, "\x10\x20\x30\x40\x50\x60\x70\x80\x90\xA0\xB0\xC0\xD0\xE0\xF0\x01\x02\x03"s);
  return Tiff.Build();
}

// Builds the same page in both byte orders and holds both results to one list of values, so a tag
// that is swapped wrongly in either order shows up.
TEST(TiffRead, BothByteOrdersGiveTheSameParametersAndPixels) {
  TIOParamsVals Little(nullptr);
  TIOParamsVals Big(nullptr);
  TIEBitmap LittleBitmap;
  TIEBitmap BigBitmap;
  EXPECT_FALSE(ReadTiff(DescribedRgbPage(true), Little, &LittleBitmap).Aborted);
  EXPECT_FALSE(ReadTiff(DescribedRgbPage(false), Big, &BigBitmap).Aborted);

  for (const TIOParamsVals* Params : {&Little, &Big}) {
    EXPECT_EQ(Params->Width, 3);
    EXPECT_EQ(Params->Height, 2);
    EXPECT_EQ(Params->OriginalWidth, 3);
    EXPECT_EQ(Params->BitsPerSample, 8);
    EXPECT_EQ(Params->SamplesPerPixel, 3);
    // The parameters use their own numbering: tag value 1, no compression, becomes 0.
    EXPECT_EQ(Params->TiffCompression, 0);
    EXPECT_EQ(Params->TiffPhotometInterpret, 2);
    EXPECT_EQ(Params->TiffOrientation(), 6);
    EXPECT_EQ(Params->ExifOrientation(), 6);
    EXPECT_EQ(Params->DpiX(), 72);
    EXPECT_EQ(Params->DpiY(), 144);
    EXPECT_EQ(Params->TiffXPos, 1);
    EXPECT_EQ(Params->TiffDocumentName, "the document");
    EXPECT_EQ(Params->TiffPageName, "page one");
    EXPECT_EQ(Params->TiffPageNumber, 1);
    EXPECT_EQ(Params->TiffPageCount, 5);
    // Counts the IFDs in the chain, not the 5 that the page number tag claims.
    EXPECT_EQ(Params->ImageCount(), 1);
  }
  // The byte order is the one parameter in which the two reads have to differ.
  EXPECT_TRUE(Little.TiffLittleEndian);
  EXPECT_FALSE(Big.TiffLittleEndian);

  ASSERT_EQ(LittleBitmap.GetPixelFormat(), ie24RGB);
  ASSERT_EQ(BigBitmap.GetPixelFormat(), ie24RGB);
  for (std::int32_t Y = 0; Y < 2; ++Y) {
    for (std::int32_t X = 0; X < 3; ++X) {
      EXPECT_EQ(LittleBitmap.GetPixelBGR(X, Y), BigBitmap.GetPixelBGR(X, Y));
    }
  }
  // TIEColorBGR lists blue first, so the file's bytes 10 20 30 appear reversed. The last pixel is
  // still at (2, 1) although the orientation tag is 6: without auto orientation the page is not
  // turned.
  EXPECT_EQ(LittleBitmap.GetPixelBGR(0, 0), (TIEColorBGR{0x30, 0x20, 0x10}));
  EXPECT_EQ(LittleBitmap.GetPixelBGR(2, 1), (TIEColorBGR{0x03, 0x02, 0x01}));
}

TEST(TiffRead, PagesOfTheChain) {
  const TBytes ThreePages = ChainOfPages(3);
  EXPECT_EQ(CountPages(ThreePages), 3);

  TIOParamsVals Params(nullptr);
  // The index counts from 0, so 2 selects the third page, whose width is 10 + 2 = 12.
  Params.SetImageIndex(2);
  TTiffRead Read = ReadTiffParams(ThreePages, Params);
  EXPECT_FALSE(Read.Aborted);
  EXPECT_EQ(Read.IfdCount, 3);
  EXPECT_EQ(Params.Width, 12);
  EXPECT_EQ(Params.ImageCount(), 3);

  // An index past the end aborts the read, but the chain has been walked by then and its length is
  // still reported.
  Params.SetImageIndex(5);
  Read = ReadTiffParams(ThreePages, Params);
  EXPECT_TRUE(Read.Aborted);
  EXPECT_EQ(Read.IfdCount, 3);
}

TEST(TiffRead, ChainThatLoopsBackEndsThere) {
  TTiffBuilder ToItself;
  AddPage(ToItself, 0, 10, 4);
  // The shortest loop: the IFD names itself as its successor and has to be counted once.
  ToItself.Chain(0, 0);
  EXPECT_EQ(CountPages(ToItself.Build()), 1);

  TTiffBuilder ToTheFirst;
  AddPage(ToTheFirst, 0, 10, 4);
  AddPage(ToTheFirst, ToTheFirst.NewIfd(), 11, 4);
  AddPage(ToTheFirst, ToTheFirst.NewIfd(), 12, 4);
  ToTheFirst.Chain(0, 1);
  ToTheFirst.Chain(1, 2);
  // The last IFD points back to IFD 1, not to IFD 0, so a reader that compared offsets with the
  // first IFD alone would go round forever. The count is 3: IFDs 0, 1 and 2.
  ToTheFirst.Chain(2, 1);
  EXPECT_EQ(CountPages(ToTheFirst.Build()), 3);

  TIOParamsVals Params(nullptr);
  // Index 3 is where the loop would start to repeat. It has to be refused rather than answered
  // with IFD 1 again.
  Params.SetImageIndex(3);
  EXPECT_TRUE(ReadTiffParams(ToTheFirst.Build(), Params).Aborted);
}

TEST(TiffRead, BadHeadersAbort) {
  TTiffBuilder Good;
  AddPage(Good, 0, 10, 4);
  TBytes WrongOrder = Good.Build();
  // The first two bytes give the byte order, and only II and MM are valid.
  WrongOrder[0] = WrongOrder[1] = 'X';
  TBytes NoFirstIfd = Good.Build();
  // Bytes 4 to 7 hold the offset of the first IFD, and 0 means that there is none.
  NoFirstIfd[4] = NoFirstIfd[5] = NoFirstIfd[6] = NoFirstIfd[7] = 0;
  TBytes FirstIfdPastTheEnd = Good.Build();
  // Changing one middle byte of the offset 8 is enough in either byte order: it becomes 0x7F0008
  // or 0x7F08, both far beyond this small file.
  FirstIfdPastTheEnd[6] = 0x7F;
  // Ends after the first byte of the IFD offset, so the header itself is incomplete.
  const TBytes Short = {'I', 'I', 42, 0, 8};

  for (const TBytes& Bytes : {WrongOrder, NoFirstIfd, FirstIfdPastTheEnd, Short}) {
    TIOParamsVals Params(nullptr);
    const TTiffRead Read = ReadTiffParams(Bytes, Params);
    EXPECT_TRUE(Read.Aborted);
    EXPECT_EQ(Read.IfdCount, 0);
    EXPECT_EQ(CountPages(Bytes), 0);
  }
}

TEST(TiffRead, BitsPerSampleMustAgree) {
  // Bits is the content of tag 258, and an empty list means that the tag is left out.
  // BitsPerSample is compared only for pages that are read, so the 0 of the aborted case is not an
  // expectation.
  struct TCase {
    std::vector<std::uint32_t> Bits;
    bool Aborted;
    std::int32_t BitsPerSample;
  };
  // Samples of unequal depth are refused, and a missing tag gives the TIFF default of 1 bit.
  const TCase Cases[] = {{{8, 8, 8}, false, 8}, {{8, 8, 16}, true, 0}, {{16}, false, 16}, {{}, false, 1}};
  for (const TCase& Case : Cases) {
    TTiffBuilder Tiff;
    Tiff.Long(0, 256, 4);
    Tiff.Long(0, 257, 4);
    if (!Case.Bits.empty()) Tiff.Numbers(0, 258, 3, Case.Bits);
    TIOParamsVals Params(nullptr);
    EXPECT_EQ(ReadTiffParams(Tiff.Build(), Params).Aborted, Case.Aborted) << Case.Bits.size();
    if (!Case.Aborted) EXPECT_EQ(Params.BitsPerSample, Case.BitsPerSample);
  }
}

TEST(TiffRead, CompressionAndPhotometricCodes) {
  // The first three fields are tag values as the file stores them, the last two the codes expected
  // in the parameters. Compression 3 splits by bit 0 of the T4 options into 2 and 3. The unlisted
  // values 99 and 9 become 11 and 2. The last row shows that the white-is-zero rule stops at
  // compression 4: with 32773, photometric 2 stays 2.
  struct TCase {
    std::uint16_t Compression;
    std::uint16_t T4Options;
    std::uint16_t Photometric;
    std::uint8_t TiffCompression;
    std::uint8_t TiffPhotometInterpret;
  };
  // The 1-bit RGB fax pages (compressions 1 to 4) read as white-is-zero.
  const TCase Cases[] = {{1, 0, 2, 0, 0},     {2, 0, 2, 1, 0},     {3, 0, 1, 2, 1},   {3, 1, 1, 3, 1},
                         {4, 0, 2, 4, 0},     {6, 0, 6, 6, 6},     {7, 0, 8, 7, 7},   {8, 0, 5, 10, 5},
                         {32773, 0, 4, 8, 4}, {32946, 0, 3, 9, 3}, {99, 0, 9, 11, 2}, {32773, 0, 2, 8, 2}};
  for (const TCase& Case : Cases) {
    TTiffBuilder Tiff;
    AddPage(Tiff, 0, 8, 8, 1, 1, Case.Photometric);
    Tiff.Short(0, 259, Case.Compression);
    Tiff.Long(0, 292, Case.T4Options);
    TIOParamsVals Params(nullptr);
    EXPECT_FALSE(ReadTiffParams(Tiff.Build(), Params).Aborted);
    EXPECT_EQ(Params.TiffCompression, Case.TiffCompression) << Case.Compression;
    EXPECT_EQ(Params.TiffPhotometInterpret, Case.TiffPhotometInterpret) << Case.Compression;
  }
}

TEST(TiffRead, ResolutionBecomesDotsPerInch) {
  TTiffBuilder Centimetres;
  AddPage(Centimetres, 0, 4, 4);
  // Unit 3 is the centimetre, so resolutions have to be multiplied by 2.54.
  Centimetres.Short(0, 296, 3);
  // 11811 / 100 = 118.11 dots per centimetre, times 2.54 = 299.9994 dots per inch. DpiX rounds
  // this to 300, while the EXIF resolution below keeps the fraction.
  Centimetres.Rational(0, 282, 11811, 100);
  // 28.35 x 2.54 = 72.009, which rounds to 72.
  Centimetres.Rational(0, 283, 2835, 100);
  Centimetres.Rational(0, 286, 10, 1);
  TIOParamsVals Params(nullptr);
  EXPECT_FALSE(ReadTiffParams(Centimetres.Build(), Params).Aborted);
  EXPECT_EQ(Params.DpiX(), 300);
  EXPECT_NEAR(Params.ExifXResolution().value_or(0), 299.9994, 1e-9);
  EXPECT_EQ(Params.DpiY(), 72);
  EXPECT_EQ(Params.TiffXPos, 25);

  // Without a resolution the library's default one.
  TTiffBuilder NoResolution;
  AddPage(NoResolution, 0, 4, 4);
  // Params still holds 300 and 72 from the read above, so this also shows that a page without the
  // tags replaces old values.
  EXPECT_FALSE(ReadTiffParams(NoResolution.Build(), Params).Aborted);
  EXPECT_EQ(Params.DpiX(), IEDefaultDpiX);
  EXPECT_EQ(Params.DpiY(), IEDefaultDpiY);
}

TEST(TiffRead, SubIfdIndexReadsTheSubImage) {
  TTiffBuilder Tiff;
  AddPage(Tiff, 0, 100, 50);
  const int Sub = Tiff.NewIfd();
  AddPage(Tiff, Sub, 25, 12);
  Tiff.SubIfd(0, Sub);
  const TBytes Bytes = Tiff.Build();

  TIOParamsVals Params(nullptr);
  // With TiffSubIndex at its initial value the main page is read, although it has a sub-IFD.
  EXPECT_FALSE(ReadTiffParams(Bytes, Params).Aborted);
  EXPECT_EQ(Params.Width, 100);
  // Sub-images count from 0, so this selects the first one.
  Params.TiffSubIndex = 0;
  EXPECT_FALSE(ReadTiffParams(Bytes, Params).Aborted);
  EXPECT_EQ(Params.Width, 25);
  EXPECT_EQ(Params.Height, 12);
  // The sub-IFD is not part of the chain.
  EXPECT_EQ(Params.ImageCount(), 1);

  // A sub-IFD offset past the end of the file.
  TTiffBuilder Broken;
  AddPage(Broken, 0, 100, 50);
  // Tag 330 holds the sub-IFD offset. Params still asks for sub-image 0, so the reader has to
  // follow this offset and abort instead of falling back to the main page.
  Broken.Long(0, 330, 0x7FFFFF00);
  EXPECT_TRUE(ReadTiffParams(Broken.Build(), Params).Aborted);
}

TEST(TiffRead, PagesWithAlphaGetAMask) {
  // A sample beyond those the photometric needs is alpha: the fourth of an RGB page, the second of
  // a grey one.
  struct TCase {
    std::uint16_t Samples;
    std::uint16_t Photometric;
    bool HasMask;
  };
  // Pages without strips: allocated, nothing decoded.
  const TCase Cases[] = {{4, 2, true}, {2, 1, true}, {3, 2, false}, {1, 1, false}};
  for (const TCase& Case : Cases) {
    for (const bool IgnoreAlpha : {false, true}) {
      TTiffBuilder Tiff;
      AddPage(Tiff, 0, 5, 3, Case.Samples, 8, Case.Photometric);
      TIOParamsVals Params(nullptr);
      TIEBitmap Bitmap;
      const TTiffRead Read = ReadTiff(Tiff.Build(), Params, &Bitmap, {.IgnoreAlpha = IgnoreAlpha});
      EXPECT_FALSE(Read.Aborted);
      EXPECT_EQ(Bitmap.GetWidth(), 5);
      // IgnoreAlpha has to suppress the mask even when the page has the extra sample.
      ASSERT_EQ(Read.Mask != nullptr, Case.HasMask && !IgnoreAlpha) << Case.Samples;
      if (Read.Mask != nullptr) {
        EXPECT_EQ(Read.Mask->Width(), 5);
        EXPECT_EQ(Read.Mask->Height(), 3);
        EXPECT_EQ(Read.Mask->BitsPerPixel(), 8);
        // With no strip to fill it, the mask has to be opaque right up to its last pixel, (4, 2).
        EXPECT_EQ(Read.Mask->ReadValue(4, 2), 255);
      }
    }
  }
}

// Turned upright, the page keeps each pixel's alpha with its colour.
TEST(TiffRead, AutoOrientationTurnsTheMaskWithThePage) {
  std::string Pixels;
  // Six RGBA pixels whose red is 0, 10, ... 50 and whose alpha is that red plus 4, so each alpha
  // value belongs to one colour. The largest value, 54, fits a signed char.
  for (char Index = 0; Index < 6; ++Index) {
    Pixels += {static_cast<char>(10 * Index), 0, 0, static_cast<char>(10 * Index + 4)};
  }
  // Upright, upside down and the two quarter turns.
  for (const std::uint16_t Orientation : {1, 3, 6, 8}) {
    TTiffBuilder Tiff;
    AddPage(Tiff, 0, 3, 2, 4, 8, 2);
    Tiff.Short(0, 274, Orientation);
    Tiff.Strip(0, Pixels);
    TIOParamsVals Params(nullptr);
    Params.SetAutoOrientation(true);
    TIEBitmap Bitmap;
    const TTiffRead Read = ReadTiff(Tiff.Build(), Params, &Bitmap);
    ASSERT_FALSE(Read.Aborted);
    ASSERT_NE(Read.Mask, nullptr);
    // Orientations from 5 up exchange rows and columns, so the 3 x 2 page becomes 2 x 3.
    const bool Turned = Orientation >= 5;
    EXPECT_EQ(Bitmap.GetWidth(), Turned ? 2 : 3);
    // Both sizes are asserted before the loop, because it uses one pair of coordinates to read
    // mask and bitmap.
    ASSERT_EQ(Read.Mask->Width(), Bitmap.GetWidth());
    ASSERT_EQ(Read.Mask->Height(), Bitmap.GetHeight());
    for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
      for (std::int32_t X = 0; X < Bitmap.GetWidth(); ++X) {
        // Red and alpha differ by 4 wherever a pixel lands, so one check serves all four
        // orientations. A mask left unturned would pair a red with another pixel's alpha.
        EXPECT_EQ(Read.Mask->ReadValue(X, Y), Bitmap.GetPixelBGR(X, Y).r + 4) << Orientation << ": " << X << ", " << Y;
      }
    }
  }
}

TEST(TiffRead, PixelFormatByLayout) {
  // Native is the format expected with NativePixelFormat set, Converted the one without it. Some
  // layouts give the same format either way: 1-bit grey stays ie1g, while 1-bit palette and 4-bit
  // grey pages become ie24RGB even when native is asked for.
  struct TCase {
    std::uint16_t Bits;
    std::uint16_t Samples;
    std::uint16_t Photometric;
    TIEBitmapPixelFormat Native;
    TIEBitmapPixelFormat Converted;
  };
  const TCase Cases[] = {{1, 1, 0, ie1g, ie1g},       {1, 1, 3, ie24RGB, ie24RGB},   {8, 1, 3, ie8p, ie24RGB},
                         {8, 1, 1, ie8g, ie24RGB},    {16, 1, 0, ieGray16, ie24RGB}, {8, 4, 5, ieCMYK, ie24RGB},
                         {8, 5, 5, ieCMYK, ie24RGB},  {16, 4, 5, ieCMYK, ie24RGB},   {16, 3, 2, ieRGB48, ie24RGB},
                         {8, 3, 2, ie24RGB, ie24RGB}, {4, 1, 1, ie24RGB, ie24RGB}};
  for (const TCase& Case : Cases) {
    for (const bool Native : {true, false}) {
      TTiffBuilder Tiff;
      // AddPage takes the samples before the bits, the reverse of the order in TCase.
      AddPage(Tiff, 0, 6, 2, Case.Samples, Case.Bits, Case.Photometric);
      TIOParamsVals Params(nullptr);
      Params.NativePixelFormat = Native;
      TIEBitmap Bitmap;
      // Alpha is ignored so that the 5-sample CMYK page is judged by its colour layout alone.
      EXPECT_FALSE(ReadTiff(Tiff.Build(), Params, &Bitmap, {.IgnoreAlpha = true}).Aborted);
      EXPECT_EQ(Bitmap.GetPixelFormat(), Native ? Case.Native : Case.Converted)
          << Case.Bits << " bits, " << Case.Samples << " samples, photometric " << Case.Photometric;
    }
  }
}

TEST(TiffRead, ColorMapBecomesThePalette) {
  // Two-entry maps: red 0, 255; green 16, 32; blue 1, 2.
  for (const std::uint32_t Scale : {1u, 257u}) {
    TTiffBuilder Tiff;
    AddPage(Tiff, 0, 4, 4, 1, 1, 3);
    // The tag stores all reds, then all greens, then all blues. Entry 0 is therefore values 0, 2
    // and 4: red 0, green 16, blue 1, or {1, 16, 0} in BGR order. Scale 257 spreads 8-bit values
    // over 16 bits (255 x 257 = 65535), and scale 1 stands for maps that hold plain 8-bit values.
    // Both have to give the same palette.
    Tiff.Numbers(0, 320, 3, {0, 255 * Scale, 16 * Scale, 32 * Scale, 1 * Scale, 2 * Scale});
    TIOParamsVals Params(nullptr);
    EXPECT_FALSE(ReadTiffParams(Tiff.Build(), Params).Aborted);
    EXPECT_EQ(Params.ColorMap, std::vector<TIEColorBGR>({{1, 16, 0}, {2, 32, 255}})) << Scale;
  }

  // An 8-bit map whose values lie past the end of the file reads them as 0.
  TTiffBuilder Eight;
  AddPage(Eight, 0, 4, 4, 1, 8, 3);
  // A full map for 8 bits has 3 x 256 = 768 values, and only the first four reds are present.
  // Entry 1 thus has red 100, with green and blue 0.
  Eight.Numbers(0, 320, 3, {0, 100, 200, 10});
  TIOParamsVals Params(nullptr);
  // Without the native format the page would become ie24RGB, and the bitmap would have no palette
  // to check.
  Params.NativePixelFormat = true;
  TIEBitmap Bitmap;
  EXPECT_FALSE(ReadTiff(Eight.Build(), Params, &Bitmap).Aborted);
  ASSERT_EQ(Params.ColorMap.size(), 256u);
  EXPECT_EQ(Params.ColorMap[1], (TIEColorBGR{0, 0, 100}));
  ASSERT_EQ(Bitmap.GetPixelFormat(), ie8p);
  EXPECT_EQ(Bitmap.GetPaletteColor(1), (TIEColorBGR{0, 0, 100}));
  EXPECT_EQ(Bitmap.GetPaletteColor(255), (TIEColorBGR{0, 0, 0}));

  // A page without a map leaves none behind.
  TTiffBuilder Grey;
  AddPage(Grey, 0, 4, 4);
  // Params still holds the 256 entries of the page above, so the read has to clear them.
  EXPECT_FALSE(ReadTiffParams(Grey.Build(), Params).Aborted);
  EXPECT_TRUE(Params.ColorMap.empty());
}

TEST(TiffRead, XmpIptcAndIccProfile) {
  TTiffBuilder Tiff;
  AddPage(Tiff, 0, 4, 4);
  // Raw takes the field type and the count as given. Type 7 is UNDEFINED, and the count equals the
  // length of the text.
  Tiff.Raw(0, 700, 7, 12, "<x:xmpmeta/>");
  // One IPTC dataset: marker 0x1C, record 2, dataset 5, a two-byte length of 4 and the text, 5 + 4
  // = 9 bytes. The s suffix keeps the zero byte, at which a plain literal would end.
  Tiff.Raw(0, 33723, 7, 9, "\x1C\x02\x05\x00\x04Test"s);
  Tiff.Raw(0, 34675, 7, 8, "profile!");
  TIOParamsVals Params(nullptr);
  EXPECT_FALSE(ReadTiffParams(Tiff.Build(), Params).Aborted);
  EXPECT_EQ(Params.XmpPacket, "<x:xmpmeta/>");
  ASSERT_EQ(Params.IptcInfoList.Count(), 1);
  EXPECT_EQ(Params.IptcInfoList.DatasetNumber(0), 5);
  ASSERT_NE(Params.IccProfiles().InputICC(), nullptr);
  // The profile is kept as raw bytes, so eight arbitrary characters will do.
  EXPECT_EQ(Params.IccProfiles().InputICC()->RawLength(), 8);

  // Read again from a page without them (XMP as ASCII is not taken).
  TTiffBuilder Plain;
  AddPage(Plain, 0, 4, 4);
  Plain.Ascii(0, 700, "<x:xmpmeta/>");
  // Reuses Params on purpose: the packet and the dataset of the first page must not survive into
  // the second.
  EXPECT_FALSE(ReadTiffParams(Plain.Build(), Params).Aborted);
  EXPECT_EQ(Params.XmpPacket, "");
  EXPECT_EQ(Params.IptcInfoList.Count(), 0);
}

TEST(TiffRead, PageWithoutSizeKeepsWhatWasRead) {
  // The first IFD of an EXIF block: texts and an EXIF IFD, no size.
  TTiffBuilder Tiff;
  Tiff.Ascii(0, 269, "no size here");
  const int Exif = Tiff.NewIfd();
  Tiff.Ascii(Exif, 36867, "2008:03:15 15:30:55");
  Tiff.IfdPointer(0, 34665, Exif);
  TIOParamsVals Params(nullptr);
  // The read aborts for want of a size, yet the document name and the EXIF fields have to be
  // filled in. Callers may therefore find useful parameters after an aborted read.
  EXPECT_TRUE(ReadTiffParams(Tiff.Build(), Params).Aborted);
  EXPECT_EQ(Params.TiffDocumentName, "no size here");
  EXPECT_TRUE(Params.ExifHasData);
  EXPECT_EQ(Params.ExifDateTimeOriginal, "2008:03:15 15:30:55");
  EXPECT_EQ(Params.Width, 0);
}

TEST(TiffRead, LzwPageNeedsADecoder) {
  TTiffBuilder Tiff;
  AddPage(Tiff, 0, 4, 4);
  Tiff.Short(0, 259, 5);
  TIOParamsVals Params(nullptr);
  // A decoder can come from the parameters or from the global IETiffLzwDecoder, so both have to be
  // empty for this case.
  Params.TiffLzwDecompressor = nullptr;
  const TTiffLzwDecoder Installed = IETiffLzwDecoder;
  IETiffLzwDecoder = nullptr;
  const bool Aborted = ReadTiffParams(Tiff.Build(), Params).Aborted;
  // Restored before the first check, since the global is shared with the other tests in the
  // process.
  IETiffLzwDecoder = Installed;
  EXPECT_TRUE(Aborted);
  // The compression code is set even though the page is refused.
  EXPECT_EQ(Params.TiffCompression, 5);
}

TEST(TiffRead, ThumbnailModeTakesSmallPagesOnly) {
  // 400 is the largest side accepted, and 401 the first one refused.
  for (const std::uint32_t Side : {400u, 401u}) {
    TTiffBuilder Tiff;
    AddPage(Tiff, 0, Side, 20);
    TIOParamsVals Params(nullptr);
    TIEBitmap Bitmap(8, 8, ie24RGB);
    // Filled with a non-zero value so that the all-zero check below proves the bitmap was replaced
    // or cleared. The page has no strips, so no pixel data could do that.
    Bitmap.FillAll(77);
    const TTiffRead Read = ReadTiff(Tiff.Build(), Params, &Bitmap, {.IgnoreAlpha = true, .ThumbnailMode = true});
    EXPECT_EQ(Read.Aborted, Side > 400);
    if (!Read.Aborted) {
      EXPECT_EQ(Bitmap.GetWidth(), 400);
      EXPECT_TRUE(Bitmap.IsAllZero());
    }
  }
}

// Pages that would make the decoder overrun or allocate without end.
TEST(TiffRead, RefusesPagesThatCannotBeDecoded) {
  const auto Page = [](std::uint32_t Width, std::uint32_t Height) {
    TTiffBuilder Tiff;
    AddPage(Tiff, 0, Width, Height);
    return Tiff;
  };
  // Each side fits a signed 32-bit integer, but their product is near 2^62, so sizes computed in
  // 32 bits would overflow.
  TTiffBuilder Huge = Page(0x7FFFFFFF, 0x7FFFFFFF);
  // 0xFFFFFFFF turns into -1 when taken as a signed 32-bit width.
  TTiffBuilder Negative = Page(0xFFFFFFFF, 4);
  TTiffBuilder ZeroHeight = Page(4, 0);
  TTiffBuilder ElevenPlanes;
  AddPage(ElevenPlanes, 0, 4, 4, 11, 8, 2);
  // Planar configuration 2 stores each of the eleven samples in a plane of its own, while the file
  // supplies a single strip, 16 bytes for one 4 x 4 plane.
  ElevenPlanes.Short(0, 284, 2);
  ElevenPlanes.Strip(0, std::string(16, 'x'));
  TTiffBuilder TileWidthOnly = Page(4, 4);
  // Tag 322 gives a tile width, but no tile height (323) goes with it, so the page is neither
  // properly tiled nor plainly in strips.
  TileWidthOnly.Long(0, 322, 16);
  TileWidthOnly.Strip(0, std::string(16, 'x'));

  for (const TTiffBuilder* Tiff : {&Huge, &Negative, &ZeroHeight, &ElevenPlanes, &TileWidthOnly}) {
    TIOParamsVals Params(nullptr);
    TIEBitmap Bitmap;
    EXPECT_TRUE(ReadTiff(Tiff->Build(), Params, &Bitmap).Aborted);
  }
}

TEST(TiffRead, OffsetsCountFromTheStartWhenAsked) {
  TTiffBuilder Tiff;
  AddPage(Tiff, 0, 9, 7);
  // Sixteen filler bytes in front of the TIFF data, as when it is embedded in another format. The
  // offsets inside Inner still count from its own first byte.
  TBytes Bytes(16, 0xEE);
  const TBytes Inner = Tiff.Build();
  Bytes.insert(Bytes.end(), Inner.begin(), Inner.end());

  for (const bool FromStart : {true, false}) {
    TIEMemStream Stream(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
    // The stream has to stand on the TIFF header before the call, because the reader begins at the
    // current position.
    Stream.SetPosition(16);
    TIOParamsVals Params(nullptr);
    TIEAbortFlag Aborted = false;
    TCodecProgress Progress;
    Progress.Aborting = &Aborted;
    std::unique_ptr<TIEMask> Mask;
    std::int32_t Count = 0;
    ReadTiffStream(nullptr, Stream, Count, &Params, Progress, Mask,
                   {.ParamsOnly = true, .OffsetsFromStart = FromStart});
    // Without the option, the header's IFD offset 8 is taken from the start of the stream and
    // lands in the filler, so the read aborts and the width stays 0.
    EXPECT_EQ(Aborted, !FromStart);
    EXPECT_EQ(Params.Width, FromStart ? 9 : 0);
  }
  TIEMemStream Stream(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
  Stream.SetPosition(16);
  // Counting takes no such option: it measures offsets from where the stream stands.
  EXPECT_EQ(GetTiffImageCount(Stream), 1);
}

// Every shorter copy of a good file reads without harm, whatever it reports.
TEST(TiffRead, TruncatedFilesAreReadSafely) {
  const TBytes Whole = DescribedRgbPage(false);
  for (std::size_t Size = 0; Size < Whole.size(); ++Size) {
    // A copy of exactly Size bytes, so that a read beyond the cut leaves the buffer instead of
    // finding the rest of the page.
    const TBytes Part(Whole.begin(), Whole.begin() + static_cast<std::ptrdiff_t>(Size));
    TIOParamsVals Params(nullptr);
    TIEBitmap Bitmap;
    const TTiffRead Read = ReadTiff(Part, Params, &Bitmap);
    // Some cuts may still leave a readable page. If the reader accepts one, its width has to be
    // right.
    if (!Read.Aborted) EXPECT_EQ(Bitmap.GetWidth(), 3) << Size;
  }
}

// The values that tiffinfo reports for some of libtiff's test images (measured
// with it), so that the Windows build checks what the native comparison does.
TEST(TiffRead, PublicTestImagesAsTiffinfoReportsThem) {
  // Compression and Photometric are the codes of the parameters, not tag values: 8, for instance,
  // is what tag value 32773 becomes.
  struct TCase {
    const char* File;
    std::int32_t Pages;
    std::int32_t Width;
    std::int32_t Height;
    std::int32_t BitsPerSample;
    std::int32_t SamplesPerPixel;
    std::uint8_t Compression;
    std::uint8_t Photometric;
    std::int32_t PlanarConfig;
    std::int32_t DpiX;
  };
  const TCase Cases[] = {
      {"minisblack-2c-8b-alpha.tiff", 1, 64, 64, 8, 2, 8, 1, 2, 300},
      {"testfax4.tiff", 1, 2453, 3369, 1, 1, 4, 0, 1, 300},
      {"custom_dir_EXIF_GPS.tiff", 1, 1, 1, 8, 3, 0, 2, 1, 5},
      {"ojpeg_chewey_subsamp21_multi_strip.tiff", 1, 392, 575, 8, 3, 6, 6, 1, 300},
      {"palette-1c-4b.tiff", 1, 157, 151, 4, 1, 0, 3, 1, 300},
      {"quad-tile.jpg.tiff", 1, 512, 384, 8, 3, 7, 6, 1, 300},
      {"test_ifd_loop_to_first.tif", 2, 1, 1, 8, 1, 0, 1, 1, 300},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.File);
    ASSERT_TRUE(TestDataPresent("tiff-images", Case.File));
    TFileStream File(TestDataPath("tiff-images", Case.File), fmOpenRead | fmShareDenyWrite);
    EXPECT_EQ(GetTiffImageCount(File), Case.Pages);
    // Counting has moved the stream, and ReadTiffStream starts from the current position, so it
    // has to be rewound.
    File.SetPosition(0);
    TIOParamsVals Params(nullptr);
    TIEAbortFlag Aborted = false;
    TCodecProgress Progress;
    Progress.Aborting = &Aborted;
    std::unique_ptr<TIEMask> Mask;
    std::int32_t IfdCount = 0;
    ReadTiffStream(nullptr, File, IfdCount, &Params, Progress, Mask, {.ParamsOnly = true});
    EXPECT_FALSE(Aborted);
    EXPECT_EQ(Params.ImageCount(), Case.Pages);
    EXPECT_EQ(Params.Width, Case.Width);
    EXPECT_EQ(Params.Height, Case.Height);
    EXPECT_EQ(Params.BitsPerSample, Case.BitsPerSample);
    EXPECT_EQ(Params.SamplesPerPixel, Case.SamplesPerPixel);
    EXPECT_EQ(Params.TiffCompression, Case.Compression);
    EXPECT_EQ(Params.TiffPhotometInterpret, Case.Photometric);
    EXPECT_EQ(Params.TiffPlanarConfig, Case.PlanarConfig);
    EXPECT_EQ(Params.DpiX(), Case.DpiX);
  }
}

}  // namespace
