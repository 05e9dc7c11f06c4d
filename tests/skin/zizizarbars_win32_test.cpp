#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <cstdint>
#include <initializer_list>
#include <set>

#include "comctrls.h"
#include "framework/guitesting.h"
#include "skin/skinnedcontrols_win32.h"
#include "stdctrls.h"
#include "zizizarbars.h"
#include "zizizarengine.h"
#include "zizizarupdown.h"

namespace {

using namespace skinnedcontrols;

class SkinBarPainters : public GuiTest {
 protected:
  void TearDown() override {
    ClearSkinClassRegistries();
    GuiTest::TearDown();
  }
};

// The progress bar fills from its left (its bottom when vertical) the part
// the position has come, in the skin's progress image; the rest shows the
// form's background. Min = Max fills nothing.
TEST_F(SkinBarPainters, TheProgressImageFillsThePartThePositionHasCome) {
  const skinfiles::TGeneratedSkin Skin = skinfiles::LightSkin();
  struct TCase {
    std::int32_t Min, Max, Position;
    // How far along the bar's 200 pixels the fill reaches.
    std::int32_t Filled;
  };
  const TCase Cases[] = {{0, 100, 0, 0},
                         {0, 100, 50, 100},
                         {0, 100, 100, 200},
                         {5, 5, 5, 0},
                         {-50, 50, 0, 100},
                         {10, 20, 12, 40},
                         // Ranges whose products with the length need more than 32 bits.
                         {0, 2000000000, 1000000000, 100},
                         {-2000000000, 2000000000, 1000000000, 150}};
  for (const bool Vertical : {false, true}) {
    TControlScene Scene(Skin);
    auto& Bar = Scene.Add<TProgressBar>(10, 10, 20, 20);
    if (Vertical) Bar.SetOrientation(pbVertical);
    Scene.SkinForm();
    // The platform may give the bar an edge of its own.
    Bar.SetClientWidth(Vertical ? 20 : 200);
    Bar.SetClientHeight(Vertical ? 200 : 20);
    ASSERT_NE(Scene.SkinOf<TzizIzarProgressBar>(Bar), nullptr);
    const TColor Background = Scene.Skinning.Engine->GetFormBackgroundColor();
    for (const TCase& Case : Cases) {
      Bar.SetMin(-2000000000);
      Bar.SetMax(Case.Max);
      Bar.SetMin(Case.Min);
      Bar.SetPosition(Case.Position);
      Bar.Perform(SKM_REPAINT);
      // The pixel at Along pixels from the bar's start, in the middle across it.
      const auto At = [&](std::int32_t Along) {
        return Vertical ? ControlPixel(Bar, 10, 199 - Along) : ControlPixel(Bar, Along, 10);
      };
      SCOPED_TRACE(testing::Message() << (Vertical ? "vertical " : "horizontal ") << Case.Min << ".." << Case.Max
                                      << " at " << Case.Position);
      if (Case.Filled > 0) EXPECT_TRUE(IsColorOf(Skin, "ProgressBarImage", At(Case.Filled - 1)));
      if (Case.Filled > 0) EXPECT_TRUE(IsColorOf(Skin, "ProgressBarImage", At(0)));
      if (Case.Filled < 200) EXPECT_EQ(At(Case.Filled), Background);
      if (Case.Filled < 200) EXPECT_EQ(At(199), Background);
    }
  }
}

// The columns of one row of the control whose pixels have the colour, or
// (Unlike) have another.
std::set<std::int32_t> ColumnsOf(TWinControl& Control, std::int32_t Row, TColor Color, bool Unlike = false) {
  std::set<std::int32_t> Columns;
  for (std::int32_t X = 0; X < Control.ClientWidth(); ++X) {
    if ((ControlPixel(Control, X, Row) == Color) != Unlike) Columns.insert(X);
  }
  return Columns;
}

TRect Query(TWinControl& Control, UINT Message) {
  RECT R{};
  SendMessageW(Control.Handle(), Message, 0, reinterpret_cast<LPARAM>(&R));
  return {R.left, R.top, R.right, R.bottom};
}

// A horizontal bar of 11 automatic ticks: the 9 inner ones where the
// control reports them and 2 at the tick area's ends, on each marked side.
TEST_F(SkinBarPainters, ATrackBarDrawsItsChannelThumbAndTicksFromTheSkin) {
  const skinfiles::TGeneratedSkin Skin = skinfiles::LightSkin();
  for (const TTickMark Marks : {tmBottomRight, tmTopLeft, tmBoth}) {
    SCOPED_TRACE(static_cast<int>(Marks));
    TControlScene Scene(Skin);
    auto& Bar = Scene.Add<TTrackBar>(10, 10, 200, 45);
    Bar.SetMax(10);
    Bar.SetTickMarks(Marks);
    auto& Other = Scene.Add<TTrackBar>(10, 100, 200, 45);
    Scene.SkinForm();
    Bar.Perform(SKM_REPAINT);
    const auto Count = static_cast<std::int32_t>(SendMessageW(Bar.Handle(), TBM_GETNUMTICS, 0, 0));
    ASSERT_EQ(Count, 11);
    const TRect Thumb = Query(Bar, TBM_GETTHUMBRECT);
    RECT Channel{};
    SendMessageW(Bar.Handle(), TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&Channel));
    const TRect Area{Channel.left - 4, Thumb.Top - 2, Channel.right + 4, Thumb.Bottom + 2};
    Other.SetFocus();
    std::set<std::int32_t> Expected{Area.Left + 8, Area.Right - 8};
    for (std::int32_t I = 0; I <= Count - 3; ++I) {
      Expected.insert(static_cast<std::int32_t>(SendMessageW(Bar.Handle(), TBM_GETTICPOS, static_cast<WPARAM>(I), 0)));
    }
    ASSERT_EQ(Expected.size(), 11U);
    const std::set<std::int32_t> None;
    EXPECT_EQ(ColumnsOf(Bar, Area.Top - 2, clBlack), Marks != tmBottomRight ? Expected : None);
    EXPECT_EQ(ColumnsOf(Bar, Area.Bottom + 1, clBlack), Marks != tmTopLeft ? Expected : None);

    // The channel: the skin's bar image, as high as it is, centred on the
    // control's channel; the thumb: the slider stretched over its place.
    const std::int32_t Middle = (Channel.top + Channel.bottom) / 2;
    const std::int32_t BarTop = Channel.top + (Channel.bottom - Channel.top - 5) / 2;
    const std::int32_t Beside = Thumb.Right + 20;
    EXPECT_TRUE(IsColorOf(Skin, "TrackBarBarImage", ControlPixel(Bar, Beside, BarTop)));
    EXPECT_TRUE(IsColorOf(Skin, "TrackBarBarImage", ControlPixel(Bar, Beside, BarTop + 4)));
    EXPECT_FALSE(IsColorOf(Skin, "TrackBarBarImage", ControlPixel(Bar, Beside, BarTop + 5)));
    EXPECT_TRUE(IsColorOf(Skin, "TrackBarSliderImage",
                          ControlPixel(Bar, (Thumb.Left + Thumb.Right) / 2, (Thumb.Top + Middle) / 2)));

    // The focus rectangle goes round the tick area while the bar has the
    // focus: its top edge is the only drawing on that row. The bar itself
    // hears of the focus too.
    const TColor Background = Scene.Skinning.Engine->GetFormBackgroundColor();
    EXPECT_EQ(ColumnsOf(Bar, Area.Top, Background, true), None);
    Bar.SetFocus();
    const std::set<std::int32_t> Focused = ColumnsOf(Bar, Area.Top, Background, true);
    ASSERT_FALSE(Focused.empty());
    EXPECT_GE(*Focused.begin(), Area.Left);
    EXPECT_LT(*Focused.rbegin(), Area.Right);
    int Exits = 0;
    Bar.OnExit = [&](TObject*) { ++Exits; };
    Other.SetFocus();
    EXPECT_EQ(ColumnsOf(Bar, Area.Top, Background, true), None);
    EXPECT_EQ(Exits, 1);
  }
}

