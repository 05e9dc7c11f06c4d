// The GIF loader of the I/O component: frames composed onto the logical
// screen up to the wanted one.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formatregistry.h"
#include "gifblend.h"
#include "gifbuilder.h"
#include "iebitmap.h"
#include "iestreams.h"
#include "imagingio.h"
#include "ioparams.h"

namespace {

// A, B, C and the background D, by their letters in the expected pictures.
const std::vector<TIEColorBGR> Colors{{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {9, 9, 9}};
constexpr std::uint8_t BackgroundIndex = 3;

// A letter is an opaque pixel of that table entry; "." is the background
// colour with alpha 0 (nothing drawn there, or cleared).
void ExpectPicture(TIEBitmap& Bitmap, const std::vector<std::string>& Rows) {
  ASSERT_EQ(Bitmap.GetHeight(), static_cast<std::int32_t>(Rows.size()));
  ASSERT_EQ(Bitmap.GetWidth(), static_cast<std::int32_t>(Rows[0].size()));
  for (std::int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
    for (std::int32_t X = 0; X < Bitmap.GetWidth(); ++X) {
      const char Letter = Rows[static_cast<std::size_t>(Y)][static_cast<std::size_t>(X)];
      const bool Cleared = Letter == '.';
      const TIEColorBGR Want = Colors[Cleared ? BackgroundIndex : static_cast<std::size_t>(Letter - 'A')];
      EXPECT_PRED2(BlendedFrom, Bitmap.GetPixelAsBGR(X, Y), Want) << X << "," << Y;
      EXPECT_EQ(Bitmap.GetAlphaAt(X, Y), Cleared ? 0 : 255) << X << "," << Y;
    }
  }
}

// Five frames on a screen of 8 x 6:
// 0: 7 x 6 of A, kept (disposal 1); column 7 stays empty.
// 1: 2 x 2 of B at (1, 1), restored to background (disposal 2).
// 2: one C at (5, 0), no graphic control.
// 3: 3 x 2 at (2, 2) with C transparent, restored to previous (disposal 3).
// 4: 2 x 1 of B at (6, 5).
std::vector<std::uint8_t> FiveFrames(bool DamageFrame2 = false) {
  TGifBuilder Gif(8, 6, Colors, 2, BackgroundIndex);
  Gif.GraphicControl(1, 10, std::nullopt);
  Gif.Image(0, 0, 7, 6, std::vector<std::uint8_t>(42, 0), 2);
  Gif.GraphicControl(2, 10, std::nullopt);
  Gif.Image(1, 1, 2, 2, {1, 1, 1, 1}, 2);
  Gif.Image(5, 0, 1, 1, {2}, 2);
  Gif.GraphicControl(3, 10, 2);
  Gif.Image(2, 2, 3, 2, {2, 3, 2, 1, 2, 3}, 2);
  Gif.GraphicControl(0, 10, std::nullopt);
  Gif.Image(6, 5, 2, 1, {1, 1}, 2);
  std::vector<std::uint8_t> Bytes = Gif.Build();
  if (DamageFrame2) {
    // Frame 2's code size byte: header and table, two 8-byte controls, two
    // descriptors, frame 0 and 1 data, then frame 2's descriptor.
    std::size_t At = 13 + 12;
    std::int32_t Images = 0;
    while (Images < 3) {
      if (Bytes[At] == 0x21) {
        At += 8;
        continue;
      }
      At += 10;
      if (++Images == 3) break;
      ++At;
      while (Bytes[At] != 0) At += Bytes[At] + 1u;
      ++At;
    }
    Bytes[At] = 10;
  }
  return Bytes;
}

struct TComposed {
  TImagingIO IO{nullptr};
  std::int32_t Count = 0;
  std::vector<std::int32_t> Progress;
};

void Compose(const std::vector<std::uint8_t>& Bytes, std::int32_t Index, TComposed& Result) {
  Result.IO.OnProgress = [&Result](TObject*, std::int32_t Percent) { Result.Progress.push_back(Percent); };
  Result.IO.Params().SetImageIndex(Index);
  TIEMemStream Stream(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
  Result.Count = Result.IO.LoadGifStreamEx(Stream);
}

struct TCompositionCase {
  std::int32_t Index;
  std::vector<std::string> Picture;
  // The transparent colour of the last frame composed, else the background.
  std::uint8_t BackgroundEntry;
};

TEST(GifFrameComposer, FramesUpToTheWantedOneOnTheLogicalScreen) {
  const std::vector<std::string> AllFive{"AAAAACA.", "A..AAAA.", "A..DAAA.", "AABADAA.", "AAAAAAA.", "AAAAAABB"};
  const std::vector<TCompositionCase> Cases{
      {0, {"AAAAAAA.", "AAAAAAA.", "AAAAAAA.", "AAAAAAA.", "AAAAAAA.", "AAAAAAA."}, BackgroundIndex},
      {1, {"AAAAAAA.", "ABBAAAA.", "ABBAAAA.", "AAAAAAA.", "AAAAAAA.", "AAAAAAA."}, BackgroundIndex},
      // Frame 1's area is cleared to the background, alpha 0.
      {2, {"AAAAACA.", "A..AAAA.", "A..AAAA.", "AAAAAAA.", "AAAAAAA.", "AAAAAAA."}, BackgroundIndex},
      // Transparent pixels keep what lies below, cleared or not.
      {3, {"AAAAACA.", "A..AAAA.", "A..DAAA.", "AABADAA.", "AAAAAAA.", "AAAAAAA."}, 2},
      // Restoring to the previous picture leaves frame 3 in place.
      {4, AllFive, BackgroundIndex},
      {9, AllFive, BackgroundIndex},
  };
  const std::vector<std::uint8_t> Bytes = FiveFrames();
  for (const TCompositionCase& Case : Cases) {
    SCOPED_TRACE(Case.Index);
    TComposed Result;
    Result.IO.WorkingBitmap()->AllocatePixels(3, 3, ie24RGB);
    Result.IO.WorkingBitmap()->GetAlphaBitmap()->FillAll(128);
    Compose(Bytes, Case.Index, Result);
    ASSERT_FALSE(Result.IO.Aborting());
    EXPECT_EQ(Result.Count, 5);
    TIEBitmap& Bitmap = *Result.IO.WorkingBitmap();
    EXPECT_EQ(Bitmap.GetPixelFormat(), ie24RGB);
    ExpectPicture(Bitmap, Case.Picture);
    const TIOParamsVals& Params = Result.IO.Params();
    EXPECT_EQ(Params.ImageIndex(), Case.Index);
    EXPECT_EQ(Params.ImageCount(), 5);
    // The parameters describe the composed picture.
    EXPECT_EQ(Params.GifDisposal, 2);
    EXPECT_EQ(Params.GifLeft, 0);
    EXPECT_EQ(Params.GifTop, 0);
    EXPECT_EQ(Params.FileType, ioGIF);
    EXPECT_EQ(Result.IO.GetBackground(), ColorBGRToTColor(Colors[Case.BackgroundEntry]));
  }
}

TEST(GifFrameComposer, ProgressComesFromTheReaderForFrame0AndPerFrameBeyond) {
  const std::vector<std::uint8_t> Bytes = FiveFrames();
  // Each frame composed also reports its share of the frames, and the finish
  // step reports 100.
  TComposed First;
  Compose(Bytes, 0, First);
  EXPECT_EQ(First.Progress, (std::vector<std::int32_t>{0, 30, 70, 100, 0, 100}));
  TComposed Fourth;
  Compose(Bytes, 3, Fourth);
  EXPECT_EQ(Fourth.Progress, (std::vector<std::int32_t>{0, 20, 40, 60, 100}));
}

TEST(GifFrameComposer, AFrameThatFailsKeepsTheLastComposition) {
  TComposed Result;
  Compose(FiveFrames(true), 4, Result);
  EXPECT_TRUE(Result.IO.Aborting());
  ExpectPicture(*Result.IO.WorkingBitmap(), {"AAAAAAA.", "ABBAAAA.", "ABBAAAA.", "AAAAAAA.", "AAAAAAA.", "AAAAAAA."});
}

TEST(GifFrameComposer, AFrameLargerThanTheScreenEnlargesTheCanvas) {
  TGifBuilder Gif(4, 3, Colors, 2, BackgroundIndex);
  Gif.Image(0, 0, 4, 3, std::vector<std::uint8_t>(12, 0), 2);
  Gif.GraphicControl(1, 0, 3);
  std::vector<std::uint8_t> Wide(24, 1);
  for (std::size_t Row = 0; Row < 4; ++Row) Wide[Row * 6 + 5] = 3;
  Wide[0] = 3;
  Gif.Image(0, 0, 6, 4, Wide, 2);
  TComposed Result;
  Compose(Gif.Build(), 1, Result);
  ASSERT_FALSE(Result.IO.Aborting());
  // The first frame stays at the top left; what it did not cover is empty.
  ExpectPicture(*Result.IO.WorkingBitmap(), {"ABBBB.", "BBBBB.", "BBBBB.", "BBBBB."});
}

TEST(GifFrameComposer, FramesOffTheScreenChangeNothing) {
  TGifBuilder Gif(4, 2, Colors, 2, BackgroundIndex);
  Gif.Image(0, 0, 3, 2, std::vector<std::uint8_t>(6, 0), 2);
  Gif.Image(4, 0, 2, 2, {1, 1, 1, 1}, 2);
  Gif.Image(0, 7, 2, 2, {1, 1, 1, 1}, 2);
  Gif.Image(3, 1, 2, 2, {2, 2, 2, 2}, 2);
  TComposed Result;
  Compose(Gif.Build(), 3, Result);
  ASSERT_FALSE(Result.IO.Aborting());
  ExpectPicture(*Result.IO.WorkingBitmap(), {"AAA.", "AAAC"});
}

TEST(GifFrameComposer, AScreenBeyondTheLimitsFailsCleanly) {
  TGifBuilder Gif(65535, 65535, Colors, 2, BackgroundIndex);
  Gif.Image(0, 0, 1, 1, {0}, 2);
  Gif.Image(0, 0, 1, 1, {1}, 2);
  TComposed Result;
  Compose(Gif.Build(), 1, Result);
  EXPECT_TRUE(Result.IO.Aborting());
}

TEST(GifFrameComposer, TheResultTakesThePixelFormatOfTheLastFrame) {
  const std::vector<TIEColorBGR> BlackWhite{{0, 0, 0}, {255, 255, 255}};
  TGifBuilder Gif(4, 1, BlackWhite, 1);
  Gif.Image(0, 0, 4, 1, {1, 0, 1, 0}, 1);
  Gif.Image(1, 0, 2, 1, {1, 1}, 1);
  TComposed Result;
  Compose(Gif.Build(), 1, Result);
  ASSERT_FALSE(Result.IO.Aborting());
  TIEBitmap& Bitmap = *Result.IO.WorkingBitmap();
  ASSERT_EQ(Bitmap.GetPixelFormat(), ie1g);
  for (std::int32_t X = 0; X < 4; ++X) {
    EXPECT_EQ(Bitmap.GetPixelAsBGR(X, 0), BlackWhite[X == 3 ? 0 : 1]) << X;
  }
}

TEST(GifFrameComposer, ASingleFrameIsTakenAsDecodedWithItsTransparencyAsAlpha) {
  TGifBuilder Gif(5, 5, Colors, 2, BackgroundIndex);
  Gif.GraphicControl(1, 0, 1);
  Gif.Image(1, 1, 2, 1, {1, 2}, 2);
  TComposed Result;
  Compose(Gif.Build(), 0, Result);
  ASSERT_FALSE(Result.IO.Aborting());
  EXPECT_EQ(Result.Count, 1);
  // Not placed on the screen: the frame itself, and its parameters.
  TIEBitmap& Bitmap = *Result.IO.WorkingBitmap();
  ASSERT_EQ(Bitmap.GetWidth(), 2);
  ASSERT_EQ(Bitmap.GetHeight(), 1);
  EXPECT_EQ(Bitmap.GetPixelAsBGR(0, 0), Colors[1]);
  EXPECT_EQ(Bitmap.GetAlphaAt(0, 0), 0);
  EXPECT_EQ(Bitmap.GetPixelAsBGR(1, 0), Colors[2]);
  EXPECT_EQ(Bitmap.GetAlphaAt(1, 0), 255);
  EXPECT_EQ(Result.IO.Params().GifLeft, 1);
  EXPECT_EQ(Result.IO.Params().GifDisposal, 1);
  EXPECT_EQ(Result.IO.GetBackground(), ColorBGRToTColor(Colors[1]));
}

}  // namespace
