#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "comctrls.h"
#include "forms.h"
#include "framework/guitesting.h"
#include "graphics.h"
#include "menus.h"
#include "skin/skinnedwindows_win32.h"
#include "stdctrls.h"
#include "zizizarengine.h"
#include "zizizarmenubar.h"
#include "zizizarregistry.h"
#include "zizizarstdctrl.h"
#include "zizizartoolbar.h"
#include "zizizarwindowvcl.h"

namespace {

using namespace skinnedwindows;

class SkinnedForms : public GuiTest {
 protected:
  void TearDown() override {
    ClearSkinClassRegistries();
    GuiTest::TearDown();
  }
};

// A form with a main menu of three top items (File with Open on Ctrl+O,
// Edit, Help) and a button placed at top 0.
struct TMenuForm {
  explicit TMenuForm(std::vector<std::wstring>& Clicked) {
    Form.SetBounds(60, 40, 420, 300);
    Menu = new TMainMenu(&Form);
    for (const wchar_t* Caption : {L"&File", L"&Edit", L"&Help"}) {
      auto* Item = new TMenuItem(&Form);
      Item->SetCaption(Caption);
      Menu->Items().Add(Item);
    }
    Open = new TMenuItem(&Form);
    Open->SetCaption(L"&Open");
    Open->SetShortCut(ShortCut('O', ShiftBit(ssCtrl)));
    Open->OnClick = [&Clicked](TObject*) { Clicked.push_back(L"&Open"); };
    Menu->Items().Items(0)->Add(Open);
    Form.SetMenu(Menu);
    AtTop = Control(10, 0, DefaultAnchors);
  }

  TButton* Control(std::int32_t Left, std::int32_t Top, TAnchors Anchors) {
    auto* Button = new TButton(&Form);
    Button->SetParent(&Form);
    Button->SetBounds(Left, Top, 80, 24);
    Button->SetAnchors(Anchors);
    return Button;
  }

  TzizIzarWindowVCL& Skinned(TzizIzarEngine& Engine) {
    return *static_cast<TzizIzarWindowVCL*>(Engine.FindSkinnedWindow(Form.Handle()));
  }

