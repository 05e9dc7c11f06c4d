#include "stampoutput.h"

#include <gtest/gtest.h>

#include <set>

#include "ioparamsfields.h"

namespace {

TEST(StampOutputFileName, BesideThePhotoOrInTheChosenDirectory) {
  struct Case {
    const wchar_t* Source;
    bool NewDirectory;
    const wchar_t* Directory;
    const wchar_t* Expected;
  };
  const Case Cases[] = {
      {L"C:\\Photos\\img_001.jpg", false, L"", L"C:\\Photos\\img_001-dated.jpg"},
      {L"C:\\Photos\\img_001.jpg", true, L"D:\\Out", L"D:\\Out\\img_001.jpg"},
      // The name is cut at its first dot; dots in the folders do not count.
      {L"C:\\My.Photos\\img.v2.jpg", false, L"", L"C:\\My.Photos\\img-dated.jpg"},
      {L"C:\\My.Photos\\img.v2.jpg", true, L"D:\\Out", L"D:\\Out\\img.jpg"},
      // The directory is trimmed but taken as typed otherwise.
      {L"C:\\Photos\\img_001.JPG", true, L"  D:\\Out \t", L"D:\\Out\\img_001.jpg"},
      {L"C:\\Photos\\img_001.jpg", true, L"D:", L"D:\\img_001.jpg"},
      // A name without a dot is whole; a name that starts with one is empty.
      {L"C:\\Photos\\scan", false, L"", L"C:\\Photos\\scan-dated.jpg"},
      {L"C:\\Photos\\.hidden.jpg", false, L"", L"C:\\Photos\\-dated.jpg"},
      // Without a folder the output has none either.
      {L"img.jpg", false, L"", L"img-dated.jpg"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(C.Source)) + (C.NewDirectory ? " new" : " beside"));
    EXPECT_EQ(StampOutputFileName(C.Source, C.NewDirectory, C.Directory), C.Expected);
  }
}

TEST(DistinctOutputFileName, NumbersANameThatIsTakenBeforeItsExtension) {
  struct Case {
    const wchar_t* Name;
    std::set<std::wstring> Taken;
    const wchar_t* Expected;
  };
  const Case Cases[] = {
      {L"C:\\Photos\\img-dated.jpg", {}, L"C:\\Photos\\img-dated.jpg"},
      {L"C:\\Photos\\img-dated.jpg", {L"C:\\Photos\\img-dated.jpg"}, L"C:\\Photos\\img-dated-2.jpg"},
      // A numbered name taken too is passed over, wherever it came from.
      {L"D:\\Out\\img.jpg", {L"D:\\Out\\img.jpg", L"D:\\Out\\img-2.jpg"}, L"D:\\Out\\img-3.jpg"},
      {L"D:\\Out\\img.jpg", {L"D:\\Out\\img.jpg", L"D:\\Out\\img-3.jpg"}, L"D:\\Out\\img-2.jpg"},
      // Only the file name's last dot starts the extension.
      {L"C:\\My.Photos\\-dated.jpg", {L"C:\\My.Photos\\-dated.jpg"}, L"C:\\My.Photos\\-dated-2.jpg"},
      {L"C:\\My.Photos\\scan", {L"C:\\My.Photos\\scan"}, L"C:\\My.Photos\\scan-2"},
      {L"img.jpg", {L"img.jpg"}, L"img-2.jpg"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(C.Name)));
    EXPECT_EQ(DistinctOutputFileName(C.Name, [&C](const std::wstring& Name) { return C.Taken.count(Name) != 0; }),
              C.Expected);
  }
}