TEST_F(SkinBarPainters, AVerticalTrackBarTurnsItsChannelAndTicks) {
  const skinfiles::TGeneratedSkin Skin = skinfiles::LightSkin();
  TControlScene Scene(Skin);
  auto& Bar = Scene.Add<TTrackBar>(10, 10, 45, 200);
  Bar.SetOrientation(trVertical);
  Bar.SetMax(4);
  Scene.SkinForm();
  Bar.Perform(SKM_REPAINT);
  RECT Across{};
  SendMessageW(Bar.Handle(), TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&Across));
  const TRect Thumb = Query(Bar, TBM_GETTHUMBRECT);
  // Versions of the platform answer the channel query as if the bar lay
  // across; the channel of a vertical bar is higher than it is wide.
  const bool Turned = Across.right - Across.left > Across.bottom - Across.top;
  const TRect Channel = Turned ? TRect{Across.top, Across.left, Across.bottom, Across.right}
                               : TRect{Across.left, Across.top, Across.right, Across.bottom};
  const std::int32_t BarLeft = Channel.Left + (Channel.Right - Channel.Left - 5) / 2 + 2;
  EXPECT_TRUE(IsColorOf(Skin, "TrackBarBarImage", ControlPixel(Bar, BarLeft + 2, Thumb.Bottom + 20)));
  EXPECT_TRUE(IsColorOf(Skin, "TrackBarSliderVImage",
                        ControlPixel(Bar, (Thumb.Left + Thumb.Right) / 2, (Thumb.Top + Thumb.Bottom) / 2)));
  // Ticks right of the area, across the rows the control reports.
  const std::int32_t Right = Thumb.Right + 2;
  const auto Tick = static_cast<std::int32_t>(SendMessageW(Bar.Handle(), TBM_GETTICPOS, 0, 0));
  EXPECT_EQ(ControlPixel(Bar, Right + 1, Tick), clBlack);
  EXPECT_EQ(ControlPixel(Bar, Right + 1, Channel.Bottom + 4 - 8), clBlack);
  EXPECT_NE(ControlPixel(Bar, Thumb.Left - 3, Tick), clBlack);
}

