#include <gtest/gtest.h>
#include <windows.h>

#include <typeinfo>

#include "forms.h"
#include "framework/guitesting.h"
#include "grids.h"
#include "skin/skinnedcontrolpixels_win32.h"
#include "skin/skinnedcontrols_win32.h"
#include "stdctrls.h"
#include "zizizarbutton.h"
#include "zizizarcontainers.h"
#include "zizizarengine.h"
#include "zizizargrid.h"
#include "zizizarregistry.h"
#include "zizizarscrollcontrol.h"

namespace {

using namespace skinnedcontrols;
using skinnedwindows::ScrollBarPlace;

class SkinGridsAndFrames : public GuiTest {
 protected:
  void TearDown() override {
    ClearSkinClassRegistries();
    GuiTest::TearDown();
  }
};

// 10 columns and 40 rows: both scroll bars show.
TDrawGrid& LongGrid(TControlScene& Scene) {
  auto& Grid = Scene.Add<TDrawGrid>(20, 20, 300, 200);
  Grid.SetColCount(10);
  Grid.SetRowCount(40);
  return Grid;
}

// The fixed cells take the form's background colour while the skin shows;
// the grid's own comes back when the skin stops showing or lets go of the
// form, however often the skin was told of changes meanwhile.
TEST_F(SkinGridsAndFrames, TheFixedCellsTakeTheSkinsBackgroundAndGetTheirOwnColourBack) {
  TControlScene Scene(skinfiles::LightSkin());
  TDrawGrid& Grid = LongGrid(Scene);
  Grid.SetFixedColor(clRed);
  Scene.SkinForm();
  const TzizIzarGrid* Skin = Scene.SkinOf<TzizIzarGrid>(Grid);
  ASSERT_NE(Skin, nullptr);
  EXPECT_EQ(typeid(*Skin), typeid(TzizIzarGrid));
  const TColor Background = Scene.Skinning.Engine->GetFormBackgroundColor();
  EXPECT_EQ(Grid.FixedColor(), Background);
  Grid.Invalidate();
  UpdateWindow(Grid.Handle());
  EXPECT_EQ(ControlPixel(Grid, 10, 10), Background);
  EXPECT_EQ(ControlPixel(Grid, 100, 10), Background);
  EXPECT_EQ(ControlPixel(Grid, 10, 40), Background);
  EXPECT_EQ(ControlPixel(Grid, 100, 40), ColorToRGB(clHighlight));

  const skinnedwindows::TSkinFile Dark(skinfiles::DarkSkin(), L"grid-fixed-dark");
  Scene.Skinning.Engine->SetSkinFile(Dark.Path());
  EXPECT_EQ(Grid.FixedColor(), Scene.Skinning.Engine->GetFormBackgroundColor());
  EXPECT_NE(Grid.FixedColor(), Background);
  Scene.Skinning.Engine->SetActive(false);
  EXPECT_EQ(Grid.FixedColor(), clRed);
  Scene.Skinning.Engine->SetActive(true);
  EXPECT_EQ(Grid.FixedColor(), Scene.Skinning.Engine->GetFormBackgroundColor());
  Scene.Skinning.Engine->UnskinWindow(Scene.Form.Handle());
  Scene.Window = nullptr;
  EXPECT_EQ(Grid.FixedColor(), clRed);
}

SCROLLBARINFO VerticalInfo(TDrawGrid& Grid) {
  SCROLLBARINFO Info{};
  Info.cbSize = sizeof Info;
  GetScrollBarInfo(Grid.Handle(), OBJID_VSCROLL, &Info);
  return Info;
}

TRect PlaceOf(const TControl& Control) {
  return {Control.Left(), Control.Top(), Control.Left() + Control.Width(), Control.Top() + Control.Height()};
}

// The skin's double border over the grid's own, and its scroll bars covered
// by overlays whose thumbs follow the grid however it scrolls; a grid with
// nothing to scroll shows neither, one without a border gets none.
TEST_F(SkinGridsAndFrames, AGridHasTheSkinsBorderAndOverlayScrollBarsThatFollowIt) {
  TControlScene Scene(skinfiles::LightSkin());
  TDrawGrid& Grid = LongGrid(Scene);
  auto& Borderless = Scene.Add<TDrawGrid>(20, 230, 200, 60);
  Borderless.SetBorderStyle(bsNone);
  Scene.SkinForm();
  TzizIzarGrid& Skin = *Scene.SkinOf<TzizIzarGrid>(Grid);
  Grid.Perform(SKM_REPAINT);
  Borderless.Perform(SKM_REPAINT);
  EXPECT_EQ(ControlPixel(Grid, 0, 0, true), Scene.SkinInteger("ControlBorderColor"));
  EXPECT_EQ(ControlPixel(Grid, 1, 1, true), Scene.SkinInteger("ControlBackgroundColor"));
  EXPECT_NE(ControlPixel(Borderless, 0, 0, true), Scene.SkinInteger("ControlBorderColor"));

  ASSERT_NE(Skin.VerticalBar(), nullptr);
  ASSERT_NE(Skin.HorizontalBar(), nullptr);
  TzizIzarInternalScrollBar& Vertical = *Skin.VerticalBar();
  EXPECT_TRUE(Vertical.Visible());
  EXPECT_TRUE(Skin.HorizontalBar()->Visible());
  EXPECT_EQ(PlaceOf(Vertical), ScrollBarPlace(Grid.Handle(), OBJID_VSCROLL, Scene.Form.Handle()));
  EXPECT_EQ(PlaceOf(*Skin.HorizontalBar()), ScrollBarPlace(Grid.Handle(), OBJID_HSCROLL, Scene.Form.Handle()));

  const TColor Background = Scene.SkinInteger("ScrollBarBackgroundColor");
  const std::int32_t Middle = Vertical.Width() / 2;
  const SCROLLBARINFO AtTop = VerticalInfo(Grid);
  const std::int32_t TopThumb = (AtTop.xyThumbTop + AtTop.xyThumbBottom) / 2;
  EXPECT_NE(Vertical.Picture().Canvas().Pixels(Middle, TopThumb), Background);
  // Scrolled by the bar, by the wheel and by the keys: the thumb is where
  // the grid's own bar has it once the grid has painted.
  const auto ExpectThumbFollows = [&](const char* How) {
    Application->ProcessMessages();
    const SCROLLBARINFO Info = VerticalInfo(Grid);
    ASSERT_GT(Info.xyThumbTop, AtTop.xyThumbBottom) << How;
    EXPECT_NE(Vertical.Picture().Canvas().Pixels(Middle, (Info.xyThumbTop + Info.xyThumbBottom) / 2), Background)
        << How;
    EXPECT_EQ(Vertical.Picture().Canvas().Pixels(Middle, TopThumb), Background) << How;
    SendMessageW(Grid.Handle(), WM_VSCROLL, SB_TOP, 0);
  };
  SendMessageW(Grid.Handle(), WM_VSCROLL, SB_BOTTOM, 0);
  ExpectThumbFollows("bar");
  SendMessageW(Grid.Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-8 * WHEEL_DELTA)), 0);
  ExpectThumbFollows("wheel");
  SendMessageW(Grid.Handle(), WM_KEYDOWN, VK_NEXT, 0);
  SendMessageW(Grid.Handle(), WM_KEYDOWN, VK_NEXT, 0);
  ExpectThumbFollows("keys");

  Grid.SetRowCount(3);
  Grid.SetColCount(3);
  Application->ProcessMessages();
  Grid.Perform(SKM_REPAINT);
  EXPECT_FALSE(Vertical.Visible());
  EXPECT_FALSE(Skin.HorizontalBar()->Visible());
}