TEST(StampedCopyColorSpace, AGreyPhotosCopyTurnsColouredOnlyForAColouredStamp) {
  EXPECT_EQ(StampedCopyColorSpace(JpegColorSpaceGrey, 0x0000FF), JpegColorSpaceYCbCr);
  EXPECT_EQ(StampedCopyColorSpace(JpegColorSpaceGrey, 0x010000), JpegColorSpaceYCbCr);
  EXPECT_EQ(StampedCopyColorSpace(JpegColorSpaceGrey, 0x404040), JpegColorSpaceGrey);
  for (const std::uint8_t Space : {JpegColorSpaceRGB, JpegColorSpaceYCbCr, JpegColorSpaceCMYK, JpegColorSpaceYCbCrK}) {
    EXPECT_EQ(StampedCopyColorSpace(Space, 0x0000FF), Space);
  }
}

TEST(MapFrameToPicture, ScalesTheFrameCornerFromTheDisplayedRectangle) {
  struct Case {
    std::int32_t FrameLeft, FrameTop;
    std::int32_t PictureWidth, PictureHeight;
    std::int32_t Left, Right, Top, Bottom;
    TPoint Expected;
  };
  const Case Cases[] = {
      // A 4000 x 3000 photo shown 570 x 427 at 0, 13; the frame at the top-left standard place.
      {10, 23, 4000, 3000, 0, 570, 13, 440, {70, 70}},
      {0, 13, 4000, 3000, 0, 570, 13, 440, {0, 0}},
      // 559 * 4000 / 570 = 3922.8... and 426 * 3000 / 427 = 2992.9...: truncated.
      {559, 439, 4000, 3000, 0, 570, 13, 440, {3922, 2992}},
      // Left of and above the picture the quotient is negative and cut toward zero.
      {-1, 12, 4000, 3000, 0, 570, 13, 440, {-7, -7}},
      {-10, 3, 4000, 3000, 0, 570, 13, 440, {-70, -70}},
      // A portrait picture fills the height and is centred across.
      {150, 10, 3000, 4000, 115, 455, 0, 453, {308, 88}},
      // Nothing laid out yet: no division by zero, the axis maps to 0.
      {10, 23, 0, 0, 0, 0, 0, 0, {0, 0}},
      {10, 23, 4000, 3000, 0, 570, 13, 13, {70, 0}},
      {10, 23, 4000, 3000, 5, 5, 13, 440, {0, 70}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::to_string(C.FrameLeft) + ", " + std::to_string(C.FrameTop));
    TStampSettings Settings;
    Settings.FrameLeft = C.FrameLeft;
    Settings.FrameTop = C.FrameTop;
    Settings.PictureWidth = C.PictureWidth;
    Settings.PictureHeight = C.PictureHeight;
    Settings.DisplayedLeft = C.Left;
    Settings.DisplayedRight = C.Right;
    Settings.DisplayedTop = C.Top;
    Settings.DisplayedBottom = C.Bottom;
    const TPoint Mapped = MapFrameToPicture(Settings);
    EXPECT_EQ(Mapped.X, C.Expected.X);
    EXPECT_EQ(Mapped.Y, C.Expected.Y);
  }
}

}  // namespace

// A 300 x 40 text at the place the preview mapped, on photos larger than,
// equal to and smaller than the previewed 1600 x 1200 one, with a margin of 27.
TEST(KeepStampInside, KeepsThePlaceWhereTheTextFitsAndMovesItInsideElse) {
  struct Case {
    TPoint Position, Photo, Expected;
  };
  const TPoint Text{300, 40}, Margin{27, 27};
  const Case Cases[] = {
      {{27, 27}, {3200, 2400}, {27, 27}},
      {{1273, 1133}, {1600, 1200}, {1273, 1133}},
      // The right-hand and bottom positions of a larger preview on a smaller photo.
      {{1273, 1133}, {640, 480}, {313, 413}},
      // A photo with less room than the margin on both sides splits what there is.
      {{1273, 1133}, {320, 60}, {10, 10}},
      // Left of or above the photo.
      {{-50, -5}, {640, 480}, {27, 27}},
      // Longer than the photo: it starts at the left, or, placed before the
      // photo's left as the preview places a frame wider than the picture, it
      // ends at the right.
      {{100, 100}, {200, 480}, {0, 100}},
      {{-120, 100}, {200, 480}, {-100, 100}},
      {{100, -80}, {640, 30}, {100, -10}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Position.X) + "," + std::to_string(C.Position.Y) + " on " +
                 std::to_string(C.Photo.X) + "x" + std::to_string(C.Photo.Y));
    EXPECT_EQ(KeepStampInside(C.Position, Text, TRect{0, 0, C.Photo.X, C.Photo.Y}, Margin), C.Expected);
  }
}

