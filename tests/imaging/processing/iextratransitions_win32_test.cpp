// The extra transitions: the table's names, the start picture at 0 %, the
// end picture at 100 %, the middle frames of the plain geometries exactly
// and the geometry of the others where the platform's drawing decides
// their pixels.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ietransitionframe.h"
#include "ietransitionregions.h"
#include "iextratransitions.h"
#include "random.h"
#include "transitionpictures.h"

namespace {

// The frame of Value at Percent after the one at 0, as a transition draws
// them, from a fixed seed for the shredded and speckled effects.
TBitmap& DrawTransitionAt(TIETransitionFrame& Frame, const TBitmap& Start, const TBitmap& End, std::int32_t Value,
                          std::int32_t Percent) {
  SetRandSeed(11);
  Frame.Prepare(Start, End, Start.Width(), Start.Height(), 0);
  const auto Transition = static_cast<TIETransitionType>(Value);
  Frame.Draw(Transition, 0, 0, TIEPanZoom{});
  Frame.Draw(Transition, Percent * 1024 / 100, 0, TIEPanZoom{});
  return Frame.FrameBitmap();
}

class ExtraTransitionFrames : public TransitionPicturesTest {
 protected:
  TBitmap& DrawAt(std::int32_t Value, std::int32_t Percent) {
    return DrawTransitionAt(Frame, *Start, *End, Value, Percent);
  }
};

TEST(ExtraTransitionTable, NamesEveryTransitionAndDrawsFrom31On) {
  EXPECT_STREQ(ExtraTransitions[0].Name, L"Cross Fade");
  EXPECT_STREQ(ExtraTransitions[29].Name, L"Expand In to Center");
  EXPECT_STREQ(ExtraTransitions[30].Name, L"Expand from Left");
  EXPECT_STREQ(ExtraTransitions[162].Name, L"Rectangles from the Bottom");
  std::set<std::wstring> Names;
  for (std::size_t Row = 0; Row < IEExtraTransitionCount; ++Row) {
    Names.insert(ExtraTransitions[Row].Name);
    EXPECT_EQ(ExtraTransitions[Row].Proc == nullptr, Row < 30) << Row;
  }
  EXPECT_EQ(Names.size(), IEExtraTransitionCount);
}

TEST(TransitionMeasuresOfFrames, FollowTheLargerSide) {
  const TTransitionMeasures Wide = TransitionMeasures(TRect{0, 0, 200, 100}, 1, 33);
  EXPECT_EQ(Wide.W, 200);
  EXPECT_EQ(Wide.Wp, 66);
  EXPECT_EQ(Wide.Hp, 33);
  EXPECT_EQ(Wide.U, 2);
  const TTransitionMeasures Tall = TransitionMeasures(TRect{0, 0, 37, 44}, 1, 50);
  EXPECT_EQ(Tall.Hp, 22);
  EXPECT_EQ(Tall.Wp, 19);  // 18.5, rounded away from zero
  EXPECT_EQ(Tall.U, 0);
}

TEST_F(ExtraTransitionFrames, StartWithTheStartPictureAndEndWithTheEndPicture) {
  // Their geometry leaves pixels of the start picture at 100 %: the
  // counter-clockwise sweep stops one 3.6-degree step short of a full turn
  // (the clockwise one's gap falls between pixels here), the turned shapes
  // are drawn about a centre that an odd side puts half a pixel off, and
  // the shreds coming in from both sides meet a pixel short of the middle
  // of an odd side. The list is exact: the others cover the whole frame.
  const std::set<std::int32_t> NotWhole = {103, 105, 106, 138, 140, 141};
  for (std::int32_t Value = IEFirstExtraTransition; Value < iettPanZoom; ++Value) {
    EXPECT_EQ(FirstDifference(DrawAt(Value, 0), [&](std::int32_t X, std::int32_t Y) { return S(X, Y); }), "")
        << Value << " at 0";
    const std::string Difference =
        FirstDifference(DrawAt(Value, 100), [&](std::int32_t X, std::int32_t Y) { return E(X, Y); });
    EXPECT_EQ(Difference.empty(), NotWhole.count(Value) == 0)
        << Value << " " << ExtraTransitions[Value - 1].Name << " at 100: " << Difference;
  }
}

TEST_F(ExtraTransitionFrames, PlainMiddleFramesShowTheirGeometry) {
  const TTransitionMeasures M = TransitionMeasures(TRect{0, 0, W, H}, 1, 50);
  const std::int32_t Wp = M.Wp, Hp = M.Hp;
  const auto In = [](std::int32_t X, std::int32_t Y, TRect R) {
    return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom;
  };
  using TLayout = std::function<TBGR(std::int32_t, std::int32_t)>;
  const auto Wipe = [&](std::initializer_list<TRect> Rects) {
    return TLayout([&, Rects = std::vector<TRect>(Rects)](std::int32_t X, std::int32_t Y) {
      for (const TRect& R : Rects)
        if (In(X, Y, R)) return E(X, Y);
      return S(X, Y);
    });
  };
  // The end picture moved by DX, DY where it lies, the start picture elsewhere.
  const auto Slide = [&](std::int32_t DX, std::int32_t DY) {
    return TLayout([&, DX, DY](std::int32_t X, std::int32_t Y) {
      return In(X - DX, Y - DY, TRect{0, 0, W, H}) ? E(X - DX, Y - DY) : S(X, Y);
    });
  };
  const std::int32_t Strip = 50 * Wp / 100;
  const std::map<std::int32_t, TLayout> Cases = {
      {49, Wipe({{0, 0, Wp, Hp}})},
      {50, Wipe({{W - Wp, 0, W, Hp}})},
      {51, Wipe({{0, H - Hp, Wp, H}})},
      {52, Wipe({{W - Wp, H - Hp, W, H}})},
      {53, Wipe({{0, (H - Hp) / 2, W, (H + Hp) / 2}})},
      {54, Wipe({{0, 0, Wp / 2 + 1, H}, {W - Wp / 2 - 1, 0, W, H}})},
      {55, Wipe({{(W - Wp) / 2, 0, (W + Wp) / 2, H}})},
      {64, Slide(Wp - W, 0)},
      {65, Slide(W - Wp, 0)},
      {66, Slide(0, Hp - H)},
      {67, Slide(0, H - Hp)},
      {68, Wipe({{0, 0, W, Hp / 2 + 1}, {0, H - Hp / 2 - 1, W, H}})},
      // Pushes: the start picture moved by the step, the end picture's edge behind it.
      {146, [&](std::int32_t X, std::int32_t Y) { return X < W - Wp ? S(X + Wp, Y) : E(X - (W - Wp), Y); }},
      {147, [&](std::int32_t X, std::int32_t Y) { return X >= Wp ? S(X - Wp, Y) : E(X + W - Wp, Y); }},
      {148, [&](std::int32_t X, std::int32_t Y) { return Y < H - Hp ? S(X, Y + Hp) : E(X, Y - (H - Hp)); }},
      {149, [&](std::int32_t X, std::int32_t Y) { return Y >= Hp ? S(X, Y - Hp) : E(X, Y + H - Hp); }},
      // Blinds: the unit of a frame below 45 pixels counts as 1, one band.
      {154, [&](std::int32_t X, std::int32_t Y) { return Y < 50 * H / 100 ? E(X, Y) : S(X, Y); }},
      {155, [&](std::int32_t X, std::int32_t Y) { return X < 50 * W / 100 ? E(X, Y) : S(X, Y); }},
      {156, [&](std::int32_t X, std::int32_t Y) { return X % Wp < Strip ? E(X, Y) : S(X, Y); }},
      {157, [&](std::int32_t X, std::int32_t Y) { return (W - 1 - X) % Wp < Strip ? E(X, Y) : S(X, Y); }},
  };
  for (const auto& [Value, Layout] : Cases) {
    EXPECT_EQ(FirstDifference(DrawAt(Value, 50), Layout), "") << Value << " " << ExtraTransitions[Value - 1].Name;
  }
}

// A picture whose bytes differ with place, all below 128 or all from 128:
// no blend or stretch of one such picture can pass for the other.
std::unique_ptr<TBitmap> PictureOfHalfTheBytes(std::int32_t Width, std::int32_t Height, bool Upper) {
  return PictureOfBytes(
      Width, Height, [Upper](std::int32_t Y, std::int32_t I) { return (Upper ? 128 : 0) + ((Y * 29 + I * 13) & 127); });
}

// Frames of even sides whose larger one reaches 45 pixels: each effect's
// rows and bands take their own sizes there (below it the unit of the
// geometry is 0), and the centred effects are symmetric.
class ExtraTransitionGeometry : public testing::Test {
 protected:
  static constexpr std::int32_t W = 96;
  static constexpr std::int32_t H = 64;

