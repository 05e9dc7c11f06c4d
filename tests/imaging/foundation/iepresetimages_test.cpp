#include "iepresetimages.h"

#include <gtest/gtest.h>

#include <array>
#include <span>

#include "iepresetimagedata.h"
#include "imaging/stoppedlibrary.h"
#include "pngtestdecoder.h"

namespace {

struct TExpectedPreset {
  std::uint32_t DataSize;
  std::uint32_t Width;
  std::uint32_t Height;
  std::uint8_t ColorType;
  TRect Area;
  // The colour, with alpha, of every pixel of the area: where an image goes.
  std::array<std::uint8_t, 4> Window;
};

// Colour types: 6 RGBA, 2 RGB, 3 palette.
const TExpectedPreset ExpectedPresets[] = {
    {9376, 162, 159, 6, {18, 29, 140, 119}, {0, 0, 0, 0}},
    {1055, 112, 100, 2, {13, 1, 95, 98}, {46, 42, 40, 255}},
    {1252, 163, 108, 3, {30, 14, 147, 92}, {40, 44, 52, 255}},
    {3329, 150, 150, 3, {17, 17, 131, 131}, {0, 0, 0, 0}},
};

bool IsWindow(const TTestPng& Png, std::uint32_t X, std::uint32_t Y, const std::array<std::uint8_t, 4>& Window) {
  return std::equal(Window.begin(), Window.end(), Png.Pixel(X, Y));
}

TEST(PresetImages, TheStartedLibraryListsTheFourPicturesInOrder) {
  const auto& Images = IEPresetImages();
  ASSERT_EQ(Images.size(), 4U);
  for (std::size_t I = 0; I < 4; ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(Images[I]->DataSize, ExpectedPresets[I].DataSize);
    EXPECT_EQ(Images[I]->Data, IEPresetImageFiles[I].data());
    EXPECT_EQ(Images[I]->FileType, 8);
    EXPECT_EQ(Images[I]->Area, ExpectedPresets[I].Area);
  }
}

TEST(PresetImages, ShutDownFreesTheListAndStartUpBuildsItAgain) {
  {
    const TStoppedImagingLibrary Stopped;
    EXPECT_TRUE(IEPresetImages().empty());
    InitImagingLibrary();
    EXPECT_EQ(IEPresetImages().size(), 4U);
    DoneImagingLibrary();
    EXPECT_TRUE(IEPresetImages().empty());
  }
  EXPECT_EQ(IEPresetImages().size(), 4U);
}

// Each file is a whole PNG of the recorded size and kind, and its area is
// exactly the region where an image goes: the window colour fills it and
// the ring of pixels around it is the picture's own.
TEST(PresetImages, EachFileIsAPictureWhoseAreaIsItsWindow) {
  for (std::size_t I = 0; I < 4; ++I) {
    SCOPED_TRACE(I);
    const TExpectedPreset& Preset = ExpectedPresets[I];
    ASSERT_EQ(IEPresetImageFiles[I].size(), Preset.DataSize);
    const TTestPng Png = DecodeTestPng(IEPresetImageFiles[I]);
    ASSERT_EQ(Png.Width, Preset.Width);
    ASSERT_EQ(Png.Height, Preset.Height);
    EXPECT_EQ(Png.ColorType, Preset.ColorType);
    EXPECT_EQ(Png.Chunks.front(), "IHDR");
    EXPECT_EQ(Png.Chunks.back(), "IEND");
    const TRect& Area = Preset.Area;
    for (std::int32_t Y = Area.Top - 1; Y <= Area.Bottom; ++Y) {
      for (std::int32_t X = Area.Left - 1; X <= Area.Right; ++X) {
        const bool Inside = X >= Area.Left && X < Area.Right && Y >= Area.Top && Y < Area.Bottom;
        if (X < 0 || Y < 0) continue;
        ASSERT_EQ(IsWindow(Png, X, Y, Preset.Window), Inside) << X << ", " << Y;
      }
    }
  }
}

TEST(PresetImages, KnownPixelsOfEachPicture) {
  const TTestPng Photo = DecodeTestPng(IEPresetImageFiles[0]);
  const std::uint8_t Tape[] = {238, 226, 170, 190};
  EXPECT_TRUE(std::equal(Tape, Tape + 4, Photo.Pixel(80, 15)));
  EXPECT_EQ(Photo.Pixel(12, 140)[3], 255);
  EXPECT_GE(Photo.Pixel(12, 140)[0], 230);
  EXPECT_EQ(Photo.Pixel(0, 0)[3], 0);
  // The drop shadow below the card's bottom-right corner.
  EXPECT_EQ(Photo.Pixel(150, 150)[3], 110);

  const TTestPng Film = DecodeTestPng(IEPresetImageFiles[1]);
  const std::uint8_t Hole[] = {236, 236, 228, 255};
  EXPECT_TRUE(std::equal(Hole, Hole + 4, Film.Pixel(5, 5)));
  EXPECT_TRUE(std::equal(Hole, Hole + 4, Film.Pixel(104, 99)));
  EXPECT_LE(Film.Pixel(5, 1)[0], 22);

  const TTestPng Television = DecodeTestPng(IEPresetImageFiles[2]);
  const std::uint8_t Rim[] = {168, 172, 176, 255};
  const std::uint8_t Knob[] = {60, 60, 60, 255};
  EXPECT_TRUE(std::equal(Rim, Rim + 4, Television.Pixel(28, 50)));
  EXPECT_TRUE(std::equal(Knob, Knob + 4, Television.Pixel(15, 34)));
  EXPECT_EQ(Television.Pixel(0, 105)[3], 0);

  const TTestPng Frame = DecodeTestPng(IEPresetImageFiles[3]);
  // Gold all round, from the outer edge to the opening.
  for (std::uint32_t X = 0; X < 150; ++X) {
    for (const std::uint32_t Y : {0u, 16u, 133u, 149u}) {
      ASSERT_EQ(Frame.Pixel(X, Y)[3], 255);
      ASSERT_GT(Frame.Pixel(X, Y)[0], Frame.Pixel(X, Y)[2]);
    }
  }
}

}  // namespace
