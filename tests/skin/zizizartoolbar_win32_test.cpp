#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <memory>

#include "comctrls.h"
#include "forms.h"
#include "framework/guitesting.h"
#include "graphics.h"
#include "imglist.h"
#include "skin/skinnedwindows_win32.h"
#include "zizizarengine.h"
#include "zizizarregistry.h"
#include "zizizarstdctrl.h"
#include "zizizartoolbar.h"

namespace {

using namespace skinnedwindows;

class SkinnedToolBars : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    RegisterFrameworkSkinControls();
  }
  void TearDown() override {
    ClearSkinClassRegistries();
    GuiTest::TearDown();
  }
};

// A bar of four 32 x 22 buttons with 16 x 16 teal pictures: a plain one, a
// second, a check button that is down, and a drop-down button.
struct TToolBarForm {
  TToolBarForm() {
    Form.SetBounds(0, 0, 400, 200);
    auto* Images = new TImageList(&Form);
    TBitmap Strip;
    Strip.SetPixelFormat(pf24bit);
    Strip.SetSize(16, 16);
    Strip.Canvas().Brush().SetColor(clTeal);
    Strip.Canvas().FillRect(TRect{0, 0, 16, 16});
    Images->AddMasked(Strip, clFuchsia);
    Bar = new TToolBar(&Form);
    Bar->SetParent(&Form);
    Bar->SetImages(Images);
    Bar->SetButtonSize(32, 22);
    for (const TToolButtonStyle Style : {tbsButton, tbsButton, tbsCheck, tbsDropDown}) {
      auto* Button = new TToolButton(&Form);
      Button->SetImageIndex(0);
      Button->SetStyle(Style);
      Button->SetToolBar(Bar);
    }
    Bar->Buttons(2)->SetDown(true);
    Form.Show();
  }

  std::unique_ptr<TBitmap> Pixels() {
    auto Picture = std::make_unique<TBitmap>();
    Picture->SetPixelFormat(pf24bit);
    Picture->SetSize(Bar->Width(), Bar->Height());
    SendMessageW(Bar->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(Picture->Canvas().Handle()), PRF_CLIENT);
    return Picture;
  }

  TForm Form{nullptr};
  TToolBar* Bar;
};

// The light skin's tool bar colours.
constexpr TColor HotColor = 0xE0C0A0;
constexpr TColor DownColor = 0xC0A080;
constexpr TColor BorderColor = 0x807060;

TEST_F(SkinnedToolBars, WhileSkinningTheBarIsFlatAndTransparentAndGetsItsOwnSettingBackAfter) {
  TSkinningEngine Skinning(skinfiles::LightSkin());
  TToolBarForm Made;
  Skinning.Engine->SkinWindow(Made.Form.Handle(), false);
  EXPECT_TRUE(Made.Bar->Flat());
  EXPECT_TRUE(Made.Bar->Transparent());
  EXPECT_TRUE(static_cast<bool>(Made.Bar->OnCustomDrawButton));
  // A skin loaded again while skinning leaves the bar's own setting saved.
  Skinning.Engine->SetSkinFile(Skinning.File.Path());
  EXPECT_TRUE(Made.Bar->Flat());
  Skinning.Engine->SetActive(false);
  EXPECT_FALSE(Made.Bar->Flat());
  EXPECT_FALSE(static_cast<bool>(Made.Bar->OnCustomDrawButton));
  // Let go of: the event stays cleared.
  Skinning.Engine->SetActive(true);
  Skinning.Engine->UnskinWindow(Made.Form.Handle());
  EXPECT_FALSE(static_cast<bool>(Made.Bar->OnCustomDrawButton));
}

TEST_F(SkinnedToolBars, HotPressedAndCheckedButtonsAreDrawnInTheToolBarColours) {
  TSkinningEngine Skinning(skinfiles::LightSkin());
  TToolBarForm Made;
  Skinning.Engine->SkinWindow(Made.Form.Handle(), false);
  const HWND Bar = Made.Bar->Handle();
  const auto Face = [&](const TBitmap& Picture, int Button) {
    const TRect R = Made.Bar->Buttons(Button)->BoundsRect();
    return const_cast<TBitmap&>(Picture).Canvas().Pixels(R.Left + 2, R.Top + 1);
  };
  const auto Corner = [&](const TBitmap& Picture, int Button) {
    const TRect R = Made.Bar->Buttons(Button)->BoundsRect();
    return const_cast<TBitmap&>(Picture).Canvas().Pixels(R.Left, R.Top);
  };

  SendMessageW(Bar, TB_SETHOTITEM, 1, 0);
  auto Picture = Made.Pixels();
  EXPECT_EQ(Face(*Picture, 1), HotColor);
  EXPECT_EQ(Corner(*Picture, 1), BorderColor);
  // Checked but not hot: the hot face; plain: the platform's drawing.
  EXPECT_EQ(Face(*Picture, 2), HotColor);
  EXPECT_NE(Face(*Picture, 0), HotColor);
  EXPECT_NE(Corner(*Picture, 0), BorderColor);
  // The picture in the middle of the face, 3 from its top.
  const TRect R = Made.Bar->Buttons(1)->BoundsRect();
  EXPECT_EQ(Picture->Canvas().Pixels(R.Left + 8, R.Top + 3), clTeal);
  EXPECT_EQ(Picture->Canvas().Pixels(R.Left + 7, R.Top + 3), HotColor);

  // Hot and pressed: the down face.
  SendMessageW(Bar, TB_PRESSBUTTON, static_cast<WPARAM>(Made.Bar->Buttons(1)->Command()), TRUE);
  Picture = Made.Pixels();
  EXPECT_EQ(Face(*Picture, 1), DownColor);

  // A hot drop-down button: the separator 14 from its right, the black arrow
  // half way down.
  SendMessageW(Bar, TB_SETHOTITEM, 3, 0);
  Picture = Made.Pixels();
  const TRect D = Made.Bar->Buttons(3)->BoundsRect();
  EXPECT_EQ(Face(*Picture, 3), HotColor);
  EXPECT_EQ(Picture->Canvas().Pixels(D.Right - 14, D.Top + 5), BorderColor);
  EXPECT_EQ(Picture->Canvas().Pixels(D.Right - 7, (D.Bottom - D.Top) / 2), clBlack);
  EXPECT_EQ(Picture->Canvas().Pixels(D.Right - 7, (D.Bottom - D.Top) / 2 + 3), HotColor);
}

}  // namespace
