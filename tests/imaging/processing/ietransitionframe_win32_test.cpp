// The frames of the built-in transitions against their byte formulas, the
// random ones, the pan and zoom, and every transition on frames of awkward
// sizes.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "iebitmap.h"
#include "ietransitionframe.h"
#include "random.h"
#include "transitionpictures.h"

namespace {

constexpr std::int32_t W = TransitionPicturesTest::W;
constexpr std::int32_t H = TransitionPicturesTest::H;
constexpr TColor Background = 0x00336699;  // blue 0x33, green 0x66, red 0x99
// The same colour with its bytes in pixel order, blue first, as PixelOf returns them.
constexpr TBGR BackgroundBGR{0x33, 0x66, 0x99};
constexpr TBGR LineRed{0, 0, 255};
// Progress runs to 1024 for a finished transition; 511 and 512 lie on either side of the half,
// where the fade out and in changes over.
constexpr std::int32_t Progresses[] = {0, 511, 512, 1024};

// Takes the two pictures and their expected pixels S and E from the base, and compares what Frame
// draws with formulas written out for each pixel.
class TransitionFrame : public TransitionPicturesTest {
 protected:
  void SetUp() override { Frame.Prepare(*Start, *End, W, H, Background); }

  // The frame at P, drawn after the one at 0 as a transition draws it.
  TBitmap& DrawAt(TIETransitionType Transition, std::int32_t P) {
    // Preparing anew keeps the frame of one case out of the next. The result refers to the frame's
    // own bitmap, so it has to be compared before the next call draws over it.
    Frame.Prepare(*Start, *End, W, H, Background);
    Frame.Draw(Transition, 0, Background, TIEPanZoom{});
    Frame.Draw(Transition, P, Background, TIEPanZoom{});
    return Frame.FrameBitmap();
  }
};

// The weights add up to 1024, so the shift divides by their sum and the result fits a byte. It
// cuts rather than rounds: 255 and 0 at 512 each give 130560 >> 10 = 127.
TBGR Mix(const TBGR& A, std::int32_t WeightA, const TBGR& B, std::int32_t WeightB) {
  TBGR Result{};
  for (int I = 0; I < 3; ++I) Result[I] = static_cast<std::uint8_t>((A[I] * WeightA + B[I] * WeightB) >> 10);
  return Result;
}

// nearbyint takes halves to the even number in the default rounding mode: at 512 a side of 5 gives
// 2 and a side of 7 gives 4, where a shift would give 2 and 3. The wipes that use it therefore
// can't share the shifted formula.
std::int32_t RoundedPart(std::int32_t Side, std::int32_t P) {
  return static_cast<std::int32_t>(std::nearbyint(static_cast<double>(Side) * P / 1024));
}

TEST_F(TransitionFrame, BlendsAndFadesFollowTheirByteFormulas) {
  using TFormula = std::function<TBGR(TBGR, TBGR, std::int32_t)>;
  // Each formula takes both pixels so that all fit one table; a fade out ignores the end picture
  // and a fade in the start picture.
  const auto FadeOut = [](TBGR Sp, TBGR, std::int32_t P) { return Mix(BackgroundBGR, P, Sp, 1024 - P); };
  const auto FadeIn = [](TBGR, TBGR Ep, std::int32_t P) { return Mix(BackgroundBGR, 1024 - P, Ep, P); };
  const std::pair<TIETransitionType, TFormula> Cases[] = {
      {iettCrossDissolve, [](TBGR Sp, TBGR Ep, std::int32_t P) { return Mix(Sp, 1024 - P, Ep, P); }},
      {iettFadeOut, FadeOut},
      {iettFadeIn, FadeIn},
      // At 511 a fade out at 1022, at 512 a fade in at 0.
      {iettFadeOutIn, [&](TBGR Sp, TBGR Ep, std::int32_t P) {
         return P < 512 ? FadeOut(Sp, Ep, 2 * P) : FadeIn(Sp, Ep, 2 * P - 1024);
       }}};
  for (const auto& [Transition, Formula] : Cases) {
    for (const std::int32_t P : Progresses) {
      TBitmap& Result = DrawAt(Transition, P);
      // FirstDifference returns an empty string when the frame agrees with the formula.
      EXPECT_EQ(FirstDifference(Result, [&](std::int32_t X, std::int32_t Y) { return Formula(S(X, Y), E(X, Y), P); }),
                "")
          << "transition " << int{Transition} << " at " << P;
    }
  }
}

TEST_F(TransitionFrame, PushesJoinRowsAndColumnsOfBothPictures) {
  using TLayout = std::function<TBGR(std::int32_t, std::int32_t, std::int32_t)>;
  // The kinds ending in 1 move both pictures together. Of those ending in 2, iettMoveRightLeft2
  // slides the end picture over a resting start picture, and the other three push the start
  // picture away from an end picture that stays in place.
  const std::pair<TIETransitionType, TLayout> Cases[] = {
      {iettMoveLeftRight1,
       [&](std::int32_t X, std::int32_t Y, std::int32_t P) {
         // C is the first column of the start picture. On a frame 40 wide, 511 gives 20440 >> 10 =
         // 19: column 0 shows column 21 of the end picture, and column 19 shows column 0 of the
         // start picture.
         const std::int32_t C = P * W >> 10;
         return X < C ? E(W - C + X, Y) : S(X - C, Y);
       }},
      {iettMoveLeftRight2, [&](std::int32_t X, std::int32_t Y,
                               std::int32_t P) { return X < (P * W >> 10) ? E(X, Y) : S(X - (P * W >> 10), Y); }},
      {iettMoveRightLeft1,
       [&](std::int32_t X, std::int32_t Y, std::int32_t P) {
         // The part still to go is shifted, not the part done, and this decides the rounding: for
         // a width of 40 at 511 the seam is 20520 >> 10 = 20, while 40 less the 19 columns done
         // would be 21.
         const std::int32_t C = (1024 - P) * W >> 10;
         return X < C ? S(W - C + X, Y) : E(X - C, Y);
       }},
      {iettMoveRightLeft2,
       [&](std::int32_t X, std::int32_t Y, std::int32_t P) {
         const std::int32_t C = (1024 - P) * W >> 10;
         return X < C ? S(X, Y) : E(X - C, Y);
       }},
      {iettMoveUpDown1,
       [&](std::int32_t X, std::int32_t Y, std::int32_t P) {
         const std::int32_t N = P * H >> 10;
         return Y < N ? E(X, H - N + Y) : S(X, Y - N);
       }},
      {iettMoveUpDown2, [&](std::int32_t X, std::int32_t Y,
                            std::int32_t P) { return Y < (P * H >> 10) ? E(X, Y) : S(X, Y - (P * H >> 10)); }},
      {iettMoveDownUp1,
       [&](std::int32_t X, std::int32_t Y, std::int32_t P) {
         const std::int32_t N = (1024 - P) * H >> 10;
         return Y < N ? S(X, H - N + Y) : E(X, Y - N);
       }},
      {iettMoveDownUp2, [&](std::int32_t X, std::int32_t Y, std::int32_t P) {
         // N rows of the start picture are left, its last ones, moving up and out; the end picture
         // below them is uncovered without moving.
         const std::int32_t N = (1024 - P) * H >> 10;
         return Y < N ? S(X, H - N + Y) : E(X, Y);
       }}};
  for (const auto& [Transition, Layout] : Cases) {
    for (const std::int32_t P : Progresses) {
      TBitmap& Result = DrawAt(Transition, P);
      EXPECT_EQ(FirstDifference(Result, [&](std::int32_t X, std::int32_t Y) { return Layout(X, Y, P); }), "")
          << "transition " << int{Transition} << " at " << P;
    }
  }
}

TEST_F(TransitionFrame, WipesAndSlidesUncoverTheEndPicture) {
  using TLayout = std::function<TBGR(std::int32_t, std::int32_t, std::int32_t)>;
  const auto Wiped = [&](bool Inside, std::int32_t X, std::int32_t Y) { return Inside ? E(X, Y) : S(X, Y); };
  // The line wins over both pictures. Where it falls outside the frame none is seen:
  // iettLeftRight2 has it at column 0 at the start and at W, out of sight, at the end, while
  // iettRightLeft2 has it at column 0 at the end.
  const auto Lined = [&](bool OnLine, bool Inside, std::int32_t X, std::int32_t Y) {
    return OnLine ? LineRed : Wiped(Inside, X, Y);
  };
  // EX and EY are the place in the end picture that would land on X, Y. At 0 the offset is a whole
  // side, so no place is valid and the start picture shows; at 1024 it is 0. From the left, a
  // width of 40 at 512 shows end column 20 at column 0 and the start picture from column 20 on.
  const auto Slid = [&](std::int32_t EX, std::int32_t EY, std::int32_t X, std::int32_t Y) {
    return EX >= 0 && EX < W && EY >= 0 && EY < H ? E(EX, EY) : S(X, Y);
  };
  const std::pair<TIETransitionType, TLayout> Cases[] = {
      {iettLeftRight1, [&](std::int32_t X, std::int32_t Y, std::int32_t P) { return Wiped(X < (P * W >> 10), X, Y); }},
      {iettLeftRight2, [&](std::int32_t X, std::int32_t Y,
                           std::int32_t P) { return Lined(X == (P * W >> 10), X < (P * W >> 10), X, Y); }},
      {iettRightLeft1,
       [&](std::int32_t X, std::int32_t Y, std::int32_t P) {
         // Left edge and width are rounded separately and need not add up to W, so both bounds are
         // tested. A width of 5 at 512 gives 2 and 2: columns 2 and 3 show the end picture and
         // column 4 still the start picture.
         const std::int32_t L = RoundedPart(W, 1024 - P);
         return Wiped(X >= L && X < L + RoundedPart(W, P), X, Y);
       }},
      {iettRightLeft2,
       [&](std::int32_t X, std::int32_t Y, std::int32_t P) {
         const std::int32_t L = RoundedPart(W, 1024 - P);
         return Lined(X == L, X >= L && X < L + RoundedPart(W, P), X, Y);
       }},
      {iettUpDown1, [&](std::int32_t X, std::int32_t Y, std::int32_t P) { return Wiped(Y < RoundedPart(H, P), X, Y); }},
      {iettUpDown2, [&](std::int32_t X, std::int32_t Y,
                        std::int32_t P) { return Lined(Y == RoundedPart(H, P), Y < RoundedPart(H, P), X, Y); }},
      {iettDownUp1,
       [&](std::int32_t X, std::int32_t Y, std::int32_t P) {
         // Top and height are rounded separately too, so the last row can stay uncovered midway.
         const std::int32_t T = RoundedPart(H, 1024 - P);
         return Wiped(Y >= T && Y < T + RoundedPart(H, P), X, Y);
       }},
      {iettDownUp2,
       [&](std::int32_t X, std::int32_t Y, std::int32_t P) {
         const std::int32_t T = RoundedPart(H, 1024 - P);
         return Lined(Y == T, Y >= T && Y < T + RoundedPart(H, P), X, Y);
       }},
      {iettFromUpLeft,
       [&](std::int32_t X, std::int32_t Y,
           std::int32_t P) { return Slid(X + ((1024 - P) * W >> 10), Y + ((1024 - P) * H >> 10), X, Y); }},
      {iettFromUpRight,
       [&](std::int32_t X, std::int32_t Y,
           std::int32_t P) { return Slid(X - ((1024 - P) * W >> 10), Y + ((1024 - P) * H >> 10), X, Y); }},
      {iettFromBottomLeft,
       [&](std::int32_t X, std::int32_t Y,
           std::int32_t P) { return Slid(X + ((1024 - P) * W >> 10), Y - ((1024 - P) * H >> 10), X, Y); }},
      {iettFromBottomRight, [&](std::int32_t X, std::int32_t Y, std::int32_t P) {
         return Slid(X - ((1024 - P) * W >> 10), Y - ((1024 - P) * H >> 10), X, Y);
       }}};
  for (const auto& [Transition, Layout] : Cases) {
    for (const std::int32_t P : Progresses) {
      TBitmap& Result = DrawAt(Transition, P);
      EXPECT_EQ(FirstDifference(Result, [&](std::int32_t X, std::int32_t Y) { return Layout(X, Y, P); }), "")
          << "transition " << int{Transition} << " at " << P;
    }
  }
}

// Whether X, Y lies in the centred rectangle of part Q of the frame.
bool InCentre(std::int32_t X, std::int32_t Y, std::int32_t Q) {
  // The edge comes from half the side but the size from the whole side, which matters for odd
  // sides: a width of 5 at 512 gives Left 2 - 1 = 1 and 2 columns, at 1024 Left 0 and all 5. At 0
  // the rectangle is empty.
  const std::int32_t Left = W / 2 - (Q * (W / 2) >> 10);
  const std::int32_t Top = H / 2 - (Q * (H / 2) >> 10);
  return X >= Left && X < Left + (Q * W >> 10) && Y >= Top && Y < Top + (Q * H >> 10);
}

TEST_F(TransitionFrame, CentredWipesShowTheirRectangle) {
  for (const std::int32_t P : Progresses) {
    EXPECT_EQ(FirstDifference(DrawAt(iettCenter1, P),
                              [&](std::int32_t X, std::int32_t Y) { return InCentre(X, Y, P) ? E(X, Y) : S(X, Y); }),
              "")
        << P;
    // Here the start picture's rectangle shrinks, from the whole frame at 0 to nothing at 1024,
    // and bares the end picture around it.
    EXPECT_EQ(
        FirstDifference(DrawAt(iettCenter2, P),
                        [&](std::int32_t X, std::int32_t Y) { return InCentre(X, Y, 1024 - P) ? S(X, Y) : E(X, Y); }),
        "")
        << P;
  }
}

TEST_F(TransitionFrame, CentredZoomsStretchIntoTheirRectangleAndEndWithTheEndPicture) {
  // Outside its rectangle of part Q, each zoom shows the picture it draws over.
  const struct {
    TIETransitionType Transition;
    bool Grows;
  } Cases[] = {{iettCenterZoom1, true}, {iettCenterZoom2, false}};
  for (const auto& Case : Cases) {
    for (const std::int32_t P : Progresses) {
      TBitmap& Result = DrawAt(Case.Transition, P);
      const std::int32_t Q = Case.Grows ? P : 1024 - P;
      // Pixels inside the rectangle are passed over, since they come from stretching and have no
      // plain formula here. The assertion stops at the first wrong pixel instead of reporting each
      // one.
      for (std::int32_t Y = 0; Y < H; ++Y)
        for (std::int32_t X = 0; X < W; ++X)
          if (!InCentre(X, Y, Q))
            ASSERT_EQ(PixelOf(Result, X, Y), Case.Grows ? S(X, Y) : E(X, Y)) << P << " at " << X << "," << Y;
    }
  }
  // At part 1024 the rectangle is the whole frame and the loop above compares nothing, so the
  // full-size picture is checked here.
  EXPECT_EQ(FirstDifference(DrawAt(iettCenterZoom1, 1024), [&](std::int32_t X, std::int32_t Y) { return E(X, Y); }),
            "");
  EXPECT_EQ(FirstDifference(DrawAt(iettCenterZoom2, 0), [&](std::int32_t X, std::int32_t Y) { return S(X, Y); }), "");
}

TEST_F(TransitionFrame, RandomPointsAndBoxesOnlyEverAddEndPixelsInTheirPlace) {
  for (const TIETransitionType Transition : {iettRandomPoints, iettRandomBoxes}) {
    // A fixed seed makes the run repeatable. It is set before both Prepare and Draw, so random
    // numbers taken by either are covered.
    SetRandSeed(7);
    // One Prepare serves all six frames. DrawAt would start over for each and lose the pixels
    // gathered so far, which the growing count depends on.
    Frame.Prepare(*Start, *End, W, H, Background);
    std::int32_t Uncovered = 0;
    for (const std::int32_t P : {0, 200, 511, 512, 800, 1024}) {
      Frame.Draw(Transition, P, Background, TIEPanZoom{});
      std::int32_t Now = 0;
      for (std::int32_t Y = 0; Y < H; ++Y) {
        for (std::int32_t X = 0; X < W; ++X) {
          const TBGR Pixel = PixelOf(Frame.FrameBitmap(), X, Y);
          ASSERT_TRUE(Pixel == S(X, Y) || Pixel == E(X, Y)) << int{Transition} << " at " << X << "," << Y;
          // Places where both pictures have the same colour are not counted, as they can't tell
          // whether the end picture has arrived.
          Now += Pixel == E(X, Y) && Pixel != S(X, Y);
        }
      }
      if (P == 0) EXPECT_EQ(Now, 0);
      EXPECT_GE(Now, Uncovered) << int{Transition} << " at " << P;
      Uncovered = Now;
    }
    // Guards against an effect that passes the checks above by hardly drawing at all.
    EXPECT_GT(Uncovered, W * H / 2) << int{Transition};
  }
}

// A frame row of 1365 pixels takes 4095 bytes and its padding one more, so
// the top row of an 8-row frame ends where the pixel memory ends: a box
// copied whole at column 1360 would write 8 bytes past it.
TEST(TransitionFrameBoxes, StopAtTheFramesEdge) {
  const auto Start = TransitionPicture(1365, 8, 1);
  const auto End = TransitionPicture(1365, 8, 2);
  TIETransitionFrame Frame;
  Frame.Prepare(*Start, *End, 1365, 8, Background);
  SetRandSeed(3);
  // Seventeen frames drawn without another Prepare, so the boxes gather on one frame.
  for (std::int32_t P = 0; P <= 1024; P += 64) Frame.Draw(iettRandomBoxes, P, Background, TIEPanZoom{});
  // The boxes on the right edge are there, cut to its 5 columns.
  std::int32_t EdgeBoxes = 0;
  for (std::int32_t X = 1360; X < 1365; ++X) EdgeBoxes += PixelOf(Frame.FrameBitmap(), X, 0) == PixelOf(*End, X, 0);
  EXPECT_GT(EdgeBoxes, 0);
}

TEST(TransitionFramePanZoom, DrawsTheMovingRectangleOverTheFrame) {
  TIEBitmap Source(40, 20, ie24RGB);
  // The largest byte is 19 * 7 + 119 = 252, so no value wraps. A shift by one column changes each
  // byte by 3 and one by a row changes it by 7, so a misplaced copy shows.
  for (std::int32_t Y = 0; Y < 20; ++Y)
    for (std::int32_t I = 0; I < 120; ++I) Source.GetRow(Y)[I] = static_cast<std::uint8_t>(Y * 7 + I);
  const TBitmap Empty;
  TIETransitionFrame Frame;
  // The pan and zoom takes its pixels from its own source, so the start and end pictures can be
  // empty.
  Frame.Prepare(Empty, Empty, 20, 10, Background);
  // From the whole source to its top-left quarter: at the end, the quarter
  // fills the frame pixel for pixel.
  const TIEPanZoom PanZoom{&Source, TRect{0, 0, 40, 20}, TRect{0, 0, 20, 10}, nullptr};
  Frame.Draw(iettPanZoom, 1024, Background, PanZoom);
  EXPECT_EQ(FirstDifference(Frame.FrameBitmap(),
                            [&](std::int32_t X, std::int32_t Y) {
                              const std::uint8_t* Row = Source.GetRow(Y) + X * 3;
                              return TBGR{Row[0], Row[1], Row[2]};
                            }),
            "");
  // A rectangle reaching past the source is cut and drawn centred, at the
  // largest size that keeps its shape, on the background.
  const TIEPanZoom Beyond{&Source, TRect{-10, 0, 30, 20}, TRect{-10, 0, 30, 20}, nullptr};
  Frame.Draw(iettPanZoom, 512, Background, Beyond);
  EXPECT_EQ(PixelOf(Frame.FrameBitmap(), 0, 0), BackgroundBGR);
  EXPECT_NE(PixelOf(Frame.FrameBitmap(), 10, 5), BackgroundBGR);
}

TEST(TransitionFramePanZoom, ShowsTheBackgroundWhereThereIsNothingToDraw) {
  TIEBitmap Source(40, 20, ie24RGB);
  // White differs from the background, so a single pixel drawn from the source would fail the
  // comparison.
  Source.FillAll(0xFFFFFF);
  const TBitmap Empty;
  TIETransitionFrame Frame;
  // Prepared with black on purpose different from the colour given to Draw: the expected
  // background can then only come from the drawing itself.
  Frame.Prepare(Empty, Empty, 20, 10, 0x000000);
  const TIEPanZoom Cases[] = {
      {nullptr, TRect{0, 0, 40, 20}, TRect{0, 0, 40, 20}, nullptr},    // no source
      {&Source, TRect{5, 5, 5, 15}, TRect{5, 5, 5, 15}, nullptr},      // empty
      {&Source, TRect{30, 15, 10, 5}, TRect{30, 15, 10, 5}, nullptr},  // reversed
      {&Source, TRect{50, 0, 90, 20}, TRect{50, 0, 90, 20}, nullptr},  // beside the source
      {&Source, TRect{0, -40, 40, -20}, TRect{0, -40, 40, -20}, nullptr},
  };
  for (const TIEPanZoom& PanZoom : Cases) {
    Frame.Draw(iettPanZoom, 512, Background, PanZoom);
    EXPECT_EQ(FirstDifference(Frame.FrameBitmap(), [](std::int32_t, std::int32_t) { return BackgroundBGR; }), "")
        << PanZoom.Start.Left << "," << PanZoom.Start.Top << "," << PanZoom.Start.Right << "," << PanZoom.Start.Bottom;
  }
}

// Every transition, on frames of one pixel, of a side just below the one
// from which the extra transitions' unit is 1, and much wider than high
// (whose blinds' period is 0), draws its frames and ends.
TEST(TransitionFrameSizes, EveryTransitionDrawsOnTinyAndLopsidedFrames) {
  TIEBitmap Source(30, 30, ie24RGB);
  for (const auto& [Width, Height] : {std::pair{1, 1}, std::pair{44, 44}, std::pair{9000, 50}}) {
    const auto Start = TransitionPicture(Width, Height, 1);
    const auto End = TransitionPicture(Width, Height, 2);
    TIETransitionFrame Frame;
    // Relies on the transitions being numbered from 1 without gaps up to iettPanZoom, which is
    // included.
    for (std::int32_t Value = 1; Value <= iettPanZoom; ++Value) {
      const auto Transition = static_cast<TIETransitionType>(Value);
      Frame.Prepare(*Start, *End, Width, Height, Background);
      // The first rectangle reaches past the source on three sides and the last is only 2 by 1
      // pixels, so both cutting and strong enlargement take place.
      const TIEPanZoom PanZoom{&Source, TRect{-5, -5, 40, 20}, TRect{10, 10, 12, 11}, nullptr};
      // 1 and 1023 give the thinnest parts: at 1 a side of 44 shifts down to 0 columns, while 9000
      // gives 8.
      for (const std::int32_t P : {0, 1, 512, 1023, 1024}) {
        Frame.Draw(Transition, P, Background, PanZoom);
      }
      ASSERT_EQ(Frame.FrameBitmap().Width(), Width) << Value;
    }
  }
}

TEST(TransitionFrameRelease, LeavesOnePixelPicturesAndTablesThatFitThem) {
  const auto Start = TransitionPicture(300, 200, 1);
  const auto End = TransitionPicture(300, 200, 2);
  TIETransitionFrame Frame;
  Frame.Prepare(*Start, *End, 300, 200, Background);
  // Releasing after a larger frame is the point: tables still holding places of the 300 by 200
  // frame would lead the drawing below to pixels that are gone.
  Frame.Release();
  EXPECT_EQ(Frame.Width(), 1);
  EXPECT_EQ(Frame.FrameBitmap().Width(), 1);
  EXPECT_EQ(Frame.StartBitmap().Height(), 1);
  // Drawing on released pictures touches only their one pixel.
  for (std::int32_t Value = 1; Value < iettPanZoom; ++Value) {
    Frame.Draw(static_cast<TIETransitionType>(Value), 700, Background, TIEPanZoom{});
  }
}

}  // namespace
