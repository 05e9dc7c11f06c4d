// The I/O component's PNG wrappers: the background exchange, the alpha
// channel on saving, failures, and the routes of the dispatch.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "formatregistry.h"
#include "graphicserrors.h"
#include "iebitmap.h"
#include "iepixelhelpers.h"
#include "iestreams.h"
#include "imagingio.h"
#include "ioparams.h"
#include "memorystream.h"
#include "testdata.h"
#include "testtempdir.h"

namespace {

// Binary mode, since PNG data must not have its line ends translated.
std::string PngFileText(const std::wstring& Name) {
  std::ifstream In(std::filesystem::path(Name), std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// Blue grows with X up to 160 and green with Y up to 180, both within a byte, so no two pixels are
// alike. Pixel (4, 2), for instance, is {160, 180, 7}.
void PaintPicture(TIEBitmap& Bitmap) {
  Bitmap.AllocatePixels(5, 3, ie24RGB);
  for (std::int32_t Y = 0; Y < 3; ++Y) {
    for (std::int32_t X = 0; X < 5; ++X) {
      Bitmap.SetPixelBGR(X, Y, TIEColorBGR{static_cast<std::uint8_t>(X * 40), static_cast<std::uint8_t>(Y * 90), 7});
    }
  }
}

TEST(PngWrappers, AFileLoadTakesTheFilesBackgroundOrKeepsItsOwn) {
  const TColor Own = ColorBGRToTColor(TIEColorBGR{12, 34, 56});
  TImagingIO IO(nullptr);
  IO.SetBackground(Own);
  IO.LoadPngFile(TestDataPath("pngsuite", "basn2c08.png"));
  ASSERT_FALSE(IO.Aborting());
  EXPECT_EQ(IO.Params().FileType, ioPNG);
  // This file names no background, so the component's colour passes through the load unchanged.
  EXPECT_EQ(IO.GetBackground(), Own);

  // Red, as its bKGD chunk says.
  IO.LoadImageFile(TestDataPath("pngsuite", "ftbrn2c08.png"));
  ASSERT_FALSE(IO.Aborting());
  // TIEColorBGR lists red last, so {0, 0, 255} is pure red.
  EXPECT_EQ(IO.GetBackground(), ColorBGRToTColor(TIEColorBGR{0, 0, 255}));
  EXPECT_EQ(IO.Params().FileName, TestDataPath("pngsuite", "ftbrn2c08.png"));
}

TEST(PngWrappers, AStreamLoadGivesWhateverBackgroundTheParametersHeld) {
  TImagingIO Writer(nullptr);
  PaintPicture(*Writer.WorkingBitmap());
  TMemoryStream Stream;
  Writer.SaveImageStreamAs(Stream, ioPNG);
  ASSERT_FALSE(Writer.Aborting());

  TImagingIO IO(nullptr);
  // The component's colour, the parameters' colour and the file's black are all different, so the
  // result tells which of the three was taken.
  IO.SetBackground(ColorBGRToTColor(TIEColorBGR{1, 1, 1}));
  IO.Params().PngBackground = TIEColorBGR{90, 80, 70};
  // Our file carries the background it was written with (black).
  Stream.SetPosition(0);
  IO.LoadPngStream(Stream);
  ASSERT_FALSE(IO.Aborting());
  EXPECT_EQ(IO.GetBackground(), ColorBGRToTColor(TIEColorBGR{0, 0, 0}));
  // The last pixel of the last row, which comes out right only if all the rows before it were
  // decoded in step.
  EXPECT_EQ(IO.WorkingBitmap()->GetPixelBGR(4, 2), Writer.WorkingBitmap()->GetPixelBGR(4, 2));

  // A file without bKGD: the parameters' colour, not the component's.
  TImagingIO Plain(nullptr);
  Plain.SetBackground(ColorBGRToTColor(TIEColorBGR{1, 1, 1}));
  Plain.Params().PngBackground = TIEColorBGR{90, 80, 70};
  TIEWideFileStream File(TestDataPath("pngsuite", "basn2c08.png"), fmOpenRead | fmShareDenyWrite);
  Plain.LoadImageStreamAs(File, ioPNG);
  ASSERT_FALSE(Plain.Aborting());
  // Here a stream load differs from a file load: the component's {1, 1, 1} is not handed to the
  // parameters first, so their own colour comes out.
  EXPECT_EQ(Plain.GetBackground(), ColorBGRToTColor(TIEColorBGR{90, 80, 70}));
  // A stream has no name to record, even when a file lies behind it.
  EXPECT_TRUE(Plain.Params().FileName.empty());
}

TEST(PngWrappers, ASaveCarriesTheAlphaChannelAndLeavesTheBitmapAsItWas) {
  TTestTempDir Dir;
  const std::wstring Name = Dir.File("alpha.png");
  TImagingIO IO(nullptr);
  TIEBitmap& Bitmap = *IO.WorkingBitmap();
  PaintPicture(Bitmap);
  // Only row 1 gets alpha values, 0 to 240 in steps of 60, so column 3 holds 180. The other rows
  // stay opaque, which the reader checks at (3, 2).
  for (std::int32_t X = 0; X < 5; ++X) Bitmap.SetAlphaAt(X, 1, static_cast<std::uint8_t>(X * 60));
  IO.SaveImageFile(Name);
  ASSERT_FALSE(IO.Aborting());
  EXPECT_EQ(IO.Params().FileType, ioPNG);
  ASSERT_TRUE(Bitmap.HasAlpha());
  // Merging the alpha channel into the file's pixels must not show in the caller's bitmap: it
  // keeps its 24-bit format and its separate alpha.
  EXPECT_EQ(Bitmap.GetPixelFormat(), ie24RGB);
  EXPECT_EQ(Bitmap.GetAlphaAt(3, 1), 180);

  TImagingIO Reader(nullptr);
  Reader.LoadImageFile(Name);
  ASSERT_FALSE(Reader.Aborting());
  TIEBitmap& Read = *Reader.WorkingBitmap();
  ASSERT_TRUE(Read.HasAlpha());
  EXPECT_EQ(Read.GetAlphaAt(3, 1), 180);
  EXPECT_EQ(Read.GetAlphaAt(3, 2), 255);
  EXPECT_EQ(Read.GetPixelBGR(3, 2), Bitmap.GetPixelBGR(3, 2));
  Reader.ReadFileParams(Name);
  EXPECT_EQ(Reader.Params().FileType, ioPNG);
  // The file holds four samples a pixel, three of colour and one of alpha.
  EXPECT_EQ(Reader.Params().SamplesPerPixel, 4);
}

TEST(PngWrappers, FailuresLeaveNoHalfImageAsSuccessAndNoHalfFile) {
  TTestTempDir Dir;
  // Cut inside its image data.
  const std::string Whole = PngFileText(TestDataPath("pngsuite", "basn2c08.png"));
  // Half of the file keeps the signature and header intact, so the load starts normally and fails
  // only while it reads pixels.
  const std::wstring Cut = Dir.File("cut.png", Whole.substr(0, Whole.size() / 2));
  TImagingIO IO(nullptr);
  IO.LoadPngFile(Cut);
  EXPECT_TRUE(IO.Aborting());
  // Damaged data ends in Aborting without an exception, and the file type is set all the same.
  EXPECT_EQ(IO.Params().FileType, ioPNG);

  // A file that cannot be opened raises, and Aborting stays set.
  TImagingIO Missing(nullptr);
  EXPECT_ANY_THROW(Missing.LoadPngFile(Dir.File("missing.png")));
  EXPECT_TRUE(Missing.Aborting());

  // A save the library refuses (a 16-bit palette) leaves the target as it was.
  const std::wstring Target = Dir.File("target.png", "previous content");
  TImagingIO Saver(nullptr);
  PaintPicture(*Saver.WorkingBitmap());
  // One sample a pixel asks for a palette image, and PNG allows palette indexes of 8 bits at most.
  Saver.Params().SamplesPerPixel = 1;
  Saver.Params().BitsPerSample = 16;
  // The refusal reaches the caller as an exception, and the old content checked next shows that
  // nothing was written over the target before that.
  EXPECT_THROW(Saver.SavePngFile(Target), EInvalidGraphic);
  EXPECT_EQ(PngFileText(Target), "previous content");
}

}  // namespace
