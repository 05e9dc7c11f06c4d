/*
 * Checks the conversions between the saving parameters of an image file and the values an options
 * page shows: colour depths to choice indexes, TIFF colours, photometrics and compressions to one
 * another, and file types to pages. Mapping functions are asked one case at a time. The round
 * trips load a TIOPreviewsValues with ParamsToValues, change it, and write a single page back with
 * ValuesToParams. Such steps share one Params and one Values, so an expectation depends on the
 * writes before it.
 */
#include "iopreviewsvalues.h"

#include <gtest/gtest.h>

#include "ioparams.h"

namespace {

TEST(SaveOptionsValues, ColourChoicesMapEveryDepthToOneThatKeepsThePicture) {
  struct TCase {
    // Bilevel is choice 0 in both lists. BMP and PCX then tell 4 bits (1) from 8 bits (2) and put
    // the rest at 3, while PNG and TGA use 1 for a single deeper sample and 2 for colour.
    std::int32_t Samples, Bits, BmpPcx, PngTga;
  };
  // A depth the BMP and PCX pages do not offer (32-bit colour, 16-bit grey,
  // 16 bits a sample) is full colour, never black and white.
  const TCase Cases[] = {{1, 1, 0, 0}, {1, 4, 1, 1},  {1, 8, 2, 1},  {3, 8, 3, 2},
                         {4, 8, 3, 2}, {1, 16, 3, 1}, {3, 16, 3, 2}, {3, 5, 3, 2}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.Samples << " x " << Case.Bits);
    EXPECT_EQ(BmpPcxColorsOf(Case.Samples, Case.Bits), Case.BmpPcx);
    EXPECT_EQ(PngTgaColorsOf(Case.Samples, Case.Bits), Case.PngTga);
  }
  TIOParamsVals Params(nullptr);
  Params.SamplesPerPixel = 4;
  Params.BitsPerSample = 8;
  TIOPreviewsValues Values;
  ParamsToValues(Params, Values);
  // Four samples of 8 bits have no BMP choice of their own, so the trip through Values comes back
  // as three samples of 8 bits.
  ValuesToParams(ipfBMP, Values, Params);
  EXPECT_EQ(Params.SamplesPerPixel, 3);
  EXPECT_EQ(Params.BitsPerSample, 8);
  Params.SamplesPerPixel = 1;
  Params.BitsPerSample = 16;
  // Values still holds the earlier depth and must be loaded again before the PCX page is written.
  // One sample of 16 bits then comes back widened to 3 x 8.
  ParamsToValues(Params, Values);
  ValuesToParams(ipfPCX, Values, Params);
  EXPECT_EQ(Params.SamplesPerPixel, 3);
  EXPECT_EQ(Params.BitsPerSample, 8);
  EXPECT_EQ(Params.FileType, 4);
}

TEST(SaveOptionsValues, TheWriteBackOfAPageTouchesOnlyItsFormat) {
  TIOParamsVals Params(nullptr);
  Params.JpegQuality = 33;
  Params.JpegDCTMethod = 7;  // not an encoder's method: the working value stays
  Params.J2000Rate = 0.25;
  Params.TgaJobName = "job";
  Params.TgaImageId = "id";
  Params.GifDelay = 9;
  TIOPreviewsValues Values;
  // Set before the load, so that finding 2 afterwards proves the 7 in Params was not taken over.
  Values.JpegDCTMethod = 2;
  ParamsToValues(Params, Values);
  EXPECT_EQ(Values.JpegDCTMethod, 2);
  EXPECT_EQ(Values.TgaName, "job");
  EXPECT_EQ(Values.TgaDescription, "id");

  Values.JpegQuality = 61;
  // Must reach Params through the GIF page alone: the delay is still 9 after the JPEG write and
  // becomes 3 only with the GIF write further down.
  Values.GifDelay = 3;
  // The J2000 write turns colour space 0 into one sample of 8 bits.
  Values.J2000ColorSpace = 0;
  ValuesToParams(ipfJPEG, Values, Params);
  EXPECT_EQ(Params.JpegQuality, 61);
  EXPECT_EQ(Params.JpegDCTMethod, 2);
  EXPECT_EQ(Params.GifDelay, 9);
  EXPECT_EQ(Params.FileType, 3);
  ValuesToParams(ipfJ2000, Values, Params);
  EXPECT_EQ(Params.FileType, 14);
  EXPECT_EQ(Params.SamplesPerPixel, 1);
  EXPECT_EQ(Params.BitsPerSample, 8);
  EXPECT_DOUBLE_EQ(Params.J2000Rate, 0.25);
  Values.GifImageIndex = 4;
  ValuesToParams(ipfGIF, Values, Params);
  EXPECT_EQ(Params.GifDelay, 3);
  EXPECT_EQ(Params.ImageIndex(), 4);
}

