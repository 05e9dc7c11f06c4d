/*
 * Checks how a quantizer picks a palette for a bitmap and then maps colours to its indexes. The
 * constructor writes the palette, and ColorIndex answers afterwards according to the route taken:
 * exact colours, grey ramp, the image's own palette, box split or neural net. Small images are
 * worked out by hand, larger ones come from seeded random colours and are checked by properties
 * such as nearest distance. The route for many colours depends on library-wide settings, so tests
 * that rely on them hold a scope object that puts the old values back.
 */
#include "iequantizer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "../foundation/iebitmap_testing.h"
#include "exceptions.h"
#include "neurquant.h"
#include "stdquant.h"
#include "testcolours.h"

namespace {

// Sets the library-wide quantizer settings for a scope.
class TQuantizerSettings {
 public:
  // The old values are saved in the initializer list, before the body overwrites the globals.
  TQuantizerSettings(std::int32_t Method, std::int32_t Quality) : FMethod(QuantizerMethod), FQuality(NeuQuantQuality) {
    QuantizerMethod = Method;
    NeuQuantQuality = Quality;
  }
  // Restoring in the destructor also covers a failed ASSERT, which returns from the test early and
  // would otherwise leave its settings to the tests that follow.
  ~TQuantizerSettings() {
    QuantizerMethod = FMethod;
    NeuQuantQuality = FQuality;
  }
  // A copy would restore the globals a second time when it is destroyed.
  TQuantizerSettings(const TQuantizerSettings&) = delete;
  TQuantizerSettings& operator=(const TQuantizerSettings&) = delete;