// A frame is skinned as a container that paints nothing of its own, so
// that what it owns is skinned as the form's own controls are.
TEST_F(SkinGridsAndFrames, TheControlsAFrameOwnsAreSkinned) {
  TControlScene Scene(skinfiles::LightSkin());
  auto& Frame = Scene.Add<TFrame>(10, 10, 300, 200);
  auto* Button = new TButton(&Frame);
  Button->SetParent(&Frame);
  Button->SetBounds(10, 10, 75, 25);
  auto* Grid = new TDrawGrid(&Frame);
  Grid->SetParent(&Frame);
  Grid->SetBounds(10, 50, 200, 100);
  Scene.SkinForm();
  const TzizIzarControlVCL* FrameSkin = Scene.SkinOf<TzizIzarControlVCL>(Frame);
  ASSERT_NE(FrameSkin, nullptr);
  EXPECT_EQ(typeid(*FrameSkin), typeid(TzizIzarFrame));
  EXPECT_FALSE(FrameSkin->FollowsParentColor());
  EXPECT_NE(Scene.SkinOf<TzizIzarButton>(*Button), nullptr);
  EXPECT_NE(Scene.SkinOf<TzizIzarGrid>(*Grid), nullptr);
  EXPECT_EQ(Button->Perform(SKM_QUERYSKINNED), 1);
  EXPECT_EQ(Grid->FixedColor(), Scene.Skinning.Engine->GetFormBackgroundColor());
}

}  // namespace