// With the safety area on, the stamp stays inside the part of each photo that
// a kiosk keeps, as it stays inside the picture: a 300 x 40 text placed at
// the standard margin of the 1600 x 1200 preview photo and at its right and
// bottom, on that photo and on a portrait one.
TEST(KeepStampInside, KeepsTheStampInsideTheSafetyAreaWhenItIsOn) {
  struct Case {
    TPoint Photo;
    TRect Safe;
    TPoint Position, Expected;
  };
  const TPoint Text{300, 40}, Margin{27, 27};
  const Case Cases[] = {
      // 95 % of the long side and 83 % of the short one, centred.
      {{1600, 1200}, {40, 102, 1560, 1098}, {27, 27}, {67, 129}},
      {{1600, 1200}, {40, 102, 1560, 1098}, {100, 500}, {100, 500}},
      // A longer text than the previewed one reaching past the safe right edge.
      {{1600, 1200}, {40, 102, 1560, 1098}, {1269, 1133}, {1233, 1031}},
      {{1200, 1600}, {102, 40, 1098, 1560}, {1273, 1133}, {771, 1133}},
      // A square photo: 83 % across, 95 % down.
      {{1000, 1000}, {85, 25, 915, 975}, {0, 0}, {112, 52}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Photo.X) + "x" + std::to_string(C.Photo.Y));
    const TRect Safe = StampArea(C.Photo, true);
    EXPECT_EQ(Safe, C.Safe);
    EXPECT_EQ(KeepStampInside(C.Position, Text, Safe, Margin), C.Expected);
  }
  EXPECT_EQ(StampArea(TPoint{1600, 1200}, false), (TRect{0, 0, 1600, 1200}));
}

TEST(StandardMarginOnPicture, IsTheFramesMarginMappedToThePicture) {
  TStampSettings S;
  S.PictureWidth = 4000;
  S.PictureHeight = 3000;
  S.DisplayedLeft = 0;
  S.DisplayedRight = 570;
  S.DisplayedTop = 13;
  S.DisplayedBottom = 440;
  EXPECT_EQ(StandardMarginOnPicture(S), (TPoint{70, 70}));
}

// A 300 x 40 text: its box with 40 pixels around it, cut at the photo's edges.
TEST(StampLayerArea, IsTheTextsBoxWithItsHeightAroundItWithinThePhoto) {
  struct Case {
    TPoint Position, Text, Photo;
    TRect Expected;
  };
  const Case Cases[] = {
      {{500, 300}, {300, 40}, {6000, 4000}, {460, 260, 840, 380}},
      {{0, 0}, {300, 40}, {6000, 4000}, {0, 0, 340, 80}},
      {{5700, 3960}, {300, 40}, {6000, 4000}, {5660, 3920, 6000, 4000}},
      // Longer and higher than the photo.
      {{0, 0}, {300, 40}, {200, 30}, {0, 0, 200, 30}},
      // No text at the photo's right edge, and a text of no height.
      {{640, 100}, {0, 40}, {640, 480}, {600, 60, 640, 180}},
      {{10, 10}, {0, 0}, {640, 480}, {9, 9, 11, 11}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Position.X) + "," + std::to_string(C.Position.Y) + " on " +
                 std::to_string(C.Photo.X) + "x" + std::to_string(C.Photo.Y));
    EXPECT_EQ(StampLayerArea(C.Position, C.Text, C.Photo), C.Expected);
  }
}