 private:
  std::int32_t FMethod, FQuality;
};

// Pixels row by row from the top, as R, G, B.
void FillRGB(TIEBitmap& Bitmap, const std::vector<TIEColorBGR>& Pixels) {
  const std::int32_t Width = Bitmap.GetWidth();
  for (std::size_t I = 0; I < Pixels.size(); ++I) {
    Bitmap.SetPixelBGR(static_cast<std::int32_t>(I) % Width, static_cast<std::int32_t>(I) / Width, Pixels[I]);
  }
}

std::unique_ptr<TIEBitmap> MakeRGB(std::int32_t Width, std::int32_t Height, const std::vector<TIEColorBGR>& Pixels) {
  auto Bitmap = std::make_unique<TIEBitmap>(Width, Height, ie24RGB);
  FillRGB(*Bitmap, Pixels);
  return Bitmap;
}

std::vector<TIEColorBGR> RandomColors(std::size_t Count, std::uint32_t Seed) {
  std::mt19937 Random(Seed);
  std::vector<TIEColorBGR> Colors(Count);
  // Braced initializers are evaluated left to right and std::mt19937 is fully specified, so a seed
  // gives the same colours with every compiler. The cast keeps the low byte.
  for (auto& C : Colors)
    C = {static_cast<std::uint8_t>(Random()), static_cast<std::uint8_t>(Random()), static_cast<std::uint8_t>(Random())};
  return Colors;
}

// The sum of channel differences, at most 3 * 255 = 765. The bytes are promoted to int first, so
// the subtraction cannot wrap.
std::int32_t Distance(TIEColorBGR A, TIEColorBGR B) {
  return std::abs(A.b - B.b) + std::abs(A.g - B.g) + std::abs(A.r - B.r);
}

const TIEColorBGR A = MakeColorBGR(200, 10, 10), B = MakeColorBGR(10, 200, 10), C = MakeColorBGR(10, 10, 200),
                  D = MakeColorBGR(1, 2, 3);

TEST(IEQuantizer, FewColoursKeepTheirFirstSeenOrder) {
  // Top row first, left to right: A B A / C A D.
  auto Bitmap = MakeRGB(3, 2, {A, B, A, C, A, D});
  // One entry more than the six allowed: a write past the limit would replace the last Unwritten.
  std::vector<TIEColorBGR> Palette(7, Unwritten);
  TIEQuantizer Quantizer(*Bitmap, Palette, 6);
  EXPECT_EQ(Palette, (std::vector<TIEColorBGR>{A, B, C, D, Unwritten, Unwritten, Unwritten}));
  EXPECT_FALSE(Quantizer.Grey());
  EXPECT_EQ(Quantizer.ColorIndex(A), 0);
  EXPECT_EQ(Quantizer.ColorIndex(B), 1);
  EXPECT_EQ(Quantizer.ColorIndex(C), 2);
  EXPECT_EQ(Quantizer.ColorIndex(D), 3);
  // In the exact route a colour the image does not contain has no index and answers -1.
  EXPECT_EQ(Quantizer.ColorIndex(MakeColorBGR(9, 9, 8)), -1);
}

TEST(IEQuantizer, ExactlyNumColorsColoursAreStillExactOneMoreIsQuantized) {
  TQuantizerSettings Settings(-1, -1);
  auto Bitmap = MakeRGB(2, 2, {A, B, C, D});
  std::vector<TIEColorBGR> Palette(4, Unwritten);
  TIEQuantizer Exact(*Bitmap, Palette, 4);
  EXPECT_EQ(Palette, (std::vector<TIEColorBGR>{A, B, C, D}));
  // Three entries cannot hold four colours, so the box split takes over. It answers with an index
  // even for the colour that would have given -1 above.
  TIEQuantizer Quantized(*Bitmap, Palette, 3);
  EXPECT_EQ(Quantized.Method(), 1);
  EXPECT_GE(Quantized.ColorIndex(MakeColorBGR(9, 9, 8)), 0);
}

TEST(IEQuantizer, GreyImagesGetTheGreyRamp) {
  const struct {
    std::int32_t NumColors;
    std::vector<std::uint8_t> Expected;
  } Cases[] = {
      {2, {0, 128}},
      {3, {0, 85, 170}},
      {16, {0, 16, 32, 48, 64, 80, 96, 112, 128, 144, 160, 176, 192, 208, 224, 240}},
      {6, {0, 42, 85, 128, 170, 213}},
  };
  // Two grey levels only: the ramp is written all the same.
  auto Grey24 = MakeRGB(2, 1, {MakeColorBGR(7, 7, 7), MakeColorBGR(99, 99, 99)});
  // The pixels are not filled in: an ie8g bitmap gets the ramp because of its format.
  TIEBitmap Grey8(3, 3, ie8g);
  for (TIEBitmap* Bitmap : {Grey24.get(), &Grey8}) {
    for (const auto& Case : Cases) {
      std::vector<TIEColorBGR> Palette(static_cast<std::size_t>(Case.NumColors) + 1, Unwritten);
      TIEQuantizer Quantizer(*Bitmap, Palette, Case.NumColors);
      EXPECT_TRUE(Quantizer.Grey());
      for (std::size_t I = 0; I < Case.Expected.size(); ++I) {
        const std::uint8_t V = Case.Expected[I];
        EXPECT_EQ(Palette[I], MakeColorBGR(V, V, V)) << Case.NumColors << " colours, entry " << I;
      }
      EXPECT_EQ(Palette.back(), Unwritten);
    }
  }
  // ColorIndex reads the red byte alone: Trunc(R x NumColors / 256).
  std::vector<TIEColorBGR> Palette(16);
  TIEQuantizer Quantizer(*Grey24, Palette, 16);
  // 200 * 16 / 256 = 12.5 gives 12. The blue of 255 has no influence, nor do the green and blue
  // values in the next two checks.
  EXPECT_EQ(Quantizer.ColorIndex(MakeColorBGR(200, 0, 255)), 12);
  EXPECT_EQ(Quantizer.ColorIndex(MakeColorBGR(15, 255, 0)), 0);
  EXPECT_EQ(Quantizer.ColorIndex(MakeColorBGR(255, 1, 1)), 15);
}

TEST(IEQuantizer, PaletteImagesGiveTheirOwnPalette) {
  TIEBitmap Bitmap(2, 2, ie8p);
  for (std::int32_t I = 0; I < 256; ++I) {
    Bitmap.SetPaletteColor(I, MakeColorBGR(static_cast<std::uint8_t>(I), static_cast<std::uint8_t>(255 - I), 9));
  }
  Bitmap.SetPaletteColor(20, MakeColorBGR(3, 252, 9));  // the same as entry 3
  std::vector<TIEColorBGR> Palette(6, Unwritten);
  // Only four entries are copied out, but the search still runs over all 256 of the bitmap's
  // palette. Indexes can therefore exceed NumColors, as the 100 below does.
  TIEQuantizer Quantizer(Bitmap, Palette, 4);
  EXPECT_FALSE(Quantizer.Grey());
  for (std::size_t I = 0; I < 4; ++I) EXPECT_EQ(Palette[I], Bitmap.GetPaletteColor(static_cast<std::int32_t>(I)));
  EXPECT_EQ(Palette[4], Unwritten);
  EXPECT_EQ(Quantizer.ColorIndex(MakeColorBGR(3, 252, 9)), 3);  // the first equal entry
  EXPECT_EQ(Quantizer.ColorIndex(MakeColorBGR(100, 155, 9)), 100);
  // A colour missing from the palette answers 256, one past the last entry, not the -1 of the
  // exact route. Callers must handle both.
  EXPECT_EQ(Quantizer.ColorIndex(MakeColorBGR(100, 155, 8)), 256);
}

// A grey palette that is not the full ramp: indexes must point at the entries
// that hold the colour, not where the ramp would have it.
TEST(IEQuantizer, GreyPaletteImagesAreAnsweredFromTheirPalette) {
  TIEBitmap Bitmap(2, 2, ie8p);
  for (std::int32_t I = 0; I < 256; ++I) Bitmap.SetPaletteColor(I, MakeColorBGR(0, 0, 0));
  Bitmap.SetPaletteColor(1, MakeColorBGR(255, 255, 255));
  Bitmap.SetPaletteColor(2, MakeColorBGR(128, 128, 128));
  std::vector<TIEColorBGR> Palette(256, Unwritten);
  // On the ramp, white would be index 255, but here that entry is black. Being grey is not enough
  // to use the ramp formula; the palette decides.
  TIEQuantizer Quantizer(Bitmap, Palette, 256);
  EXPECT_TRUE(Quantizer.Grey());
  EXPECT_EQ(Palette[1], MakeColorBGR(255, 255, 255));
  EXPECT_EQ(Palette[255], MakeColorBGR(0, 0, 0));
  EXPECT_EQ(Quantizer.ColorIndex(MakeColorBGR(255, 255, 255)), 1);
  EXPECT_EQ(Quantizer.ColorIndex(MakeColorBGR(128, 128, 128)), 2);
  // Black fills entry 0 and entries 3 to 255; the first match wins.
  EXPECT_EQ(Quantizer.ColorIndex(MakeColorBGR(0, 0, 0)), 0);
}

TEST(IEQuantizer, OtherColourFormatsGetNoPalette) {
  TIEBitmap Rgb48(2, 1, ieRGB48);
  Rgb48.SetPixelBGR48(0, 0, {1000, 2000, 3000});
  TIEBitmap Rgb32(2, 1, ieRGB32);
  Rgb32.SetPixelBGR(0, 0, MakeColorBGR(10, 20, 30));
  for (TIEBitmap* Bitmap : {&Rgb48, &Rgb32}) {
    std::vector<TIEColorBGR> Palette(8, Unwritten);
    TIEQuantizer Quantizer(*Bitmap, Palette, 8);
    EXPECT_FALSE(Quantizer.Grey());
    EXPECT_EQ(Palette, std::vector<TIEColorBGR>(8, Unwritten));
    // With no palette written, the index is 0 for whatever colour is asked, so it does not mean a
    // match.
    EXPECT_EQ(Quantizer.ColorIndex(MakeColorBGR(10, 20, 30)), 0);
    EXPECT_EQ(Quantizer.ColorIndex(MakeColorBGR(255, 0, 0)), 0);
  }
}

TEST(IEQuantizer, MethodFollowsTheSetting) {
  // Random colours far outnumber the largest NumColors below, which keeps the exact route from
  // being taken.
  auto Bitmap = MakeRGB(40, 40, RandomColors(1600, 1));
  const struct {
    std::int32_t Setting, NumColors, Expected;
  } Cases[] = {{-1, 127, 1}, {-1, 128, 0}, {0, 16, 0}, {1, 200, 1}, {7, 16, 0}};
  for (const auto& Case : Cases) {
    // Setting -1 chooses by count, with the change at 128 colours; 0 and 1 force a method. The
    // value 7 acts like 0: at 16 colours the automatic choice would have been 1.
    TQuantizerSettings Settings(Case.Setting, -1);
    std::vector<TIEColorBGR> Palette(static_cast<std::size_t>(Case.NumColors));
    TIEQuantizer Quantizer(*Bitmap, Palette, Case.NumColors);
    EXPECT_EQ(Quantizer.Method(), Case.Expected) << Case.Setting << ", " << Case.NumColors << " colours";
  }
}

TEST(IEQuantizer, WrongArgumentsRaiseAndWriteNothing) {
  auto Bitmap = MakeRGB(2, 1, {A, B});
  std::vector<TIEColorBGR> Palette(8, Unwritten);
  for (std::int32_t NumColors : {0, -1, IEQuantizerMaxColors + 1}) {
    EXPECT_THROW(TIEQuantizer(*Bitmap, Palette, NumColors), Exception) << NumColors;
  }
  EXPECT_THROW(TIEQuantizer(*Bitmap, std::span(Palette).first(3), 4), Exception);
  // The two builders are called directly here, since they check their arguments themselves and can
  // be used without TIEQuantizer.
  EXPECT_THROW(BoxSplitCreate(*Bitmap, Palette, 0), Exception);
  TIEBitmap Grey(2, 2, ie8g);
  EXPECT_THROW(NeuQuantCreate(Grey, Palette, -1, 8), Exception);
  // One palette is shared by the refused calls, so this proves that none wrote before raising.
  EXPECT_EQ(Palette, std::vector<TIEColorBGR>(8, Unwritten));
}

// Box split, worked by hand: levels are components shr 3.
TEST(IEBoxSplit, OneColourIsTheMeanRoundedHalfToEven) {
  TQuantizerSettings Settings(-1, -1);
  const TIEColorBGR Black = MakeColorBGR(0, 0, 0), Other = MakeColorBGR(80, 160, 240);
  // The levels are 10, 20 and 30 in one pixel of four, so the means are 2.5, 5 and 7.5. Half to
  // even turns them into 2, 5 and 8, and times 8 gives 16, 40 and 64; rounding halves up would
  // make the red 24.
  auto Bitmap = MakeRGB(2, 2, {Black, Black, Other, Black});
  std::vector<TIEColorBGR> Palette(2, Unwritten);
  TIEQuantizer Quantizer(*Bitmap, Palette, 1);
  EXPECT_EQ(Quantizer.Method(), 1);
  // Mean levels 2.5, 5 and 7.5.
  EXPECT_EQ(Palette[0], MakeColorBGR(16, 40, 64));
  EXPECT_EQ(Palette[1], Unwritten);
  EXPECT_EQ(Quantizer.ColorIndex(Other), 0);
}

TEST(IEBoxSplit, CutsTheRedRangeAndMapsUncoveredCellsToZero) {
  TQuantizerSettings Settings(1, -1);
  // Red levels 0, 4 and 31: the cut keeps 0 and 4 together; green and blue
  // have one level and cannot be cut.
  auto Bitmap = MakeRGB(3, 1, {MakeColorBGR(0, 0, 0), MakeColorBGR(32, 0, 0), MakeColorBGR(255, 0, 0)});
  std::vector<TIEColorBGR> Palette(2, Unwritten);
  TIEQuantizer Quantizer(*Bitmap, Palette, 2);
  // The first box averages levels 0 and 4 to 2, written as 2 * 8 = 16. Level 31 becomes 248, not
  // 255, because the lower three bits are dropped.
  EXPECT_EQ(Palette, (std::vector<TIEColorBGR>{MakeColorBGR(16, 0, 0), MakeColorBGR(248, 0, 0)}));
  EXPECT_EQ(Quantizer.ColorIndex(MakeColorBGR(0, 0, 0)), 0);
  // 39 shr 3 = 4 and 7 shr 3 = 0, so this colour falls in the cell of (32, 0, 0) although the
  // image does not contain it.
  EXPECT_EQ(Quantizer.ColorIndex(MakeColorBGR(39, 7, 7)), 0);
  EXPECT_EQ(Quantizer.ColorIndex(MakeColorBGR(250, 0, 0)), 1);
  // Level 25 lies between the boxes. The answer is 0 although entry 1 is nearer, 48 away against
  // 184: the box split looks up cells and does not search for the nearest entry.
  EXPECT_EQ(Quantizer.ColorIndex(MakeColorBGR(200, 0, 0)), 0);  // a cell no box covers
}

TEST(IEBoxSplit, StopsWhenNoBoxCanBeCut) {
  TQuantizerSettings Settings(-1, -1);
  // Five colours in two cells: two boxes, then neither can be cut.
  auto Bitmap = MakeRGB(5, 1,
                        {MakeColorBGR(1, 0, 0), MakeColorBGR(2, 0, 0), MakeColorBGR(3, 0, 0), MakeColorBGR(254, 0, 0),
                         MakeColorBGR(255, 0, 0)});
  std::vector<TIEColorBGR> Palette(4, Unwritten);
  auto State = BoxSplitCreate(*Bitmap, Palette, 4);
  // Red 1, 2 and 3 share level 0, and 254 and 255 share level 31. A box of a single cell has
  // nothing to cut, so fewer boxes than requested can result and the remaining entries stay
  // unwritten.
  EXPECT_EQ(State->BoxCount, 2);
  EXPECT_EQ(Palette, (std::vector<TIEColorBGR>{MakeColorBGR(0, 0, 0), MakeColorBGR(248, 0, 0), Unwritten, Unwritten}));
}

TEST(IEBoxSplit, PaletteAndIndexesOfAManyColouredImage) {
  const auto Pixels = RandomColors(64 * 48, 2);
  auto Bitmap = MakeRGB(64, 48, Pixels);
  for (std::int32_t NumColors : {16, 300}) {
    std::vector<TIEColorBGR> Palette(static_cast<std::size_t>(NumColors), Unwritten);
    auto State = BoxSplitCreate(*Bitmap, Palette, NumColors);
    // The box count has its own ceiling, so a larger request is filled only up to
    // IEBoxSplitMaxBoxes.
    const std::int32_t Expected = std::min(NumColors, IEBoxSplitMaxBoxes);
    ASSERT_EQ(State->BoxCount, Expected);
    for (std::int32_t I = 0; I < NumColors; ++I) {
      const TIEColorBGR Entry = Palette[static_cast<std::size_t>(I)];
      if (I < Expected) {
        // The OR of the components is a multiple of 8 only if each of them is, so one check covers
        // all three.
        EXPECT_EQ((Entry.r | Entry.g | Entry.b) % 8, 0) << I;
      } else {
        EXPECT_EQ(Entry, Unwritten) << I;
      }
    }
    for (const TIEColorBGR Pixel : Pixels) {
      const std::int32_t Index = BoxSplitIndex(*State, Pixel);
      EXPECT_LT(Index, Expected);
      // Colours of one cell share their box.
      EXPECT_EQ(BoxSplitIndex(*State, {static_cast<std::uint8_t>(Pixel.b | 7), static_cast<std::uint8_t>(Pixel.g & ~7),
                                       static_cast<std::uint8_t>(Pixel.r | 7)}),
                Index);
    }
  }
}

TEST(IENeuQuant, SamplingFactors) {
  const struct {
    std::int64_t Pixels;
    std::int32_t Expected;
  } Automatic[] = {{0, 1}, {1999, 1}, {2000, 2}, {76000, 8}, {100000, 11}, {1000000, 30}, {std::int64_t{1} << 40, 30}};
  for (const auto& Case : Automatic) EXPECT_EQ(NeuQuantSamplingFactor(Case.Pixels), Case.Expected) << Case.Pixels;
  const struct {
    std::int32_t Quality, Expected;
  } ByQuality[] = {{100, 1}, {50, 15}, {0, 30}, {70, 9}, {101, 1}, {-2, 30}, {-2147483647 - 1, 30}};
  for (const auto& Case : ByQuality) EXPECT_EQ(NeuQuantQualityFactor(Case.Quality, 1000000), Case.Expected);
  // Quality -1 is no quality at all but asks for the automatic factor, here the 11 of 100000
  // pixels.
  EXPECT_EQ(NeuQuantQualityFactor(-1, 100000), 11);
}

// One neuron, two samples: the first pulls it onto pixel 0 (alpha 1024), the
// second moves it by 990/1024 of the way to pixel 1, truncating toward zero.
// The sampling stride (499) is longer than the image.
TEST(IENeuQuant, OneNeuronWorkedByHand) {
  TQuantizerSettings Settings(0, -1);
  auto Bitmap = MakeRGB(2, 1, {MakeColorBGR(160, 0, 0), MakeColorBGR(0, 40, 16)});
  std::vector<TIEColorBGR> Palette(1);
  // The image has two colours and only one is allowed, so it cannot take the exact route and
  // reaches the neural net.
  TIEQuantizer Quantizer(*Bitmap, Palette, 1);
  EXPECT_EQ(Quantizer.Method(), 0);
  // Blue 16 x 16 x 990 / 1024 = 247.5 -> 247 -> (247 + 8) shr 4 = 15.
  EXPECT_EQ(Palette[0], MakeColorBGR(5, 39, 15));
  EXPECT_EQ(Quantizer.ColorIndex(MakeColorBGR(255, 255, 255)), 0);
}

// Two neurons: after the first sample the far neuron's bias is negative; its
// shift keeps the sign, so the near neuron wins the second sample.
TEST(IENeuQuant, NegativeBiasKeepsItsSign) {
  auto Bitmap = MakeRGB(2, 1, {MakeColorBGR(200, 200, 200), MakeColorBGR(30, 20, 10)});
  std::vector<TIEColorBGR> Palette(2);
  // The state is created directly: a TIEQuantizer given two colours for two entries would keep
  // them exactly and not run the net.
  auto State = NeuQuantCreate(*Bitmap, Palette, -1, 2);
  EXPECT_EQ(Palette, (std::vector<TIEColorBGR>{MakeColorBGR(29, 19, 10), MakeColorBGR(200, 200, 200)}));
  EXPECT_EQ(NeuQuantIndex(*State, MakeColorBGR(30, 20, 10)), 0);
  // The distance to entry 1 is 50 + 40 + 30 = 120, against 422 to entry 0.
  EXPECT_EQ(NeuQuantIndex(*State, MakeColorBGR(150, 160, 170)), 1);
}

TEST(IENeuQuant, IndexesNameANearestPaletteEntry) {
  TQuantizerSettings Settings(0, -1);
  auto Bitmap = MakeRGB(60, 50, RandomColors(3000, 3));
  for (std::int32_t NumColors : {2, 17, 64, 256}) {
    std::vector<TIEColorBGR> Palette(static_cast<std::size_t>(NumColors));
    TIEQuantizer Quantizer(*Bitmap, Palette, NumColors);
    ASSERT_EQ(Quantizer.Method(), 0);
    // A different seed from the image's, so the queries are mostly colours the net has not been
    // trained on.
    for (const TIEColorBGR Color : RandomColors(2000, 4)) {
      const std::int32_t Index = Quantizer.ColorIndex(Color);
      ASSERT_GE(Index, 0);
      ASSERT_LT(Index, NumColors);
      // Starts above 765, the largest possible distance, so the first entry always replaces it.
      std::int32_t Nearest = 1000;
      for (const TIEColorBGR Entry : Palette) Nearest = std::min(Nearest, Distance(Entry, Color));
      // Distances are compared, not indexes, since several entries may be equally near and any of
      // them is a correct answer.
      EXPECT_EQ(Distance(Palette[static_cast<std::size_t>(Index)], Color), Nearest);
    }
  }
}

// Images kept in a temporary file are read row by row, in the sampling order
// of the neural net too: the results are those of an image in memory.
TEST(IEQuantizer, FileBackedImagesGiveTheSameResults) {
  TEnoughDiskSpace Disk;
  const auto Pixels = RandomColors(50 * 40, 5);
  auto InMemory = MakeRGB(50, 40, Pixels);
  TIEBitmap InFile;
  // The threshold has to be set before the pixels are allocated, because the allocation decides
  // where they are kept.
  InFile.FileThreshold = 0;
  ASSERT_TRUE(InFile.AllocatePixels(50, 40, ie24RGB));
  // Without this check the test could compare two in-memory bitmaps and still pass.
  ASSERT_EQ(InFile.Location(), ieTempFile);
  FillRGB(InFile, Pixels);
  for (std::int32_t Method : {0, 1}) {
    // Quality 100 gives a sampling factor of 1, the densest sampling, so the neural net reads as
    // much of the file-backed image as it can.
    TQuantizerSettings Settings(Method, 100);
    std::vector<TIEColorBGR> MemoryPalette(32), FilePalette(32);
    TIEQuantizer FromMemory(*InMemory, MemoryPalette, 32);
    TIEQuantizer FromFile(InFile, FilePalette, 32);
    EXPECT_EQ(MemoryPalette, FilePalette) << Method;
    // Equal palettes do not prove equal lookup tables, so the indexes are compared for the image's
    // pixels as well.
    for (const TIEColorBGR Pixel : Pixels) ASSERT_EQ(FromMemory.ColorIndex(Pixel), FromFile.ColorIndex(Pixel));
  }
}

}  // namespace
