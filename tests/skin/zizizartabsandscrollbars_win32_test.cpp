#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <cstdint>
#include <cstdlib>
#include <typeinfo>
#include <utility>

#include "comctrls.h"
#include "framework/guitesting.h"
#include "imglist.h"
#include "skin/skinnedcontrols_win32.h"
#include "stdctrls.h"
#include "zizizarbars.h"
#include "zizizarcomboboxlike.h"
#include "zizizarengine.h"
#include "zizizarscrollbar.h"
#include "zizizarscrollcontrol.h"
#include "zizizarstatusbar.h"
#include "zizizartabcontrol.h"
#include "zizizarupdown.h"

namespace {

using namespace skinnedcontrols;

class SkinStripPainters : public GuiTest {
 protected:
  void TearDown() override {
    ClearSkinClassRegistries();
    GuiTest::TearDown();
  }
};

// A page control of three pages, the second one chosen.
TPageControl& ThreePages(TControlScene& Scene) {
  auto& Pages = Scene.Add<TPageControl>(20, 20, 300, 200);
  for (const wchar_t* Caption : {L"One", L"Two", L"Three"}) {
    auto* Sheet = new TTabSheet(&Scene.Form);
    Sheet->SetCaption(Caption);
    Sheet->SetPageControl(&Pages);
  }
  Pages.SetActivePageIndex(1);
  return Pages;
}

TRect ItemRect(TPageControl& Pages, int Tab) {
  RECT R{};
  SendMessageW(Pages.Handle(), TCM_GETITEMRECT, static_cast<WPARAM>(Tab), reinterpret_cast<LPARAM>(&R));
  return {R.left, R.top, R.right, R.bottom};
}

// The chosen tab shows the first frame of the skin's tab image, the others
// the second; the skin's bar lies along the page's edge on the tabs' side.
TEST_F(SkinStripPainters, TabsAreDrawnFromTheSkinOnEverySideOfThePage) {
  const skinfiles::TGeneratedSkin Skin = skinfiles::LightSkin();
  for (const TTabPosition Side : {tpTop, tpBottom, tpLeft, tpRight}) {
    SCOPED_TRACE(static_cast<int>(Side));
    TControlScene Scene(Skin);
    TPageControl& Pages = ThreePages(Scene);
    Pages.SetTabPosition(Side);
    Scene.SkinForm();
    ASSERT_NE(Scene.SkinOf<TzizIzarTabControl>(Pages), nullptr);
    Pages.Perform(SKM_REPAINT);
    // A pixel of each tab near its corner away from the page: the frame's
    // green tells the frames apart.
    for (int Tab = 0; Tab < 3; ++Tab) {
      const TRect Item = ItemRect(Pages, Tab);
      const std::int32_t X = Side == tpRight ? Item.Right - 3 : Item.Left + 2;
      const std::int32_t Y = Side == tpBottom ? Item.Bottom - 3 : Item.Top + 2;
      const TColor Pixel = ControlPixel(Pages, X, Y);
      EXPECT_TRUE(IsColorOf(Skin, "TabControlTabImage", Pixel)) << Tab;
      EXPECT_EQ(GetGValue(Pixel), Tab == 1 ? 30 : 42) << Tab;
    }
    RECT Display{0, 0, Pages.Width(), Pages.Height()};
    SendMessageW(Pages.Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&Display));
    InflateRect(&Display, 2, 2);
    const std::int32_t MidX = (Display.left + Display.right) / 2, MidY = (Display.top + Display.bottom) / 2;
    const TPoint OnStrip = Side == tpTop      ? TPoint{MidX, Display.top}
                           : Side == tpBottom ? TPoint{MidX, Display.bottom - 1}
                           : Side == tpLeft   ? TPoint{Display.left, MidY}
                                              : TPoint{Display.right - 1, MidY};
    EXPECT_TRUE(IsColorOf(Skin, "TabControlBarImage", ControlPixel(Pages, OnStrip.X, OnStrip.Y)));
    // The page's frame on the other sides, inside it the form's background.
    const TPoint OnFrame = Side == tpTop ? TPoint{MidX, Display.bottom - 1} : TPoint{MidX, Display.top};
    const TzizIzarEngine& Engine = *Scene.Skinning.Engine;
    EXPECT_EQ(ControlPixel(Pages, OnFrame.X, OnFrame.Y), Engine.GetSkinInteger("ControlBorderColor"));
    EXPECT_EQ(ControlPixel(Pages, MidX, MidY), Engine.GetFormBackgroundColor());
  }
}

