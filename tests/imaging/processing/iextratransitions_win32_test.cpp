// The extra transitions: the table's names, the start picture at 0 %, the
// end picture at 100 %, the middle frames of the plain geometries checked
// and those of the others pinned.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <map>
#include <set>

#include "ietransitionframe.h"
#include "ietransitionregions.h"
#include "iextratransitions.h"
#include "random.h"
#include "transitionpictures.h"

namespace {

class ExtraTransitionFrames : public TransitionPicturesTest {
 protected:
  // The frame of Value at Percent after the one at 0, as a transition draws them.
  TBitmap& DrawAt(std::int32_t Value, std::int32_t Percent) {
    SetRandSeed(11);
    Frame.Prepare(*Start, *End, W, H, 0);
    const auto Transition = static_cast<TIETransitionType>(Value);
    Frame.Draw(Transition, 0, 0, TIEPanZoom{});
    Frame.Draw(Transition, Percent * 1024 / 100, 0, TIEPanZoom{});
    return Frame.FrameBitmap();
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

// Pinned on this platform's drawing of regions and halftone stretching; the
// shredded and speckled ones with the generator's seed.
TEST_F(ExtraTransitionFrames, OtherMiddleFramesStayAsPinned) {
  const std::map<std::int32_t, std::uint32_t> Pinned = {
      {31, 0x2B2672FDu},  {32, 0x9B0AC0D3u},  {33, 0xB7BFE9BDu},  {34, 0xC0BA59EFu},  {35, 0x6C2F8685u},
      {36, 0xA3796C6Du},  {37, 0x51C0CEA3u},  {38, 0xDB0D3C63u},  {39, 0x04DA2140u},  {40, 0x2704D427u},
      {41, 0x2ED16998u},  {42, 0x6EC297D8u},  {43, 0xBC46DD0Bu},  {44, 0x11166C3Bu},  {45, 0xAC3DC5E3u},
      {46, 0x1EEA8188u},  {47, 0x148F0DF7u},  {48, 0x7B81761Eu},  {56, 0x33E5AF17u},  {57, 0x33E5AF17u},
      {58, 0x33E5AF17u},  {59, 0x33E5AF17u},  {60, 0x2625656Eu},  {61, 0xEBDA1E71u},  {62, 0xCC9D893Eu},
      {63, 0xA5F64AC3u},  {69, 0xF5FA82CCu},  {70, 0xE1719B69u},  {71, 0xBFC98069u},  {72, 0x301384C2u},
      {73, 0x01A57077u},  {74, 0x44B40D52u},  {75, 0xDAA7A297u},  {76, 0x5B494C3Cu},  {77, 0x927BB1F2u},
      {78, 0x87FCBBE3u},  {79, 0x1FED6D0Fu},  {80, 0x0BC35D8Au},  {81, 0xEFFABB0Fu},  {82, 0x0FAF908Fu},
      {83, 0x6C8A47A7u},  {84, 0x39FE11F7u},  {85, 0x0FAF908Fu},  {86, 0xEFFABB0Fu},  {87, 0x39FE11F7u},
      {88, 0x6C8A47A7u},  {89, 0x79769513u},  {90, 0x0E73B51Eu},  {91, 0xDF95B5B2u},  {92, 0x26E8B346u},
      {93, 0x02387B2Eu},  {94, 0xFA94B02Au},  {95, 0x479641D2u},  {96, 0xC4F6EB4Bu},  {97, 0xA5FA68DBu},
      {98, 0x7CE66827u},  {99, 0x22B7D376u},  {100, 0x21CE3ADAu}, {101, 0x9C7B231Fu}, {102, 0x59ABE19Au},
      {103, 0x272DA08Au}, {104, 0xD28BCCC3u}, {105, 0xDDD11277u}, {106, 0xC0BEF66Au}, {107, 0x0838FC9Fu},
      {108, 0xEFE0863Fu}, {109, 0x33E5AF17u}, {110, 0x629CB9EBu}, {111, 0x4E104A96u}, {112, 0x97575063u},
      {113, 0xD1509E43u}, {114, 0xBC7717FBu}, {115, 0x0327FC8Fu}, {116, 0x8797F587u}, {117, 0x774F0567u},
      {118, 0x2A0F9507u}, {119, 0x774F0567u}, {120, 0x2A0F9507u}, {121, 0x2A0F9507u}, {122, 0x774F0567u},
      {123, 0x2A0F9507u}, {124, 0x774F0567u}, {125, 0xA9F13213u}, {126, 0x8DF2EC5Bu}, {127, 0x9742D61Au},
      {128, 0xD6682633u}, {129, 0x50058BB2u}, {130, 0x774F0567u}, {131, 0x4BCD825Bu}, {132, 0x5F2E07A6u},
      {133, 0xF06B9ADEu}, {134, 0x3C1476EEu}, {135, 0x490E908Eu}, {136, 0x3B3FD32Fu}, {137, 0x26E74E2Eu},
      {138, 0x32457682u}, {139, 0x5CB44F4Bu}, {140, 0xB13637D6u}, {141, 0xAC2064A7u}, {142, 0xD465E577u},
      {143, 0xE2CC7657u}, {144, 0xC3F5CA6Au}, {145, 0x3FE7710Au}, {150, 0x93CCEB74u}, {151, 0xB90081C2u},
      {152, 0x4AFEB67Eu}, {153, 0xAFB9F5CEu}, {158, 0xB634046Au}, {159, 0xE21A2E02u}, {160, 0xCA27C96Au},
      {161, 0x1D227322u}, {162, 0xD6C9529Au}, {163, 0x93B5840Au},
  };
  for (const auto& [Value, Hash] : Pinned) {
    EXPECT_EQ(FrameHash(DrawAt(Value, 50)), Hash) << Value << " " << ExtraTransitions[Value - 1].Name;
  }
}

}  // namespace