TEST(SaveOptionsValues, TiffChoicesFollowEachOther) {
  // The full page's colours as a depth and photometric show them.
  EXPECT_EQ(TiffColorsOf(1, 1, TiffPhotometricParamBlackIsZero), tcBW);
  EXPECT_EQ(TiffColorsOf(1, 8, TiffPhotometricParamWhiteIsZero), tc256);
  EXPECT_EQ(TiffColorsOf(1, 4, TiffPhotometricParamPalette), tc16);
  // RGB outweighs the depth: even 1 x 1 counts as full colour.
  EXPECT_EQ(TiffColorsOf(1, 1, TiffPhotometricParamRGB), tc16M);
  EXPECT_EQ(TiffColorsOf(4, 8, TiffPhotometricParamSeparated), tc16M);
  // Sixteen bits a sample outweigh the photometric in turn, so RGB does not give tc16M here.
  EXPECT_EQ(TiffColorsOf(1, 16, TiffPhotometricParamRGB), tc65536);
  // Choosing a photometric sets the colours, and colours the photometric.
  EXPECT_EQ(TiffColorsForPhotometric(TiffPhotometricParamBlackIsZero, tc16M), tc256);
  // A grey photometric lowers full colour to 256 but leaves bilevel alone, since both can be shown
  // in grey.
  EXPECT_EQ(TiffColorsForPhotometric(TiffPhotometricParamWhiteIsZero, tcBW), tcBW);
  EXPECT_EQ(TiffColorsForPhotometric(TiffPhotometricParamSeparated, tcBW), tc16M);
  EXPECT_EQ(TiffColorsForPhotometric(TiffPhotometricParamPalette, tc16M), tc256);
  EXPECT_EQ(TiffColorsForPhotometric(4, tc65536), tc65536);
  // Bilevel keeps a photometric only if it is one of the two grey ones; YCbCr falls back to
  // BlackIsZero.
  EXPECT_EQ(TiffPhotometricForColors(tcBW, TiffPhotometricParamYCbCr), TiffPhotometricParamBlackIsZero);
  EXPECT_EQ(TiffPhotometricForColors(tcBW, TiffPhotometricParamWhiteIsZero), TiffPhotometricParamWhiteIsZero);
  EXPECT_EQ(TiffPhotometricForColors(tc16, TiffPhotometricParamRGB), TiffPhotometricParamPalette);
  EXPECT_EQ(TiffPhotometricForColors(tc256, TiffPhotometricParamRGB), TiffPhotometricParamPalette);
  EXPECT_EQ(TiffPhotometricForColors(tc256, TiffPhotometricParamCIELab), TiffPhotometricParamPalette);
  EXPECT_EQ(TiffPhotometricForColors(tc256, TiffPhotometricParamBlackIsZero), TiffPhotometricParamBlackIsZero);
  EXPECT_EQ(TiffPhotometricForColors(tc16M, TiffPhotometricParamPalette), TiffPhotometricParamPalette);

  // The short page: a fax code makes the image bilevel, JPEG full colour, and
  // a deeper choice takes a fax code back to none.
  TIOPreviewsValues Values;
  // Starts from full colour, so that the fax code has a depth to change.
  Values.SamplesPerPixel = 3;
  Values.BitsPerSample = 8;
  ApplyTiffShortCompression(TiffCompressionParamFax4, Values);
  EXPECT_EQ(TiffShortColorsOf(Values.SamplesPerPixel, Values.BitsPerSample), tsc2);
  EXPECT_EQ(Values.TiffPhotometric, TiffPhotometricParamBlackIsZero);
  // Works on the bilevel values the fax code left, so the depth has to be raised again.
  ApplyTiffShortCompression(TiffCompressionParamJpeg, Values);
  EXPECT_EQ(TiffShortColorsOf(Values.SamplesPerPixel, Values.BitsPerSample), tsc16777216);
  EXPECT_EQ(Values.TiffPhotometric, TiffPhotometricParamYCbCr);
  EXPECT_EQ(TiffShortCompressionForDepth(TiffCompressionParamFax4, TiffShortColorsDepths[tsc256]),
            TiffCompressionParamNone);
  EXPECT_EQ(TiffShortCompressionForDepth(TiffCompressionParamFax4, TiffShortColorsDepths[tsc2]),
            TiffCompressionParamFax4);
  // JPEG is dropped at 16 colours just as a fax code is at 256, while LZW below stays.
  EXPECT_EQ(TiffShortCompressionForDepth(TiffCompressionParamJpeg, TiffShortColorsDepths[tsc16]),
            TiffCompressionParamNone);
  EXPECT_EQ(TiffShortCompressionForDepth(TiffCompressionParamLzw, TiffShortColorsDepths[tsc16]),
            TiffCompressionParamLzw);
}