// While the skin shows, the tabs take the platform's height; the page
// control's own comes back when the skin stops showing or lets go of the
// form, however often the skin was told of changes meanwhile.
TEST_F(SkinStripPainters, ThePageControlGetsItsOwnTabHeightBack) {
  TControlScene Scene(skinfiles::LightSkin());
  TPageControl& Pages = ThreePages(Scene);
  Pages.SetTabHeight(30);
  Scene.SkinForm();
  EXPECT_EQ(Pages.TabHeight(), 0);
  const skinnedwindows::TSkinFile Dark(skinfiles::DarkSkin(), L"tab-height-dark");
  Scene.Skinning.Engine->SetSkinFile(Dark.Path());
  EXPECT_EQ(Pages.TabHeight(), 0);
  Scene.Skinning.Engine->SetActive(false);
  EXPECT_EQ(Pages.TabHeight(), 30);
  Scene.Skinning.Engine->SetActive(true);
  EXPECT_EQ(Pages.TabHeight(), 0);
  Scene.Skinning.Engine->UnskinWindow(Scene.Form.Handle());
  Scene.Window = nullptr;
  EXPECT_EQ(Pages.TabHeight(), 30);
}

// The first and last columns of the tab's dark (text) pixels.
std::pair<std::int32_t, std::int32_t> TextColumns(TPageControl& Pages, const TRect& Item) {
  std::int32_t First = -1, Last = -1;
  for (std::int32_t X = Item.Left; X < Item.Right; ++X) {
    for (std::int32_t Y = Item.Top; Y < Item.Bottom; ++Y) {
      const TColor C = ControlPixel(Pages, X, Y);
      if (GetRValue(C) + GetGValue(C) + GetBValue(C) < 200) {
        if (First < 0) First = X;
        Last = X;
        break;
      }
    }
  }
  return {First, Last};
}

// A tab shows the picture its page names; a page that names none (-1)
// shows its text centred as on a tab without pictures.
TEST_F(SkinStripPainters, ATabShowsItsPicturesAndAPageWithoutOneItsCentredText) {
  TControlScene Scene(skinfiles::LightSkin());
  TPageControl& Pages = ThreePages(Scene);
  TImageList Images(nullptr);
  TBitmap Red;
  Red.SetPixelFormat(pf24bit);
  Red.SetSize(16, 16);
  Red.Canvas().Brush().SetColor(clRed);
  Red.Canvas().FillRect({0, 0, 16, 16});
  Images.AddMasked(Red, clFuchsia);
  Pages.SetImages(&Images);
  Pages.Pages(0)->SetImageIndex(0);
  Scene.SkinForm();
  Pages.Perform(SKM_REPAINT);

  const TRect WithPicture = ItemRect(Pages, 0);
  bool Red0 = false;
  for (std::int32_t X = WithPicture.Left; X < WithPicture.Right; ++X) {
    Red0 = Red0 || ControlPixel(Pages, X, (WithPicture.Top + WithPicture.Bottom) / 2) == clRed;
  }
  EXPECT_TRUE(Red0);

  for (int Tab : {1, 2}) {
    const TRect Item = ItemRect(Pages, Tab);
    const auto [First, Last] = TextColumns(Pages, Item);
    ASSERT_GE(First, 0) << Tab;
    // Centred: the margins left and right of the text differ by rounding and
    // the light edges of the glyphs only, where a place kept for a picture
    // would move the text by half its width and more.
    EXPECT_LE(std::abs((First - Item.Left) - (Item.Right - 1 - Last)), 6) << Tab;
    for (std::int32_t X = Item.Left; X < Item.Right; ++X) {
      EXPECT_NE(ControlPixel(Pages, X, (Item.Top + Item.Bottom) / 2), clRed) << Tab;
    }
  }
}