  // Where each pixel of a frame comes from.
  enum TOrigin : std::uint8_t { StartInPlace, EndInPlace, Elsewhere };
  using TOrigins = std::vector<TOrigin>;

  TOrigins OriginsAt(std::int32_t Value, std::int32_t Percent) {
    TBitmap& Bitmap = DrawTransitionAt(Frame, *Start, *End, Value, Percent);
    TOrigins Origins(W * H);
    for (std::int32_t Y = 0; Y < H; ++Y) {
      for (std::int32_t X = 0; X < W; ++X) {
        const TBGR Pixel = PixelOf(Bitmap, X, Y);
        Origins[Y * W + X] = Pixel == E(X, Y) ? EndInPlace : Pixel == S(X, Y) ? StartInPlace : Elsewhere;
      }
    }
    return Origins;
  }
  TBGR S(std::int32_t X, std::int32_t Y) { return PixelOf(*Start, X, Y); }
  TBGR E(std::int32_t X, std::int32_t Y) { return PixelOf(*End, X, Y); }

  std::unique_ptr<TBitmap> Start = PictureOfHalfTheBytes(W, H, false);
  std::unique_ptr<TBitmap> End = PictureOfHalfTheBytes(W, H, true);
  TIETransitionFrame Frame;
};

// The value and name of a transition, for a failure's message.
testing::Message Described(std::int32_t Value) {
  return testing::Message() << Value << " " << ExtraTransitions[Value - 1].Name;
}

// The effects that clip the end picture to a region: whatever the region's
// shape, each pixel shows one of the two pictures in its place, and more of
// the end picture as the transition goes on (a region may cover nothing
// early, or everything before the end).
TEST_F(ExtraTransitionGeometry, ClippedEffectsShowMoreOfTheEndPictureInPlaceAsTheyGoOn) {
  std::vector<std::int32_t> Clipped;
  for (std::int32_t Value = 77; Value <= 145; ++Value) Clipped.push_back(Value);
  for (std::int32_t Value = 154; Value <= 163; ++Value) Clipped.push_back(Value);
  for (const std::int32_t Value : Clipped) {
    std::vector<std::int32_t> Shown;
    for (const std::int32_t Percent : {25, 50, 75}) {
      const TOrigins Origins = OriginsAt(Value, Percent);
      EXPECT_EQ(std::count(Origins.begin(), Origins.end(), Elsewhere), 0) << Described(Value) << " at " << Percent;
      Shown.push_back(static_cast<std::int32_t>(std::count(Origins.begin(), Origins.end(), EndInPlace)));
    }
    EXPECT_TRUE(std::is_sorted(Shown.begin(), Shown.end())) << Described(Value);
    EXPECT_LT(Shown.front(), Shown.back()) << Described(Value);
  }
}

// Effects that are one another's mirror image, or their own, show mirrored
// halves of the end picture; the edges of curved regions may fall a pixel
// apart on either side, two columns or rows of pixels at most.
TEST_F(ExtraTransitionGeometry, MirroredEffectsRevealMirroredRegions) {
  struct TPair {
    std::int32_t Value, Mirror;
    bool LeftToRight;
  };
  const TPair Pairs[] = {
      {77, 78, true},    {79, 80, false},   {111, 112, true},  {111, 113, false}, {131, 132, true},
      {131, 133, false}, {133, 134, true},  {81, 82, true},    {83, 84, false},   {85, 86, true},
      {87, 88, false},   {156, 157, true},  {158, 159, false}, {160, 161, true},  {162, 163, false},
      {115, 115, true},  {115, 115, false}, {116, 116, true},  {116, 116, false},
  };
  for (const TPair& Pair : Pairs) {
    const TOrigins First = OriginsAt(Pair.Value, 50);
    const TOrigins Second = OriginsAt(Pair.Mirror, 50);
    std::int32_t Differing = 0;
    for (std::int32_t Y = 0; Y < H; ++Y) {
      for (std::int32_t X = 0; X < W; ++X) {
        const std::int32_t MirrorX = Pair.LeftToRight ? W - 1 - X : X;
        const std::int32_t MirrorY = Pair.LeftToRight ? Y : H - 1 - Y;
        Differing += (First[Y * W + X] == EndInPlace) != (Second[MirrorY * W + MirrorX] == EndInPlace);
      }
    }
    EXPECT_LE(Differing, 2 * (Pair.LeftToRight ? H : W))
        << Described(Pair.Value) << " against " << Described(Pair.Mirror) << (Pair.LeftToRight ? " left to right" : "");
  }
}

// The effects that copy the end picture into rectangles, stretched or not,
// halfway: a rectangle copied at its own size shows the end picture in
// place (or where a push moves it); a stretched one shows anything but the
// start picture within it (the platform's halftone stretching decides the
// pixels, and an edge may fall a pixel either way); the start picture stays
// outside every rectangle, unless the effect pushes it along.
TEST_F(ExtraTransitionGeometry, CopiedEffectsDrawTheEndPictureIntoTheirRectangles) {
  // A rectangle of the end picture at its own size, moved by DX, DY, or a
  // stretched one.
  struct TArea {
    TRect Rect;
    bool OwnSize;
    std::int32_t DX = 0, DY = 0;
  };
  struct TLayout {
    std::vector<TArea> Areas;
    bool Pushes = false;
  };
  const TTransitionMeasures M = TransitionMeasures(TRect{0, 0, W, H}, 1, 50);
  const std::int32_t Wp = M.Wp, Hp = M.Hp;
  const auto h = [](std::int32_t Value) { return Value / 2; };
  const auto Stretched = [](std::int32_t L, std::int32_t T, std::int32_t R, std::int32_t B) {
    return TArea{{L, T, R, B}, false};
  };
  const auto Copied = [](std::int32_t L, std::int32_t T, std::int32_t R, std::int32_t B, std::int32_t DX = 0,
                         std::int32_t DY = 0) {
    return TArea{{L, T, R, B}, true, DX, DY};
  };
  // The mirrored part of the unrolls ends where the plain part's size says;
  // mirroring moves its far edge out by a pixel.
  const auto UnrollEnd = [](std::int32_t Side, std::int32_t Part) {
    if (Part < Side / 5) return Part + Part / 2;
    if (Side < Part + Side / 5) return Part + (Side - Part) / 2;
    return Part + Side / 10;
  };
  const auto UnrollStart = [](std::int32_t Side, std::int32_t Part) {
    const std::int32_t Rest = Side - Part;
    if (Part < Side / 5) return Rest - Part / 2;
    if (Rest < Side / 5) return Rest - Rest / 2;
    return Rest - Side / 10;
  };
  const std::map<std::int32_t, TLayout> Layouts = {
      {31, {{Stretched(0, 0, Wp, H)}}},
      {32, {{Stretched(W - Wp, 0, W, H)}}},
      {33, {{Stretched(0, 0, W, Hp)}}},
      {34, {{Stretched(0, H - Hp, W, H)}}},
      {35, {{Stretched(0, 0, Wp, Hp)}}},
      {36, {{Stretched(W - Wp, 0, W, Hp)}}},
      {37, {{Stretched(0, H - Hp, Wp, H)}}},
      {38, {{Stretched(W - Wp, H - Hp, W, H)}}},
      {39, {{Stretched(Wp - W, 0, W, H)}}},
      {40, {{Stretched(0, 0, 2 * W - Wp, H)}}},
      {41, {{Stretched(0, Hp - H, W, H)}}},
      {42, {{Stretched(0, 0, W, 2 * H - Hp)}}},
      {43, {{Stretched(Wp - W, 0, 2 * W - Wp, H)}}},
      {44, {{Stretched(0, Hp - H, W, 2 * H - Hp)}}},
      {45, {{Stretched(0, 0, h(Wp) + 1, H), Stretched(W - h(Wp) - 1, 0, W, H)}}},
      {46, {{Stretched(0, 0, W, h(Hp) + 1), Stretched(0, H - h(Hp) - 1, W, H)}}},
      {47, {{Stretched(0, h(H - Hp), W, h(H + Hp))}}},
      {48, {{Stretched(h(W - Wp), 0, h(W + Wp), H)}}},
      {56, {{Copied(W - Wp, 0, W, H), Stretched(0, 0, W - Wp, H)}}},
      {57, {{Copied(0, 0, Wp, H), Stretched(Wp, 0, W, H)}}},
      {58, {{Copied(0, H - Hp, W, H), Stretched(0, 0, W, H - Hp)}}},
      {59, {{Copied(0, 0, W, Hp), Stretched(0, Hp, W, H)}}},
      {60, {{Copied(0, 0, Wp, H), Stretched(Wp, 0, UnrollEnd(W, Wp) + 2, H)}}},
      {61, {{Copied(W - Wp, 0, W, H), Stretched(UnrollStart(W, Wp), 0, W - Wp, H)}}},
      {62, {{Copied(0, 0, W, Hp), Stretched(0, Hp, W, UnrollEnd(H, Hp) + 2)}}},
      {63, {{Copied(0, H - Hp, W, H), Stretched(0, UnrollStart(H, Hp), W, H - Hp)}}},
      {69, {{Stretched(0, 0, 2 * W - Wp, 2 * H - Hp)}}},
      {70, {{Stretched(Wp - W, 0, W, 2 * H - Hp)}}},
      {71, {{Stretched(0, Hp - H, 2 * W - Wp, H)}}},
      {72, {{Stretched(Wp - W, Hp - H, W, H)}}},
      {73, {{Stretched(Wp - W, Hp - H, 2 * W - Wp, 2 * H - Hp)}}},
      {74,
       {{Copied(0, 0, h(Wp) + 1, h(Hp) + 1), Copied(0, H - h(Hp) - 1, h(Wp) + 1, H),
         Copied(W - h(Wp) - 1, H - h(Hp) - 1, W, H), Copied(W - h(Wp) - 1, 0, W, h(Hp) + 1)}}},
      {75,
       {{Stretched(0, 0, h(Wp) + 1, h(Hp) + 1), Stretched(0, H - h(Hp), h(Wp) + 1, H),
         Stretched(W - h(Wp), H - h(Hp), W, H), Stretched(W - h(Wp), 0, W, h(Hp) + 1)}}},
      {76,
       {{Stretched(h(Wp - W), 0, h(Wp) + 1, h(H) + 1), Stretched(h(W) - 1, h(Hp - H), W, h(Hp) + 1),
         Stretched(W - h(Wp), h(H) - 1, W + h(W - Wp), H), Stretched(0, H - h(Hp), h(W) + 1, H + h(H - Hp))}}},
      {150, {{Copied(W - Wp, 0, W, H, W - Wp, 0)}, true}},
      {151, {{Copied(0, 0, Wp, H, Wp - W, 0)}, true}},
      {152, {{Copied(0, H - Hp, W, H, 0, H - Hp)}, true}},
      {153, {{Copied(0, 0, W, Hp, 0, Hp - H)}, true}},
  };
  const auto Within = [](const TRect& Rect, std::int32_t X, std::int32_t Y, std::int32_t Margin) {
    return X >= Rect.Left - Margin && X < Rect.Right + Margin && Y >= Rect.Top - Margin && Y < Rect.Bottom + Margin;
  };
  for (const auto& [Value, Layout] : Layouts) {
    TBitmap& Bitmap = DrawTransitionAt(Frame, *Start, *End, Value, 50);
    std::int32_t StretchedStart = 0;
    std::string Fault;
    for (std::int32_t Y = 0; Y < H && Fault.empty(); ++Y) {
      for (std::int32_t X = 0; X < W && Fault.empty(); ++X) {
        const TBGR Pixel = PixelOf(Bitmap, X, Y);
        const std::string At = " at " + std::to_string(X) + "," + std::to_string(Y);
        const TArea* Inner = nullptr;
        bool Near = false;
        for (const TArea& Area : Layout.Areas) {
          if (Within(Area.Rect, X, Y, Area.OwnSize ? 0 : -1) && (Inner == nullptr || Area.OwnSize)) Inner = &Area;
          Near = Near || Within(Area.Rect, X, Y, Area.OwnSize ? 0 : 1);
        }
        if (Inner != nullptr && Inner->OwnSize) {
          if (Pixel != E(X - Inner->DX, Y - Inner->DY)) Fault = "not the end picture" + At;
        } else if (Inner != nullptr) {
          StretchedStart += Pixel == S(X, Y);
        } else if (!Near && !Layout.Pushes && Pixel != S(X, Y)) {
          Fault = "not the start picture" + At;
        }
      }
    }
    EXPECT_EQ(Fault, "") << Described(Value);
    EXPECT_EQ(StretchedStart, 0) << Described(Value);
  }
}

}  // namespace