TEST(SaveOptionsValues, TiffCompressionChoicesWithAndWithoutLzw) {
  // Leaving LZW out removes entry 5 and moves the later names up by one.
  EXPECT_EQ(TiffCompressionNames(true).size(), 9u);
  EXPECT_EQ(TiffCompressionNames(true)[5], L"LZW");
  EXPECT_EQ(TiffCompressionNames(false).size(), 8u);
  EXPECT_EQ(TiffCompressionNames(false)[5], L"JPEG");
  struct TCase {
    std::uint8_t Code;
    std::int32_t WithLzw, WithoutLzw;
  };
  // Codes 6 and 10 have no entry and fall to index 0. Code 7 sits at 6 with LZW and at 5 without.
  const TCase Cases[] = {{0, 0, 0}, {4, 4, 4}, {5, 5, 6}, {6, 0, 0}, {7, 6, 5}, {8, 7, 6}, {9, 8, 7}, {10, 0, 0}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(static_cast<int>(Case.Code));
    EXPECT_EQ(CompressionToIndex(Case.Code, true), Case.WithLzw);
    EXPECT_EQ(CompressionToIndex(Case.Code, false), Case.WithoutLzw);
  }
  // Expected codes by index. The closing zeros lie past the end of the list: index 9 with LZW,
  // indexes 8 and 9 without.
  const std::uint8_t WithLzw[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 0};
  const std::uint8_t WithoutLzw[] = {0, 1, 2, 3, 4, 7, 8, 9, 0, 0};
  for (std::int32_t Index = 0; Index < 10; ++Index) {
    EXPECT_EQ(IndexToCompression(Index, true), WithLzw[Index]) << Index;
    EXPECT_EQ(IndexToCompression(Index, false), WithoutLzw[Index]) << Index;
  }
  EXPECT_EQ(IndexToCompression(-1, true), 0);
}

TEST(SaveOptionsValues, TheAutomaticPageIsThatOfTheFileType) {
  EXPECT_EQ(PagesWithFileType(ppAUTO, 1), ppAUTO | ppTIFF);
  EXPECT_EQ(PagesWithFileType(ppAUTO, 13), ppAUTO | ppJ2000);
  EXPECT_EQ(PagesWithFileType(ppAUTO, 14), ppAUTO | ppJ2000);
  EXPECT_EQ(PagesWithFileType(ppAUTO, 11), ppAUTO | ppTGA);
  // File type 20 has no page, so the set comes back unchanged.
  EXPECT_EQ(PagesWithFileType(ppAUTO, 20), ppAUTO);
  // Without ppAUTO the file type is ignored: type 1 adds no TIFF page to a set that names only
  // GIF.
  EXPECT_EQ(PagesWithFileType(ppGIF, 1), ppGIF);
}

}  // namespace