// The grip: the square at the bar's corner and the stripe left of it in the
// bar's colour, with a long and three short diagonal lines in the inactive
// title colour.
TEST_F(SkinStripPainters, AStatusBarsGripIsRedrawnWithDiagonalLines) {
  for (const bool Grip : {true, false}) {
    TControlScene Scene(skinfiles::LightSkin());
    auto& Bar = Scene.Add<TStatusBar>(0, 0, 100, 22);
    Bar.SetSizeGrip(Grip);
    Bar.AddPanel({L"Ready", 80});
    Scene.SkinForm();
    ASSERT_NE(Scene.SkinOf<TzizIzarStatusBar>(Bar), nullptr);
    Bar.Perform(SKM_REPAINT);
    const std::int32_t W = Bar.ClientWidth(), H = Bar.ClientHeight();
    const TColor Lines = ColorToRGB(clInactiveCaption), Face = ColorToRGB(Bar.Color());
    if (!Grip) {
      EXPECT_NE(ControlPixel(Bar, W - 14, H - 2), Lines);
      continue;
    }
    for (const auto& [X, Y] : {std::pair{W - 15, H - 1},
                               {W - 14, H - 2},
                               {W - 2, H - 14},
                               {W - 11, H - 1},
                               {W - 10, H - 2},
                               {W - 7, H - 1},
                               {W - 3, H - 1},
                               {W - 2, H - 2}}) {
      EXPECT_EQ(ControlPixel(Bar, X, Y), Lines) << X - W << "," << Y - H;
    }
    for (const auto& [X, Y] : {std::pair{W - 15, H - 14}, {W - 13, H - 2}, {W - 18, 5}, {W - 10, 4}}) {
      EXPECT_EQ(ControlPixel(Bar, X, Y), Face) << X - W << "," << Y - H;
    }
  }
}

SCROLLBARINFO BarInfo(TScrollBar& Bar) {
  SCROLLBARINFO Info{};
  Info.cbSize = sizeof Info;
  GetScrollBarInfo(Bar.Handle(), OBJID_CLIENT, &Info);
  return Info;
}

// Arrows from the skin at both ends, the thumb where the platform's bar has
// it, from the top of its range to the bottom, following the bar's own
// scroll messages; a skinned bar leaves the tab order while the skin shows.
TEST_F(SkinStripPainters, AScrollBarsArrowsAndThumbAreDrawnFromTheSkin) {
  const skinfiles::TGeneratedSkin Skin = skinfiles::LightSkin();
  for (const TScrollBarKind Kind : {sbVertical, sbHorizontal}) {
    SCOPED_TRACE(Kind == sbVertical ? "vertical" : "horizontal");
    TControlScene Scene(Skin);
    auto& Bar = Kind == sbVertical ? Scene.Add<TScrollBar>(10, 10, 17, 150) : Scene.Add<TScrollBar>(10, 10, 150, 17);
    Bar.SetKind(Kind);
    Bar.SetBounds(10, 10, Kind == sbVertical ? 17 : 150, Kind == sbVertical ? 150 : 17);
    Bar.SetPageSize(10);
    Bar.SetLargeChange(40);
    Scene.SkinForm();
    ASSERT_NE(Scene.SkinOf<TzizIzarScrollBar>(Bar), nullptr);
    EXPECT_FALSE(Bar.TabStop());
    // Along the bar and in the middle across it.
    const auto At = [&](std::int32_t Along) {
      return Kind == sbVertical ? ControlPixel(Bar, 8, Along, true) : ControlPixel(Bar, Along, 8, true);
    };
    const TColor Background = Scene.Skinning.Engine->GetSkinInteger("ScrollBarBackgroundColor");
    const auto ExpectThumb = [&](const SCROLLBARINFO& Info) {
      ASSERT_GT(Info.xyThumbBottom - Info.xyThumbTop, 4);
      EXPECT_TRUE(IsColorOf(Skin, "ScrollBarSliderImage", At(Info.xyThumbTop)));
      EXPECT_TRUE(IsColorOf(Skin, "ScrollBarSliderImage", At(Info.xyThumbBottom - 1)));
      if (Info.xyThumbTop > 16) EXPECT_EQ(At(Info.xyThumbTop - 1), Background);
      if (Info.xyThumbBottom < 150 - 16) EXPECT_EQ(At(Info.xyThumbBottom), Background);
    };

    Bar.SetPosition(0);
    Bar.Perform(SKM_REPAINT);
    const SCROLLBARINFO Top = BarInfo(Bar);
    const std::int32_t Arrow = GetSystemMetrics(Kind == sbVertical ? SM_CYVSCROLL : SM_CXHSCROLL);
    EXPECT_EQ(Top.xyThumbTop, Arrow);
    ExpectThumb(Top);
    // Arrow frames 1 and 4 of the skin's button image, told apart by their green.
    EXPECT_EQ(GetGValue(At(4)), 30);
    EXPECT_EQ(GetGValue(At(150 - 4)), 66);
    EXPECT_TRUE(IsColorOf(Skin, "ScrollBarButtonImage", At(4)));

    // The parent reflects its scroll message to the bar, which moves.
    SendMessageW(Scene.Form.Handle(), Kind == sbVertical ? WM_VSCROLL : WM_HSCROLL, SB_PAGEDOWN,
                 reinterpret_cast<LPARAM>(Bar.Handle()));
    EXPECT_EQ(Bar.Position(), 40);
    const SCROLLBARINFO Moved = BarInfo(Bar);
    EXPECT_GT(Moved.xyThumbTop, Top.xyThumbBottom);
    ExpectThumb(Moved);

    Bar.SetPosition(91);
    const SCROLLBARINFO Bottom = BarInfo(Bar);
    EXPECT_EQ(Bottom.xyThumbBottom, 150 - Arrow);
    ExpectThumb(Bottom);

    Scene.Skinning.Engine->SetActive(false);
    EXPECT_TRUE(Bar.TabStop());
  }
}

