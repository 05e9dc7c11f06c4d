#include "previewlayout.h"

#include <gtest/gtest.h>

namespace {

TPreviewLayout LaidOut(std::int32_t ViewWidth, std::int32_t ViewHeight, std::int32_t PictureWidth,
                       std::int32_t PictureHeight, bool SafetyAreaOn) {
  TPreviewLayout Layout;
  Layout.ViewWidth = ViewWidth;
  Layout.ViewHeight = ViewHeight;
  FitPictureInView(Layout, PictureWidth, PictureHeight, SafetyAreaOn);
  return Layout;
}

struct TFitCase {
  std::int32_t ViewWidth, ViewHeight, PictureWidth, PictureHeight;
  bool Safety;
  // Displayed left, top, width, height; safe left, top, width, height.
  std::int32_t Displayed[4], Safe[4];
};

TEST(PreviewLayout, FitsThePictureAndCentresTheSafetyArea) {
  const TFitCase Cases[] = {
      // A landscape photo wider than the view's shape fills the width.
      {570, 453, 4000, 3000, false, {0, 13, 570, 427}, {0, 13, 570, 427}},
      // Its safety area: 83 % of the height, 95 % of the width, centred.
      {570, 453, 4000, 3000, true, {0, 13, 570, 427}, {14, 49, 541, 354}},
      // A portrait photo fills the height; 95 % of the height, 83 % of the width.
      {570, 453, 3000, 4000, true, {115, 0, 339, 453}, {144, 11, 281, 430}},
      // A square one counts as portrait.
      {570, 453, 1000, 1000, true, {58, 0, 453, 453}, {97, 11, 375, 430}},
      // Equal shapes fill the width (the test is "greater than").
      {400, 300, 800, 600, false, {0, 0, 400, 300}, {0, 0, 400, 300}},
      // Halving an odd leftover rounds toward zero.
      {571, 453, 4000, 3000, false, {0, 12, 571, 428}, {0, 12, 571, 428}},
  };
  for (const TFitCase& Case : Cases) {
    const TPreviewLayout L =
        LaidOut(Case.ViewWidth, Case.ViewHeight, Case.PictureWidth, Case.PictureHeight, Case.Safety);
    SCOPED_TRACE(testing::Message() << Case.PictureWidth << "x" << Case.PictureHeight << " safety " << Case.Safety);
    EXPECT_EQ(L.DisplayedLeft, Case.Displayed[0]);
    EXPECT_EQ(L.DisplayedTop, Case.Displayed[1]);
    EXPECT_EQ(L.DisplayedWidth, Case.Displayed[2]);
    EXPECT_EQ(L.DisplayedHeight, Case.Displayed[3]);
    EXPECT_EQ(L.DisplayedRight, Case.Displayed[0] + Case.Displayed[2]);
    EXPECT_EQ(L.DisplayedBottom, Case.Displayed[1] + Case.Displayed[3]);
    EXPECT_EQ(L.SafeLeft, Case.Safe[0]);
    EXPECT_EQ(L.SafeTop, Case.Safe[1]);
    EXPECT_EQ(L.SafeWidth, Case.Safe[2]);
    EXPECT_EQ(L.SafeHeight, Case.Safe[3]);
    EXPECT_EQ(L.SafeRight, Case.Safe[0] + Case.Safe[2]);
    EXPECT_EQ(L.SafeBottom, Case.Safe[1] + Case.Safe[3]);
  }
}

TEST(PreviewLayout, APictureOfNoSizeKeepsTheLastSizesAndNeverDivides) {
  TPreviewLayout Layout = LaidOut(570, 453, 4000, 3000, true);
  for (const auto& [Width, Height] : {std::pair{0, 0}, std::pair{4000, 0}, std::pair{0, 3000}}) {
    Layout.ViewWidth = 600;  // the form was resized meanwhile
    FitPictureInView(Layout, Width, Height, true);
    EXPECT_EQ(Layout.DisplayedWidth, 570);
    EXPECT_EQ(Layout.DisplayedHeight, 427);
    EXPECT_EQ(Layout.SafeWidth, 541);
    EXPECT_EQ(Layout.SafeHeight, 354);
    // The rectangles are centred again from the sizes held.
    EXPECT_EQ(Layout.DisplayedLeft, 15);
    EXPECT_EQ(Layout.SafeLeft, 29);
    Layout.ViewWidth = 570;
    FitPictureInView(Layout, 4000, 3000, true);
  }
  // A view of no height, before the form was ever shown.
  TPreviewLayout Empty = LaidOut(0, 0, 4000, 3000, false);
  EXPECT_EQ(Empty.DisplayedWidth, 0);
  EXPECT_FALSE(StampFrameSize(Empty, 348, 80, 0, 0).has_value());
}

TEST(PreviewLayout, FrameSizeScalesTheTextLikeTheSafeArea) {
  const TPreviewLayout Off = LaidOut(570, 453, 4000, 3000, false);
  EXPECT_EQ(StampFrameSize(Off, 348, 80, 4000, 3000), (TPoint{49, 11}));
  const TPreviewLayout On = LaidOut(570, 453, 4000, 3000, true);
  EXPECT_EQ(StampFrameSize(On, 348, 80, 4000, 3000), (TPoint{47, 9}));
}

TEST(PreviewLayout, StandardPositionsSitTenPixelsInsideTheSafeArea) {
  const TPreviewLayout L = LaidOut(570, 453, 4000, 3000, true);  // safe 14..555 x 49..403
  const struct {
    std::int32_t Position;
    TPoint Expected;
  } Cases[] = {
      {0, {24, 59}},
      {1, {555 - 49 - 10, 59}},
      {2, {(570 - 49) / 2, (453 - 11) / 2}},
      {3, {24, 403 - 11 - 10}},
      {4, {555 - 49 - 10, 403 - 11 - 10}},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(StandardFramePosition(L, Case.Position, 49, 11, 570, 453), Case.Expected) << Case.Position;
  }
  EXPECT_FALSE(StandardFramePosition(L, 5, 49, 11, 570, 453).has_value());
  EXPECT_FALSE(StandardFramePosition(L, -1, 49, 11, 570, 453).has_value());
  // The centre follows the control, not the picture.
  EXPECT_EQ(StandardFramePosition(L, 2, 50, 10, 600, 500), (TPoint{275, 245}));
}

TEST(PreviewLayout, ClampingKeepsTheFrameInsideTheSafeArea) {
  const TPreviewLayout L = LaidOut(570, 453, 4000, 3000, true);  // safe 14..555 x 49..403
  const struct {
    TPoint From;
    std::int32_t Width, Height;
    TPoint Expected;
  } Cases[] = {
      {{100, 100}, 50, 20, {100, 100}},  // inside: unchanged
      {{-30, 10}, 50, 20, {14, 49}},     // above and left
      {{540, 395}, 50, 20, {505, 383}},  // beyond the right and bottom edges
      // Wider and taller than the safe area: the right and bottom edges win.
      {{0, 0}, 600, 400, {555 - 600, 403 - 400}},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(ClampFrameIntoSafeArea(L, Case.From, Case.Width, Case.Height), Case.Expected);
  }
}

}  // namespace
