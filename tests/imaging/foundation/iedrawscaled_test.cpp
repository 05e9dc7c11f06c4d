/*
 * Compares the engine's scaled drawing, pixel for pixel, with a reference drawing over formats,
 * scales, alpha, opacity, filters, grey windows, colour adjustments and operations. The sweeps go
 * through DrawsAsReference, which draws one request both ways onto separate copies of the
 * destination and leaves the destination itself unchanged. Other tests call the engine directly to
 * see what a finished image alone cannot show: which tables come back, which renderer ran, how a
 * blend rounds and what row reuse copies.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "drawfixtures.h"
#include "drawreference.h"
#include "iebitmap.h"
#include "imaging/netpbmread.h"
#include "platform.h"
#include "testdata.h"

namespace {

// Source rectangle (2, 3) 21 × 15 of a 25 × 19 source, drawn at (4, 2) of a
// 70 × 50 destination at each scale.
struct TScale {
  const char* Name;
  std::int32_t DestWidth, DestHeight;
};
// The names read source to destination: "1:3" enlarges 21 columns to 63, "3:1" reduces them to 7.
// In "7:5" the width is exact, 21 to 15, but 15 rows would give 10.7 and get 11, so the two axes
// scale by slightly different ratios.
constexpr TScale Scales[] = {{"1:1", 21, 15}, {"1:3", 63, 45}, {"3:1", 7, 5}, {"7:5", 15, 11}};

// Indexed by AlphaCase: in the last case the source has an alpha channel, but the drawing is told
// not to use it.
const char* const AlphaNames[] = {"no alpha channel", "alpha used", "alpha not used"};

std::string Describe(TIEBitmapPixelFormat Format, const TScale& Scale, int AlphaCase, std::uint8_t Opacity,
                     TResampleFilter Filter) {
  return "format " + std::to_string(Format) + ", scale " + Scale.Name + ", " + AlphaNames[AlphaCase] + ", opacity " +
         std::to_string(Opacity) + ", filter " + std::to_string(Filter);
}

// Draws Source onto a copy of Dest with the engine and with the reference.
::testing::AssertionResult DrawsAsReference(TIEBitmap& Source, TIEBitmap& Dest, const TReferenceDraw& Draw) {
  auto Drawn = CopyOf(Dest);
  auto Expected = CopyOf(Dest);
  TIEDestRowTable Rows;
  TIEScaleTable XTable, YTable;
  // Only gives the pointer below something to point to; without a clip rectangle the engine gets
  // null, not an empty rectangle.
  const TRect Clip = Draw.Clip.value_or(TRect{});
  // The two bare flags are row reuse and table freeing. Reuse is off because a reused row brings
  // along the columns outside the drawing; freeing is on because nobody looks at the tables
  // afterwards.
  Source.DrawScaledToIEBitmapFull(*Drawn, Rows, XTable, YTable, Draw.Clip ? &Clip : nullptr, Draw.DestX, Draw.DestY,
                                  Draw.DestWidth, Draw.DestHeight, Draw.SrcX, Draw.SrcY, Draw.SrcWidth, Draw.SrcHeight,
                                  Draw.UseAlpha, false, Draw.Opacity, Draw.Filter, true, Draw.Operation);
  ReferenceDrawScaled(Source, *Expected, Draw);
  return SamePixels(*Drawn, *Expected);
}

TEST(DrawScaled, EveryFormatScaleAlphaOpacityAndFilterDrawsAsItsPixelsSay) {
  auto Dest = MakeDrawDest(70, 50, 5);
  for (TIEBitmapPixelFormat Format : DrawableFormats) {
    for (int AlphaCase = 0; AlphaCase < 3; ++AlphaCase) {
      auto Source = MakeDrawSource(Format, 25, 19, 11);
      if (AlphaCase > 0) AddVariedAlpha(*Source);
      for (const TScale& Scale : Scales) {
        for (std::uint8_t Opacity : {std::uint8_t{255}, std::uint8_t{97}}) {
          // The counter is an int because an enum has no ++; the loop relies on consecutive filter
          // values from rfNone to rfProjectWB.
          for (int Filter = rfNone; Filter <= rfProjectWB; ++Filter) {
            // The largest drawing ends before column 4 + 63 = 67 and row 2 + 45 = 47, so every
            // scale fits the 70 × 50 destination and no clipping is involved.
            TReferenceDraw Draw{4, 2, Scale.DestWidth, Scale.DestHeight, 2, 3, 21, 15};
            Draw.UseAlpha = AlphaCase != 2;
            Draw.Opacity = Opacity;
            Draw.Filter = static_cast<TResampleFilter>(Filter);
            ASSERT_TRUE(DrawsAsReference(*Source, *Dest, Draw))
                << Describe(Format, Scale, AlphaCase, Opacity, Draw.Filter);
          }
        }
      }
    }
  }
}

TEST(DrawScaled, ColourAdjustmentsAndOperationsOfTheColourFormats) {
  auto Dest = MakeDrawDest(70, 50, 6);
  for (TIEBitmapPixelFormat Format : {ie24RGB, ieRGB32, ieRGB48}) {
    auto Source = MakeDrawSource(Format, 25, 19, 12);
    AddVariedAlpha(*Source);
    for (const TScale& Scale : {Scales[0], Scales[3]}) {
      for (std::int32_t Contrast : {0, 35, -40}) {
        for (bool Offsets : {false, true}) {
          for (std::int32_t Operation : {0, 4, 11, 16, 29, 34}) {
            for (std::uint8_t Opacity : {std::uint8_t{255}, std::uint8_t{97}}) {
              for (TResampleFilter Filter : {rfNone, rfTriangle}) {
                // The inner loops share one source, so its adjustments are set again before each
                // drawing. The offsets are filled in even when disabled, so runs with and without
                // them differ only in the switch.
                Source->Contrast = Contrast;
                Source->ChannelOffsetsEnabled = Offsets;
                Source->ChannelOffsets[0] = 10;
                Source->ChannelOffsets[1] = -20;
                Source->ChannelOffsets[2] = 300;
                TReferenceDraw Draw{4, 2, Scale.DestWidth, Scale.DestHeight, 2, 3, 21, 15};
                Draw.Opacity = Opacity;
                Draw.Operation = Operation;
                Draw.Filter = Filter;
                ASSERT_TRUE(DrawsAsReference(*Source, *Dest, Draw))
                    << "format " << Format << ", scale " << Scale.Name << ", contrast " << Contrast << ", offsets "
                    << Offsets << ", operation " << Operation << ", opacity " << int(Opacity) << ", filter " << Filter;
              }
            }
          }
        }
      }
    }
  }
}

TEST(DrawScaled, GreyLevelWindows) {
  auto Dest = MakeDrawDest(70, 50, 7);
  // Bounds such as 20.7 and 1000.5 are not whole numbers, so engine and reference must also agree
  // on how a level near a bound is rounded.
  const struct {
    TIEBitmapPixelFormat Format;
    double Black, White;
  } Cases[] = {{ie8g, 20.7, 200.2}, {ie8g, 0, 64}, {ieGray16, 1000.5, 60000}, {ie32f, 0.1, 0.8}, {ie32f, -0.2, 1.3}};
  for (const auto& C : Cases) {
    auto Source = MakeDrawSource(C.Format, 25, 19, 13);
    Source->DisplayBlack = C.Black;
    Source->DisplayWhite = C.White;
    for (const TScale& Scale : Scales) {
      ASSERT_TRUE(DrawsAsReference(*Source, *Dest, {4, 2, Scale.DestWidth, Scale.DestHeight, 2, 3, 21, 15}))
          << "format " << C.Format << ", window " << C.Black << ".." << C.White << ", scale " << Scale.Name;
    }
  }
}

TEST(DrawScaled, OneToOneWithoutAlphaIsAPlainCopyWithoutTables) {
  auto Source = MakeDrawSource(ie24RGB, 25, 19, 14);
  auto Dest = MakeDrawDest(30, 20, 8);
  auto Before = CopyOf(*Dest);
  TIEDestRowTable Rows;
  TIEScaleTable XTable, YTable;
  // FreeTables is off, so any scale tables built would come back to the caller. Empty ones
  // afterwards show that none were built, although a filter was asked for.
  Source->DrawScaledToIEBitmapFull(*Dest, Rows, XTable, YTable, nullptr, 4, 2, 21, 15, 2, 3, 21, 15, false, false, 255,
                                   rfLanczos3, false, 0);
  EXPECT_TRUE(XTable.empty());
  EXPECT_TRUE(YTable.empty());
  EXPECT_EQ(Rows.size(), 20u);
  for (std::int32_t Y = 0; Y < 20; ++Y) {
    const bool RowDrawn = Y >= 2 && Y < 17;
    EXPECT_EQ(std::memcmp(Dest->GetRow(Y), Before->GetRow(Y), 12), 0) << Y;
    // Byte 12 is destination column 4 and byte 6 is source column 2; 21 pixels take 63 bytes. Row
    // Y shows source row Y − 2 + 3, hence Y + 1.
    if (RowDrawn) EXPECT_EQ(std::memcmp(Dest->GetRow(Y) + 12, Source->GetRow(Y + 1) + 6, 63), 0) << Y;
    // The rest of the 90-byte row must be untouched: 15 bytes after 12 + 63 = 75 in a drawn row,
    // or 78 bytes after the first 12 in any other.
    EXPECT_EQ(std::memcmp(Dest->GetRow(Y) + (RowDrawn ? 75 : 12), Before->GetRow(Y) + (RowDrawn ? 75 : 12),
                          RowDrawn ? 15 : 78),
              0)
        << Y;
  }
}

TEST(DrawScaled, PublicPhotoAtPreviewAndZoomSizes) {
  TIEBitmap Photo;
  ASSERT_TRUE(ReadNetpbmFile(TestDataPath("jpeg-testimages", "testorig.ppm"), Photo))
      << "scripts/fetch-test-data provides libjpeg-turbo's test images";
  const std::int32_t W = Photo.GetWidth(), H = Photo.GetHeight();
  // Leaves room for the doubled photo at (5, 3), with a margin on each side in which stray writes
  // would show.
  auto Dest = MakeDrawDest(2 * W + 10, 2 * H + 10, 9);
  const struct {
    std::int32_t Width, Height;
    TResampleFilter Filter;
  } Cases[] = {
      {W, H, rfNone},         {100, 66, rfNone},         {100, 66, rfFastLinear},           {100, 66, rfLanczos3},
      {2 * W, 2 * H, rfNone}, {2 * W, 2 * H, rfBicubic}, {W * 3 / 7, H * 5 / 7, rfTriangle}};
  for (const auto& C : Cases) {
    for (std::uint8_t Opacity : {std::uint8_t{255}, std::uint8_t{200}}) {
      ASSERT_TRUE(DrawsAsReference(Photo, *Dest, {5, 3, C.Width, C.Height, 0, 0, W, H, true, Opacity, C.Filter}))
          << C.Width << " x " << C.Height << ", filter " << C.Filter << ", opacity " << int(Opacity);
    }
  }
  // At 1:1 the photo is copied exactly.
  auto Drawn = MakeDrawDest(W, H, 10);
  Photo.DrawScaledToIEBitmap(*Drawn, 0, 0, W, H, 0, 0, W, H);
  for (std::int32_t Y = 0; Y < H; ++Y) ASSERT_EQ(std::memcmp(Drawn->GetRow(Y), Photo.GetRow(Y), 3 * W), 0) << Y;
}

TEST(DrawScaled, ReusedRowsCopyTheWholePreviousRow) {
  // Enlarged three times, each source row makes about three destination rows;
  // a reused row is the previous destination row in full, the columns outside
  // the drawing included.
  // The source row of destination row Y, as the reference maps it.
  const auto SourceRow = [](std::int32_t Y) {
    // The ratio is rounded to double first, which puts it just below 1/3, and then multiplied in
    // long double. Where that type is wider, row 5 gives a little less than 3 + 1 and truncates to
    // 3, so rows 2 to 5 all show source row 3.
    return static_cast<std::int32_t>((Y - 2) * static_cast<long double>(static_cast<double>(15.0L / 45)) + 3);
  };
  for (TIEBitmapPixelFormat Format : {ie24RGB, ieRGB32, ie1g}) {
    auto Typed = MakeDrawSource(Format, 25, 19, 15);
    auto Dest = MakeDrawDest(70, 50, 11);
    auto Plain = CopyOf(*Dest);
    TIEDestRowTable Rows;
    TIEScaleTable XTable, YTable;
    Typed->DrawScaledToIEBitmapFull(*Dest, Rows, XTable, YTable, nullptr, 4, 2, 63, 45, 2, 3, 21, 15, false, true, 255,
                                    rfNone, true, 0);
    ReferenceDrawScaled(*Typed, *Plain, {4, 2, 63, 45, 2, 3, 21, 15});
    for (std::int32_t Y = 2; Y < 47; ++Y) {
      // Walks back to the first destination row that shows the same source row, the one really
      // drawn; the later ones are copies of it. Row 4 must therefore equal reference row 2 in
      // full, with row 2's old pixels in columns 0 to 3 and 67 to 69.
      std::int32_t First = Y;
      while (First > 2 && SourceRow(First - 1) == SourceRow(Y)) --First;
      ASSERT_EQ(std::memcmp(Dest->GetRow(Y), Plain->GetRow(First), static_cast<std::size_t>(Dest->GetRowLength())), 0)
          << "format " << Format << ", row " << Y;
    }
  }
}

// Which renderer the engine chose.
class TRecordingBitmap : public TIEBitmap {
 public:
  using TIEBitmap::TIEBitmap;
  void RenderRowsRGB24(const TIERenderRowsArgs& Args) override {
    Calls += "plain ";
    TIEBitmap::RenderRowsRGB24(Args);
  }
  void RenderRowsRGB24Alpha(const TIERenderRowsArgs& Args) override {
    Calls += "alpha ";
    TIEBitmap::RenderRowsRGB24Alpha(Args);
  }
  // Grows over all drawings and is not cleared between them, so four drawings leave four words in
  // order.
  std::string Calls;
};

TEST(DrawScaled, TheAlphaRendererRunsOnlyForOpacityOrAnAlphaChannelThatIsNotSolid) {
  TRecordingBitmap Source(8, 8, ie24RGB);
  Source.FillAll(0);
  auto Dest = MakeDrawDest(8, 8, 12);
  Source.DrawScaledToIEBitmap(*Dest, 0, 0, 8, 8, 0, 0, 8, 8, 255);
  Source.GetAlphaBitmap()->FillAll(255);  // an alpha channel, Solid
  Source.DrawScaledToIEBitmap(*Dest, 0, 0, 8, 8, 0, 0, 8, 8, 255);
  Source.DrawScaledToIEBitmap(*Dest, 0, 0, 8, 8, 0, 0, 8, 8, 254);
  // The alpha values are still all 255: the engine goes by the flag, not by the pixels, so
  // clearing it is enough to bring in the alpha renderer at full opacity.
  Source.GetAlphaBitmap()->Solid = false;
  Source.DrawScaledToIEBitmap(*Dest, 0, 0, 8, 8, 0, 0, 8, 8, 255);
  EXPECT_EQ(Source.Calls, "plain plain alpha alpha ");
}

TEST(DrawScaled, HalfOpacityOfBlackOverWhiteRoundsTowardMinusInfinity) {
  TIEBitmap Source(4, 4, ie24RGB);
  Source.FillAll(0);
  TIEBitmap Dest(4, 4, ie24RGB);
  Dest.FillAll(0xFFFFFF);
  // Taken in 256ths, the change is (0 − 255) × 128 / 256 = −127.5. Rounded down to −128 it leaves
  // 127; cut toward zero it would leave 128.
  Source.DrawScaledToIEBitmap(Dest, 0, 0, 4, 4, 0, 0, 4, 4, 128);
  EXPECT_EQ(Dest.GetPixelBGR(2, 2), MakeColorBGR(127, 127, 127));
}

TEST(DrawScaled, AnOperationAtOneToOneTakesTheTablePath) {
  auto Source = MakeDrawSource(ie24RGB, 10, 10, 16);
  auto Dest = MakeDrawDest(10, 10, 13);
  auto Expected = CopyOf(*Dest);
  TIEDestRowTable Rows;
  TIEScaleTable XTable, YTable;
  // Sizes match and alpha is off, as in the plain copy, so operation 4 is what makes the engine
  // build tables. With FreeTables off they come back and can be checked: the identity mapping, 0
  // to 9.
  Source->DrawScaledToIEBitmapFull(*Dest, Rows, XTable, YTable, nullptr, 0, 0, 10, 10, 0, 0, 10, 10, false, false, 255,
                                   rfNone, false, 4);
  EXPECT_EQ(XTable, (TIEScaleTable{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(YTable.size(), 10u);
  TReferenceDraw Draw{0, 0, 10, 10, 0, 0, 10, 10};
  Draw.Operation = 4;
  ReferenceDrawScaled(*Source, *Expected, Draw);
  EXPECT_TRUE(SamePixels(*Dest, *Expected));
}

TEST(DrawScaled, APaletteBitmapWithoutPaletteDrawsNothing) {
  std::vector<std::uint8_t> Indexes(8 * 4, 7);
  TIEBitmap Source;
  Source.WrapMemory(Indexes.data(), 8, 4, ie8p, false);
  // Settles the premise first: index 7 has no colour to look up, so leaving the destination as it
  // was is the expected result.
  ASSERT_EQ(Source.GetPaletteCount(), 0);
  auto Dest = MakeDrawDest(8, 4, 14);
  auto Before = CopyOf(*Dest);
  Source.DrawScaledToIEBitmap(*Dest, 0, 0, 8, 4, 0, 0, 8, 4);
  EXPECT_TRUE(SamePixels(*Dest, *Before));
}

}  // namespace