// Each half of the up-down is a box in the form's colour, the one the mouse
// went down in in the tool bar's pressed colour until the button is let go.
TEST_F(SkinBarPainters, TheHalfTheMousePressesShowsPressed) {
  for (const bool Vertical : {true, false}) {
    SCOPED_TRACE(Vertical ? "vertical" : "horizontal");
    TControlScene Scene(skinfiles::LightSkin());
    auto& UpDown = Vertical ? Scene.Add<TUpDown>(10, 10, 17, 30) : Scene.Add<TUpDown>(10, 10, 40, 17);
    if (!Vertical) UpDown.SetOrientation(udHorizontal);
    Scene.SkinForm();
    const TzizIzarUpDown& Skin = *Scene.SkinOf<TzizIzarUpDown>(UpDown);
    const TzizIzarEngine& Engine = *Scene.Skinning.Engine;
    const TColor Plain = Engine.GetFormBackgroundColor();
    const TColor Down = Engine.GetSkinInteger("ToolBarButtonDownBackgroundColor");
    const TColor Border = Engine.GetSkinInteger("ControlBorderColor");
    // Inside the first and second halves, away from the arrows; on the
    // second half's border.
    const TPoint First{2, 2};
    const TPoint Second = Vertical ? TPoint{2, 27} : TPoint{37, 2};
    const TPoint SecondEdge = Vertical ? TPoint{0, 16} : TPoint{21, 0};
    struct TPress {
      TPoint At;
      std::int32_t Half;
    };
    // A press on the line between the halves belongs to the first; one
    // outside both to neither.
    const TPress Presses[] = {{First, -1},
                              {Second, 1},
                              {Vertical ? TPoint{5, 15} : TPoint{20, 5}, -1},
                              {Vertical ? TPoint{5, 40} : TPoint{60, 5}, 0}};
    for (const TPress& Press : Presses) {
      UpDown.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(Press.At.X, Press.At.Y));
      EXPECT_EQ(Skin.UpDownPressedHalf(), Press.Half);
      EXPECT_EQ(ControlPixel(UpDown, First.X, First.Y), Press.Half == -1 ? Down : Plain);
      EXPECT_EQ(ControlPixel(UpDown, Second.X, Second.Y), Press.Half == 1 ? Down : Plain);
      EXPECT_EQ(ControlPixel(UpDown, SecondEdge.X, SecondEdge.Y), Border);
      UpDown.Perform(WM_LBUTTONUP, 0, MAKELPARAM(Press.At.X, Press.At.Y));
      EXPECT_EQ(Skin.UpDownPressedHalf(), 0);
      EXPECT_EQ(ControlPixel(UpDown, First.X, First.Y), Plain);
    }
  }
}

// A skin without bitmaps still paints: the backgrounds in its colours, no
// pictures.
TEST_F(SkinBarPainters, ASkinWithoutBitmapsPaintsTheBackgroundsAlone) {
  TControlScene Scene(skinfiles::ColoursOnlySkin());
  auto& Progress = Scene.Add<TProgressBar>(10, 10, 200, 20);
  Progress.SetPosition(100);
  auto& Track = Scene.Add<TTrackBar>(10, 40, 200, 45);
  auto& Pages = Scene.Add<TPageControl>(10, 100, 200, 100);
  auto* Sheet = new TTabSheet(&Scene.Form);
  Sheet->SetCaption(L"Sheet");
  Sheet->SetPageControl(&Pages);
  auto& UpDown = Scene.Add<TUpDown>(250, 10, 17, 30);
  auto& Bar = Scene.Add<TScrollBar>(250, 60, 100, 17);
  Scene.SkinForm();
  const TColor Background = Scene.Skinning.Engine->GetFormBackgroundColor();
  for (TWinControl* Control : std::initializer_list<TWinControl*>{&Progress, &Track, &Pages, &UpDown, &Bar}) {
    Control->Perform(SKM_REPAINT);
  }
  EXPECT_EQ(ControlPixel(Progress, 100, 8), Background);
  EXPECT_EQ(ControlPixel(Track, 100, 2), Background);
  EXPECT_EQ(ControlPixel(Pages, 100, 60), Background);
  EXPECT_EQ(ControlPixel(UpDown, 2, 2), Background);
  EXPECT_EQ(ControlPixel(Bar, 50, 8, true),
            static_cast<TColor>(Scene.Skinning.Engine->GetSkinInteger("ScrollBarBackgroundColor")));
}

}  // namespace
