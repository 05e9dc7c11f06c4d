/*
 * Checks that bitmaps stored in a skin come back pixel for pixel, whole or as one frame of a
 * strip, and what happens to the caller's bitmap when they cannot. Skins are built in memory,
 * loaded into a reader and compared with the drawings they were made from. A failed lookup returns
 * false and raises nothing, but its effect differs: GetBitmap leaves the target as it was, while
 * GetBitmapFrame empties it if a skin is loaded.
 */
#include <gtest/gtest.h>

#include "graphics.h"
#include "memorystream.h"
#include "skin/generatedskins_win32.h"
#include "zizizarreader.h"

using namespace skinfiles;

namespace {

void LoadSkin(TzizIzarReader& Reader, const TBytes& File) {
  TReadOnlyMemoryStream Stream(File.data(), static_cast<std::int64_t>(File.size()));
  Reader.LoadFromStream(Stream);
}

// A 5 x 5 bitmap, to see that a failed lookup leaves it alone.
void MakeSentinel(TBitmap& Bitmap) {
  Bitmap.SetPixelFormat(pf24bit);
  Bitmap.SetSize(5, 5);
}

TEST(SkinReaderBitmaps, EveryGeneratedSkinReadsBackPixelForPixel) {
  for (const auto& [Name, Skin] : std::map<std::string, TGeneratedSkin>{{"light", LightSkin()},
                                                                        {"dark", DarkSkin()},
                                                                        {"bordered", BorderedSkin()},
                                                                        {"colours", ColoursOnlySkin()}}) {
    SCOPED_TRACE(Name);
    TzizIzarReader Reader;
    LoadSkin(Reader, Skin.Container());
    for (const auto& [Key, Drawing] : Skin.Bitmaps) {
      SCOPED_TRACE(Key);
      TBitmap Bitmap;
      ASSERT_TRUE(Reader.GetBitmap(Key, Bitmap));
      EXPECT_TRUE(HoldsDrawing(Bitmap, Drawing));
    }
    TBitmap Missing;
    // Asks for a name the skin may lack. For a skin without bitmaps the loop above runs zero times
    // and this is the only check.
    EXPECT_EQ(Reader.GetBitmap("ButtonImage", Missing), Skin.Bitmaps.contains("ButtonImage"));
  }
}

TEST(SkinReaderBitmaps, BitmapFilesOfEveryDepthAndHeaderReadBack) {
  // Two colours, which every palette depth holds exactly.
  const TDrawing Drawing{13, 7, [](std::int32_t X, std::int32_t Y) {
                           return (X + Y) % 2 == 0 ? TIEColorBGR{10, 200, 30} : TIEColorBGR{220, 40, 90};
                         }};
  struct TDepth {
    std::int32_t BitsPerSample, SamplesPerPixel;
  };
  // These come to 1, 4, 8 and 24 bits a pixel. At a width of 13 the rows take 2, 7, 13 and 39
  // bytes, none a multiple of 4, so every depth also tests the padding of rows.
  for (const TDepth Depth : {TDepth{1, 1}, TDepth{4, 1}, TDepth{8, 1}, TDepth{8, 3}}) {
    for (const std::uint8_t Version : {1, 2, 3}) {
      SCOPED_TRACE(std::to_string(Depth.BitsPerSample * Depth.SamplesPerPixel) + " bits, version " +
                   std::to_string(Version));
      TzizIzarReader Reader;
      LoadSkin(Reader, BuildSkinContainer({BitmapEntry(
                           "Image", BmpFile(Drawing, Depth.BitsPerSample, Depth.SamplesPerPixel, Version))}));
      TBitmap Bitmap;
      ASSERT_TRUE(Reader.GetBitmap("Image", Bitmap));
      EXPECT_TRUE(HoldsDrawing(Bitmap, Drawing));
    }
  }
}

TEST(SkinReaderBitmaps, AFrameIsCutFromItsStrip) {
  const TDrawing Strip = FrameStrip(30, 20, 3, 77);
  TzizIzarReader Reader;
  LoadSkin(Reader, BuildSkinContainer({BitmapEntry("ButtonImage", BmpFile(Strip))}));
  TBitmap Frame;
  ASSERT_TRUE(Reader.GetBitmapFrame("buttonimage", Frame, 2, 3));
  // Frames count from 1: the second of three, each 30 wide, covers columns 30 to 59 of the strip.
  EXPECT_TRUE(HoldsDrawing(Frame, {30, 20, [&](std::int32_t X, std::int32_t Y) { return Strip.Pixel(X + 30, Y); }}));

  EXPECT_FALSE(Reader.GetBitmapFrame("NoSuchImage", Frame, 1, 3));
  EXPECT_EQ(Frame.Width(), 0);
  EXPECT_EQ(Frame.Height(), 0);
}

TEST(SkinReaderBitmaps, WithoutASkinNoBitmapIsTouched) {
  TzizIzarReader Reader;
  TBitmap Bitmap;
  MakeSentinel(Bitmap);
  EXPECT_FALSE(Reader.GetBitmap("ButtonImage", Bitmap));
  // Without a skin even the frame lookup leaves the bitmap alone, unlike the failed one in a
  // loaded skin above.
  EXPECT_FALSE(Reader.GetBitmapFrame("ButtonImage", Bitmap, 1, 3));
  EXPECT_EQ(Bitmap.Width(), 5);
}

// Painters ask for bitmaps inside their paint handlers, where nothing may be
// raised: an entry that is no bitmap the framework reads answers as a missing one.
TEST(SkinReaderBitmaps, AnEntryThatIsNoBitmapReadsAsAMissingOne) {
  const TDrawing Small = FrameStrip(3, 3, 1, 10);
  TBytes Truncated = BmpFile(Small);
  Truncated.resize(Truncated.size() - 4);
  TBytes HugeRows = BmpFile(Small);
  Put32(HugeRows, 18, 0x7FFFFFFF);  // a width whose rows the file cannot hold
  // Run lengths of this kind belong to 8-bit bitmaps, hence the drawing with one 8-bit sample a
  // pixel.
  TBytes RunLengths = BmpFile(FrameStrip(8, 8, 1, 10), 8, 1, 1);
  Put32(RunLengths, 30, 1);  // rows coded as run lengths, which skins do not use
  const std::vector<std::pair<const char*, TBytes>> Cases = {
      {"text", {'n', 'o', 't', ' ', 'a', ' ', 'b', 'i', 't', 'm', 'a', 'p'}},
      {"empty", {}},
      {"truncated rows", Truncated},
      {"rows larger than the file", HugeRows},
      {"run lengths", RunLengths},
  };
  for (const auto& [What, File] : Cases) {
    SCOPED_TRACE(What);
    TzizIzarReader Reader;
    LoadSkin(Reader, BuildSkinContainer({BitmapEntry("ButtonImage", File)}));
    // The container itself is valid, so loading succeeds; the bad bytes only matter once a bitmap
    // is asked for.
    ASSERT_TRUE(Reader.Loaded());
    TBitmap Bitmap;
    MakeSentinel(Bitmap);
    EXPECT_NO_THROW(EXPECT_FALSE(Reader.GetBitmap("ButtonImage", Bitmap)));
    // Checked before the frame lookup, which shrinks the same bitmap to nothing.
    EXPECT_EQ(Bitmap.Width(), 5);
    EXPECT_NO_THROW(EXPECT_FALSE(Reader.GetBitmapFrame("ButtonImage", Bitmap, 1, 3)));
    EXPECT_EQ(Bitmap.Width(), 0);
  }
}

}  // namespace