// Each framework control gets the skin control of its kind; a tree view
// its overlay scroll bars, a date picker its drop button.
TEST_F(SkinStripPainters, EachBarLikeControlGetsTheSkinControlOfItsKind) {
  TControlScene Scene(skinfiles::LightSkin());
  auto& Status = Scene.Add<TStatusBar>(0, 0, 100, 20);
  auto& Picker = Scene.Add<TDateTimePicker>(10, 10, 150, 24);
  auto& Tree = Scene.Add<TTreeView>(10, 40, 150, 100);
  auto& UpDown = Scene.Add<TUpDown>(170, 10, 17, 24);
  auto& Key = Scene.Add<THotKey>(200, 10, 100, 24);
  auto& Progress = Scene.Add<TProgressBar>(10, 150, 150, 16);
  auto& Track = Scene.Add<TTrackBar>(10, 170, 150, 45);
  auto& Pages = Scene.Add<TPageControl>(200, 50, 150, 100);
  auto& Bar = Scene.Add<TScrollBar>(200, 160, 150, 17);
  Scene.SkinForm();
  EXPECT_EQ(Scene.Window->ControlCount(), 9);
  EXPECT_NE(Scene.SkinOf<TzizIzarStatusBar>(Status), nullptr);
  ASSERT_NE(Scene.SkinOf<TzizIzarExtComboboxLikeControl>(Picker), nullptr);
  EXPECT_NE(Scene.SkinOf<TzizIzarExtComboboxLikeControl>(Picker)->ComboButton(), nullptr);
  ASSERT_NE(Scene.SkinOf<TzizIzarScrollWinControl>(Tree), nullptr);
  EXPECT_NE(Scene.SkinOf<TzizIzarScrollWinControl>(Tree)->VerticalBar(), nullptr);
  EXPECT_NE(Scene.SkinOf<TzizIzarUpDown>(UpDown), nullptr);
  const TzizIzarBorderWinControl* KeySkin = Scene.SkinOf<TzizIzarBorderWinControl>(Key);
  ASSERT_NE(KeySkin, nullptr);
  EXPECT_EQ(typeid(*KeySkin), typeid(TzizIzarBorderWinControl));
  EXPECT_NE(Scene.SkinOf<TzizIzarProgressBar>(Progress), nullptr);
  EXPECT_NE(Scene.SkinOf<TzizIzarTrackBar>(Track), nullptr);
  EXPECT_NE(Scene.SkinOf<TzizIzarTabControl>(Pages), nullptr);
  EXPECT_NE(Scene.SkinOf<TzizIzarScrollBar>(Bar), nullptr);
  EXPECT_TRUE(Scene.SkinOf<TzizIzarStatusBar>(Status)->FollowsParentColor());
}

}  // namespace