  TForm Form{nullptr};
  TMainMenu* Menu;
  TMenuItem* Open;
  TButton* AtTop;
};

constexpr TAnchors BottomOnly = AnchorBit(akLeft) | AnchorBit(akBottom);
constexpr TAnchors TopAndBottom = AnchorBit(akLeft) | AnchorBit(akTop) | AnchorBit(akBottom);

TEST_F(SkinnedForms, TheMainMenuGivesWayToABarOfItsTopItemsAndTheControlsMoveDownForIt) {
  TSkinningEngine Skinning(skinfiles::LightSkin());
  std::vector<std::wstring> Clicked;
  TMenuForm Made(Clicked);
  TForm& Form = Made.Form;
  TButton* AtBottom = Made.Control(100, 200, BottomOnly);
  TButton* Stretched = Made.Control(200, 30, TopAndBottom);
  Stretched->SetHeight(150);
  Form.Show();
  const TColor Color = Form.Color();
  const std::int32_t ClientWidth = Form.ClientWidth(), ClientHeight = Form.ClientHeight();
  const TRect Top = Made.AtTop->BoundsRect(), Bottom = AtBottom->BoundsRect(), Both = Stretched->BoundsRect();
  Skinning.Engine->SkinWindow(Form.Handle(), false);
  TzizIzarWindowVCL& Skinned = Made.Skinned(*Skinning.Engine);
  TzizIzarMenuBar& Bar = Skinned.MenuBar();

  EXPECT_EQ(Form.Menu(), nullptr);
  EXPECT_EQ(GetMenu(Form.Handle()), nullptr);
  ASSERT_TRUE(Bar.Visible());
  ASSERT_EQ(Bar.ButtonCount(), 3);
  EXPECT_EQ(Bar.Buttons(0)->Caption(), L"&File");
  EXPECT_EQ(Bar.Buttons(1)->Caption(), L"&Edit");
  EXPECT_EQ(Bar.Buttons(2)->Caption(), L"&Help");
  EXPECT_EQ(Bar.Color(), Skinning.Engine->GetMenuBarColor());
  const std::int32_t H = Bar.Height();
  EXPECT_GT(H, 0);
  EXPECT_EQ(Skinned.MenuBarHeight(), H);
  EXPECT_EQ(Bar.BoundsRect(), (TRect{0, 0, ClientWidth, H}));
  EXPECT_EQ(Form.ClientWidth(), ClientWidth);
  EXPECT_EQ(Form.ClientHeight(), ClientHeight + H);
  // Moved below the bar; the one anchored to the bottom keeps its distance
  // to the bottom, the stretched one its bottom edge's.
  EXPECT_EQ(Made.AtTop->BoundsRect(), (TRect{Top.Left, H, Top.Right, Top.Bottom + H}));
  EXPECT_EQ(Form.ClientHeight() - AtBottom->Top(), ClientHeight - Bottom.Top);
  EXPECT_EQ(AtBottom->Height(), Bottom.Bottom - Bottom.Top);
  EXPECT_EQ(Stretched->Top(), Both.Top + H);
  EXPECT_EQ(Form.ClientHeight() - Stretched->BoundsRect().Bottom, ClientHeight - Both.Bottom);
  EXPECT_EQ(Form.Color(), Skinning.Engine->GetFormBackgroundColor());
  // Room for the bar, and the skin's least width.
  EXPECT_EQ(Form.Constraints().MinHeight, H + 6);
  EXPECT_EQ(Form.Constraints().MinWidth, 120);
  EXPECT_TRUE(Made.Menu->OwnerDraw());

  // Switched off: everything as it was.
  Skinning.Engine->SetActive(false);
  EXPECT_EQ(Form.Menu(), Made.Menu);
  EXPECT_EQ(GetMenu(Form.Handle()), Made.Menu->Handle());
  EXPECT_FALSE(Bar.Visible());
  EXPECT_EQ(Form.Color(), Color);
  EXPECT_EQ(Form.ClientWidth(), ClientWidth);
  EXPECT_EQ(Form.ClientHeight(), ClientHeight);
  EXPECT_EQ(Made.AtTop->BoundsRect(), Top);
  EXPECT_EQ(AtBottom->BoundsRect(), Bottom);
  EXPECT_EQ(Stretched->BoundsRect(), Both);
  EXPECT_EQ(Form.Constraints().MinHeight, 0);
  EXPECT_EQ(Form.Constraints().MinWidth, 0);
  EXPECT_FALSE(Made.Menu->OwnerDraw());

  // And on again, once more by the bar's height only.
  Skinning.Engine->SetActive(true);
  EXPECT_EQ(Made.AtTop->Top(), H);
  EXPECT_EQ(Form.ClientHeight(), ClientHeight + H);
}

TEST_F(SkinnedForms, AMinimumSizeOfTheFormsOwnStaysThroughTheSkinAndADialogTakesNoMinimumWidth) {
  TSkinningEngine Skinning(skinfiles::LightSkin());
  std::vector<std::wstring> Clicked;
  TMenuForm Own(Clicked);
  Own.Form.SetConstraints({300, 0});
  Own.Form.Show();
  Skinning.Engine->SkinWindow(Own.Form.Handle(), false);
  EXPECT_EQ(Own.Form.Constraints().MinWidth, 300);
  EXPECT_EQ(Own.Form.Constraints().MinHeight, Own.Skinned(*Skinning.Engine).MenuBarHeight() + 6);
  // Switched off, the form keeps its own minimum and loses the skin's.
  Skinning.Engine->SetActive(false);
  EXPECT_EQ(Own.Form.Constraints().MinWidth, 300);
  EXPECT_EQ(Own.Form.Constraints().MinHeight, 0);
  Skinning.Engine->SetActive(true);

  TMenuForm Dialog(Clicked);
  Dialog.Form.Show();
  Skinning.Engine->SkinWindow(Dialog.Form.Handle(), true);
  EXPECT_EQ(Dialog.Form.Constraints().MinWidth, 0);

  // A skin without a least width sets none, rather than a negative one.
  TSkinningEngine Unbounded(Without(skinfiles::LightSkin(), {"FormMinWidthInt"}));
  TMenuForm Plain(Clicked);
  Plain.Form.Show();
  Unbounded.Engine->SkinWindow(Plain.Form.Handle(), false);
  EXPECT_EQ(Plain.Form.Constraints().MinWidth, 0);
}

TEST_F(SkinnedForms, AMainMenuFreedWhileHiddenLeavesTheBarEmptyAndIsNotPutBack) {
  TSkinningEngine Skinning(skinfiles::LightSkin());
  std::vector<std::wstring> Clicked;
  TMenuForm Made(Clicked);
  Made.Form.Show();
  const std::int32_t ClientHeight = Made.Form.ClientHeight();
  Skinning.Engine->SkinWindow(Made.Form.Handle(), false);
  TzizIzarMenuBar& Bar = Made.Skinned(*Skinning.Engine).MenuBar();
  delete Made.Menu;
  EXPECT_EQ(Bar.ButtonCount(), 0);
  EXPECT_EQ(Bar.ShownMenu(), nullptr);
  Skinning.Engine->SetActive(false);
  EXPECT_EQ(Made.Form.Menu(), nullptr);
  EXPECT_EQ(GetMenu(Made.Form.Handle()), nullptr);
  EXPECT_EQ(Made.AtTop->Top(), 0);
  // The platform's menu bar gone, its room is the client area's.
  EXPECT_EQ(Made.Form.ClientHeight(), ClientHeight);
}

TEST_F(SkinnedForms, AShortcutOfTheHiddenMainMenuStillRunsItsItemFromTheMessageLoop) {
  TSkinningEngine Skinning(skinfiles::LightSkin());
  std::vector<std::wstring> Clicked;
  TMenuForm Made(Clicked);
  Made.Form.Show();
  Made.AtTop->SetFocus();
  Skinning.Engine->SkinWindow(Made.Form.Handle(), false);
  ASSERT_EQ(Made.Form.Menu(), nullptr);
  ASSERT_EQ(GetActiveWindow(), Made.Form.Handle());
  // Another program on the same desktop may take the activation for a
  // moment: a press made while the form was not active throughout is made
  // again.
  const HWND Shown = Made.Form.Handle();
  const auto Press = [&](WPARAM Key) {
    for (int Attempt = 0; Attempt < 5; ++Attempt) {
      SetForegroundWindow(Shown);
      Application->ProcessMessages();
      if (GetActiveWindow() != Shown) continue;
      const std::size_t Before = Clicked.size();
      {
        const TCtrlHeld Ctrl;
        PostMessageW(Made.AtTop->Handle(), WM_KEYDOWN, Key, 1);
        Application->ProcessMessages();
      }
      if (GetActiveWindow() == Shown) return;
      Clicked.resize(Before);
    }
    ADD_FAILURE() << "the form never stayed active for a press";
  };
  Press('O');
  EXPECT_EQ(Clicked, std::vector<std::wstring>{L"&Open"});
  Press('Q');
  EXPECT_EQ(Clicked.size(), 1u);
  // With the skin off the form's own menu runs it, once.
  Skinning.Engine->SetActive(false);
  Press('O');
  EXPECT_EQ(Clicked.size(), 2u);
}

TEST_F(SkinnedForms, ClickingAnItemOfTheBarDropsItsSkinnedSubmenuDownAndRunsTheChosenItem) {
  TSkinningEngine Skinning(skinfiles::LightSkin());
  std::vector<std::wstring> Clicked;
  TMenuForm Made(Clicked);
  int Drawn = 0;
  Made.Form.Show();
  Skinning.Engine->SkinWindow(Made.Form.Handle(), false);
  // The skin draws the submenu's items; counted on the way.
  const TMenuDrawItemEvent Skinned = Made.Open->OnDrawItem;
  ASSERT_TRUE(Skinned);
  Made.Open->OnDrawItem = [&](TObject* Sender, TCanvas& Canvas, const TRect& Rect, bool Selected) {
    ++Drawn;
    Skinned(Sender, Canvas, Rect, Selected);
  };
  TzizIzarMenuBar& Bar = Made.Skinned(*Skinning.Engine).MenuBar();
  std::atomic<bool> Done{false};
  RECT Shown{};
  std::thread Chooser(ChooseInPopupMenu, std::vector<WPARAM>{VK_DOWN, VK_RETURN}, std::ref(Done), &Shown);
  SendMessageW(Made.Form.Handle(), WM_COMMAND, static_cast<WPARAM>(Bar.Buttons(0)->Command()),
               reinterpret_cast<LPARAM>(Bar.Handle()));
  Chooser.join();
  EXPECT_EQ(Clicked, std::vector<std::wstring>{L"&Open"});
  EXPECT_GT(Drawn, 0);
  const TPoint Below = Bar.ClientToScreen({0, Bar.Buttons(0)->BoundsRect().Bottom});
  EXPECT_EQ(Shown.top, Below.Y);
}

TEST_F(SkinnedForms, TheTitleBarShowsTheFormsOwnIcon) {
  TSkinningEngine Skinning(skinfiles::LightSkin());
  TForm Form(nullptr);
  // A red square, which the program's icon is not.
  TBitmap Color, Mask;
  Color.SetPixelFormat(pf24bit);
  Color.SetSize(16, 16);
  Color.Canvas().Brush().SetColor(clRed);
  Color.Canvas().FillRect(TRect{0, 0, 16, 16});
  Mask.SetPixelFormat(pf24bit);
  Mask.SetSize(16, 16);
  Mask.Canvas().Brush().SetColor(clBlack);
  Mask.Canvas().FillRect(TRect{0, 0, 16, 16});
  ICONINFO Info{TRUE, 0, 0, Mask.Handle(), Color.Handle()};
  const HICON Icon = CreateIconIndirect(&Info);
  Form.SetIcon(Icon);
  Form.Show();
  Skinning.Engine->SkinWindow(Form.Handle(), false);
  // At the left of the title bar: 4 beyond the buttons' left offset (2), at their top (5).
  EXPECT_EQ(WindowPixels(Form.Handle())->Canvas().Pixels(6 + 8, 5 + 8), clRed);
  Skinning.Engine->UnskinWindow(Form.Handle());
  DestroyIcon(Icon);
}

// The menu bar's pixels of a skin, its second button hot or not.
struct TMenuBarPicture {
  std::unique_ptr<TBitmap> Pixels;
  TRect Hot;
  TRect Plain;
};

TMenuBarPicture PaintMenuBar(const skinfiles::TGeneratedSkin& Skin) {
  TSkinningEngine Skinning(Skin);
  std::vector<std::wstring> Clicked;
  TMenuForm Made(Clicked);
  Made.Form.Show();
  Skinning.Engine->SkinWindow(Made.Form.Handle(), false);
  TzizIzarMenuBar& Bar = Made.Skinned(*Skinning.Engine).MenuBar();
  SendMessageW(Bar.Handle(), TB_SETHOTITEM, 1, 0);
  TMenuBarPicture Picture{std::make_unique<TBitmap>(), Bar.Buttons(1)->BoundsRect(), Bar.Buttons(0)->BoundsRect()};
  Picture.Pixels->SetPixelFormat(pf24bit);
  Picture.Pixels->SetSize(Bar.Width(), Bar.Height());
  // The bar's background, then its buttons over it.
  SendMessageW(Bar.Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(Picture.Pixels->Canvas().Handle()), 0);
  SendMessageW(Bar.Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(Picture.Pixels->Canvas().Handle()), PRF_CLIENT);
  return Picture;
}

int PixelsOf(TCanvas& Canvas, const TRect& Rect, TColor Color) {
  int Count = 0;
  for (std::int32_t Y = Rect.Top; Y < Rect.Bottom; ++Y) {
    for (std::int32_t X = Rect.Left; X < Rect.Right; ++X) Count += Canvas.Pixels(X, Y) == Color ? 1 : 0;
  }
  return Count;
}

TEST_F(SkinnedForms, TheBarDrawsAHotItemInTheSelectedColoursAndTheOthersInTheMenusTextColour) {
  TMenuBarPicture Light = PaintMenuBar(skinfiles::LightSkin());
  TCanvas& P = Light.Pixels->Canvas();
  const TRect Hot = Light.Hot;
  EXPECT_EQ(P.Pixels(Hot.Left, Hot.Top), static_cast<TColor>(0x804020));
  EXPECT_EQ(P.Pixels(Hot.Right - 1, Hot.Bottom - 1), static_cast<TColor>(0x804020));
  EXPECT_EQ(P.Pixels(Hot.Left + 2, Hot.Top + 2), static_cast<TColor>(0xC08040));
  EXPECT_GT(PixelsOf(P, Hot, 0xFFFFFF), 0);
  // A plain item: its text in "MenuFontColor" on the bar's own colour.
  EXPECT_GT(PixelsOf(P, Light.Plain, 0x000000), 0);
  EXPECT_EQ(PixelsOf(P, Light.Plain, 0xFFFFFF), 0);
  EXPECT_EQ(P.Pixels(Light.Plain.Left + 1, Light.Plain.Top + 1), static_cast<TColor>(0xE8E0D8));

  // The dark style writes its plain items in white whatever "MenuFontColor" says.
  skinfiles::TGeneratedSkin DarkStyle = Without(skinfiles::LightSkin(), {"ControlFontColor"});
  DarkStyle.Entries.push_back(skinfiles::IntegerEntry("ControlFontColor", 0x30000));
  TMenuBarPicture Dark = PaintMenuBar(DarkStyle);
  EXPECT_GT(PixelsOf(Dark.Pixels->Canvas(), Dark.Plain, 0xFFFFFF), 0);
  EXPECT_EQ(PixelsOf(Dark.Pixels->Canvas(), Dark.Plain, 0x000000), 0);
}

TEST_F(SkinnedForms, ControlsGetSkinControlsByTheRulesAndPaintersThatFollowTheParentsColourGetIt) {
  RegisterFrameworkSkinControls();
  TSkinningEngine Skinning(skinfiles::LightSkin());
  TForm Form(nullptr);
  auto* Followed = new TToolBar(&Form);
  Followed->SetParent(&Form);
  Followed->SetColor(clRed);
  auto* Disabled = new TToolBar(&Form);
  Disabled->SetParent(&Form);
  Disabled->SetColor(clRed);
  Disabled->SetTag(Skinning.Engine->DisabledTag());
  // No parent, no skin control.
  new TToolBar(&Form);
  Form.Show();
  Skinning.Engine->SkinWindow(Form.Handle(), false);
  TzizIzarWindow& Skinned = *Skinning.Engine->FindSkinnedWindow(Form.Handle());
  ASSERT_EQ(Skinned.ControlCount(), 1);
  EXPECT_EQ(static_cast<TzizIzarToolBar*>(Skinned.SkinControls(0))->Control(), Followed);
  EXPECT_TRUE(Followed->ParentColor());
  EXPECT_FALSE(Disabled->ParentColor());
  // The menu bar, which the form does not own, is no control of the form's.
  EXPECT_EQ(Form.ComponentCount(), 3);
}

TEST_F(SkinnedForms, TheMainFormShowingSkinsTheOtherOpenFormsOnce) {
  TSkinningEngine Skinning(skinfiles::LightSkin());
  TForm Main(nullptr);
  Application->SetMainForm(&Main);
  TForm Other(nullptr);
  Other.Show();
  Skinning.Engine->SkinWindow(Main.Handle(), false);
  EXPECT_EQ(SendMessageW(Other.Handle(), SKM_QUERYSKINNED, 0, 0), 0);
  Main.Show();
  EXPECT_EQ(SendMessageW(Other.Handle(), SKM_QUERYSKINNED, 0, 0), 1);
  // Once: a form let go of stays so at the next showing.
  Skinning.Engine->UnskinWindow(Other.Handle());
  Main.Hide();
  Main.Show();
  EXPECT_EQ(SendMessageW(Other.Handle(), SKM_QUERYSKINNED, 0, 0), 0);
}

}  // namespace
