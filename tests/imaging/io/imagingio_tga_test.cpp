/*
 * Saves an image with an alpha channel as TGA and loads it back from a file, from a stream and as
 * parameters alone, using a second component so that nothing is carried over in memory.
 */
#include <gtest/gtest.h>

#include "formatregistry.h"
#include "imagingio.h"
#include "testtempdir.h"
#include "tgapcxfixtures.h"

using namespace tgapcxfixtures;

TEST(TgaWrappers, AlphaSurvivesASaveAndALoad) {
  TTestTempDir Dir;
  const std::wstring Name = Dir.File("alpha.tga");
  TImagingIO IO(nullptr);
  TIEBitmap& Bitmap = *IO.WorkingBitmap();
  PaintColors(Bitmap, 6, 4, DistinctColors(5));
  for (std::int32_t Y = 0; Y < 4; ++Y) {
    // Gives each of the 24 pixels its own alpha value within a byte, from 0 at (0, 0) to 5 * 40 +
    // 3 = 203 at (5, 3).
    for (std::int32_t X = 0; X < 6; ++X) Bitmap.SetAlphaAt(X, Y, static_cast<std::uint8_t>(X * 40 + Y));
  }
  IO.SaveImageFile(Name);
  ASSERT_FALSE(IO.Aborting());
  EXPECT_EQ(IO.Params().FileType, ioTGA);

  TImagingIO Reader(nullptr);
  Reader.LoadImageFile(Name);
  ASSERT_FALSE(Reader.Aborting());
  TIEBitmap& Read = *Reader.WorkingBitmap();
  EXPECT_TRUE(SamePixels(Bitmap, Read));
  ASSERT_TRUE(Read.HasAlpha());
  EXPECT_EQ(Read.GetAlphaAt(5, 3), 5 * 40 + 3);
  EXPECT_EQ(Read.GetAlphaAt(0, 0), 0);

  // Through a stream, and the parameters alone.
  TMemoryStream Stream;
  IO.SaveImageStreamAs(Stream, ioTGA);
  Stream.SetPosition(0);
  Reader.LoadImageStream(Stream);
  EXPECT_EQ(Reader.Params().FileType, ioTGA);
  EXPECT_EQ(Reader.WorkingBitmap()->GetAlphaAt(5, 3), 5 * 40 + 3);
  Reader.ReadFileParams(Name);
  EXPECT_EQ(Reader.Params().FileType, ioTGA);
  // Three colour samples and one for alpha.
  EXPECT_EQ(Reader.Params().SamplesPerPixel, 4);
}
