#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "forms.h"
#include "framework/guitesting.h"
#include "framework/mditesting.h"
#include "menus.h"
#include "skin/skinnedcontrolpixels_win32.h"
#include "skin/skinnedwindows_win32.h"
#include "zizizarengine.h"
#include "zizizarmdibuttons.h"
#include "zizizarmenubar.h"
#include "zizizarregistry.h"
#include "zizizarwindowvcl.h"

namespace {

using namespace skinnedwindows;
using mditesting::BottomUp;
using mditesting::Box;

class SkinnedMDIForms : public GuiTest {
 protected:
  void TearDown() override {
    ClearSkinClassRegistries();
    GuiTest::TearDown();
  }

  // A main menu of top items with these captions, owned by Form.
  static TMainMenu* GiveMenu(TForm& Form, const std::vector<std::wstring>& Captions) {
    auto* Menu = new TMainMenu(&Form);
    for (const std::wstring& Caption : Captions) {
      auto* Item = new TMenuItem(&Form);
      Item->SetCaption(Caption);
      Menu->Items().Add(Item);
    }
    Form.SetMenu(Menu);
    return Menu;
  }

  static TzizIzarWindowVCL& Skinned(TzizIzarEngine& Engine, TForm& Form) {
    return *static_cast<TzizIzarWindowVCL*>(Engine.FindSkinnedWindow(Form.Handle()));
  }

  static std::vector<std::wstring> BarItems(const TzizIzarWindowVCL& Window) {
    std::vector<std::wstring> Items;
    if (!Window.MenuBar().Visible()) return Items;
    for (int I = 0; I < Window.MenuBar().ButtonCount(); ++I) Items.push_back(Window.MenuBar().Buttons(I)->Caption());
    return Items;
  }

  struct TFrameAndChild {
    TForm* Frame;
    TMainMenu* FrameMenu;
    TForm* Child;
  };
  // A frame with a menu of FrameItems and a child with one of FirstItems,
  // both skinned by Engine.
  static TFrameAndChild SkinnedFrameAndChild(TzizIzarEngine& Engine);

  static void Activate(const TForm& Frame, TForm& Child) {
    SendMessageW(Frame.ClientHandle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(Child.Handle()), 0);
  }
};

const std::vector<std::wstring> FrameItems{L"&File", L"&Window"};
const std::vector<std::wstring> FirstItems{L"&Edit", L"&View"};
const std::vector<std::wstring> SecondItems{L"&Image", L"&Colours", L"&Help"};

SkinnedMDIForms::TFrameAndChild SkinnedMDIForms::SkinnedFrameAndChild(TzizIzarEngine& Engine) {
  TForm* Frame = mditesting::MakeFrame(500, 300);
  TMainMenu* FrameMenu = GiveMenu(*Frame, FrameItems);
  TForm* Child = mditesting::AddChild(L"child");
  GiveMenu(*Child, FirstItems);
  for (TForm* Form : {Frame, Child}) Engine.SkinWindow(Form->Handle(), false);
  return {Frame, FrameMenu, Child};
}

TEST_F(SkinnedMDIForms, TheActiveChildsMenuShowsInTheFramesBarAndTheFramesOwnComesBackWithTheLastChild) {
  TSkinningEngine Skinning(skinfiles::LightSkin());
  TForm* Frame = mditesting::MakeFrame(500, 300);
  GiveMenu(*Frame, FrameItems);
  TForm* First = mditesting::AddChild(L"first");
  GiveMenu(*First, FirstItems);
  TForm* Second = mditesting::AddChild(L"second");
  GiveMenu(*Second, SecondItems);
  ASSERT_EQ(Frame->ActiveMDIChild(), Second);

  Skinning.Engine->SkinWindow(Frame->Handle(), false);
  const TzizIzarWindowVCL& FrameSkin = Skinned(*Skinning.Engine, *Frame);
  EXPECT_EQ(BarItems(FrameSkin), FrameItems);
  // The active child's menu shows as soon as it is skinned; once the last
  // child is, every child learns which one is active.
  Skinning.Engine->SkinWindow(Second->Handle(), false);
  EXPECT_EQ(BarItems(FrameSkin), SecondItems);
  Skinning.Engine->SkinWindow(First->Handle(), false);
  EXPECT_EQ(BarItems(FrameSkin), SecondItems);
  const TzizIzarWindowVCL& FirstSkin = Skinned(*Skinning.Engine, *First);
  const TzizIzarWindowVCL& SecondSkin = Skinned(*Skinning.Engine, *Second);
  EXPECT_FALSE(FirstSkin.FrameActive());
  EXPECT_TRUE(SecondSkin.FrameActive());
  // A child shows no bar of its own.
  for (const TzizIzarWindowVCL* Child : {&FirstSkin, &SecondSkin}) {
    EXPECT_FALSE(Child->MenuBar().Visible());
    EXPECT_EQ(Child->MenuBarHeight(), 0);
    EXPECT_EQ(Child->MDIButtons(), nullptr);
  }
  EXPECT_EQ(First->Menu(), nullptr);

  Activate(*Frame, *First);
  EXPECT_EQ(BarItems(FrameSkin), FirstItems);
  EXPECT_TRUE(FirstSkin.FrameActive());
  EXPECT_FALSE(SecondSkin.FrameActive());
  Activate(*Frame, *Second);
  EXPECT_EQ(BarItems(FrameSkin), SecondItems);

  delete Second;
  EXPECT_EQ(BarItems(FrameSkin), FirstItems);
  delete First;
  EXPECT_EQ(BarItems(FrameSkin), FrameItems);
  delete Frame;
}

TEST_F(SkinnedMDIForms, TheActiveChildsMenuShowsWhicheverChildIsSkinnedLast) {
  struct TCase {
    const char* Name;
    int Children;
    // Whether the active child is skinned before the others or after them.
    bool ActiveFirst;
  };
  const TCase Cases[] = {
      {"an only child", 1, true}, {"the active child first", 2, true}, {"the active child last", 2, false}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TSkinningEngine Skinning(skinfiles::LightSkin());
    TForm* Frame = mditesting::MakeFrame(500, 300);
    GiveMenu(*Frame, FrameItems);
    std::vector<TForm*> Children;
    for (int I = 0; I < Case.Children; ++I) {
      Children.push_back(mditesting::AddChild(L"child"));
      GiveMenu(*Children.back(), I + 1 == Case.Children ? SecondItems : FirstItems);
    }
    Skinning.Engine->SkinWindow(Frame->Handle(), false);
    if (Case.ActiveFirst) std::reverse(Children.begin(), Children.end());
    for (TForm* Child : Children) Skinning.Engine->SkinWindow(Child->Handle(), false);
    EXPECT_EQ(BarItems(Skinned(*Skinning.Engine, *Frame)), SecondItems);
    delete Frame;
  }
}

TEST_F(SkinnedMDIForms, AMaximizedChildsButtonsShowInTheBarRowUntilItIsRestoredAndTheCloseButtonClosesIt) {
  TSkinningEngine Skinning(skinfiles::LightSkin());
  TForm* Frame = mditesting::MakeFrame(500, 300);
  GiveMenu(*Frame, FrameItems);
  TForm* Plain = mditesting::AddChild(L"plain");
  TForm* NoMaximize = mditesting::AddChild(L"no maximize", BorderIconBit(biSystemMenu) | BorderIconBit(biMinimize));
  bool Closed = false;
  NoMaximize->OnDestroy = [&Closed](TObject*) { Closed = true; };
  for (TForm* Form : {Frame, Plain, NoMaximize}) Skinning.Engine->SkinWindow(Form->Handle(), false);
  const TzizIzarWindowVCL& FrameSkin = Skinned(*Skinning.Engine, *Frame);
  ASSERT_NE(FrameSkin.MDIButtons(), nullptr);
  const TzizIzarMDIButtons& Buttons = *FrameSkin.MDIButtons();
  const auto Shown = [&Buttons] {
    return TzizIzarMDIButtonsShown{Buttons.Button(TzizIzarMDIButtons::mbClose).Visible(),
                                   Buttons.Button(TzizIzarMDIButtons::mbRestore).Visible(),
                                   Buttons.Button(TzizIzarMDIButtons::mbMinimize).Visible()};
  };
  const TzizIzarMDIButtonsShown None{false, false, false};
  EXPECT_EQ(Shown(), None);

  NoMaximize->SetWindowState(wsMaximized);
  EXPECT_EQ(Shown(), (TzizIzarMDIButtonsShown{true, false, true}));
  // In the bar's row at the frame's right edge, in the bar's colour.
  const std::int32_t BarHeight = FrameSkin.MenuBarHeight();
  ASSERT_GE(BarHeight, 18);
  const TRect Close = Buttons.Button(TzizIzarMDIButtons::mbClose).BoundsRect();
  EXPECT_EQ(Close, Box(Frame->Width() - 26, 0, 18, 18));
  EXPECT_EQ(Buttons.Button(TzizIzarMDIButtons::mbClose).Color(), FrameSkin.MenuBar().Color());

  NoMaximize->SetWindowState(wsNormal);
  EXPECT_EQ(Shown(), None);
  Plain->SetWindowState(wsMaximized);
  EXPECT_EQ(Shown(), (TzizIzarMDIButtonsShown{true, true, true}));

  // The close button closes the active child, and the buttons of the one
  // that shows maximized next stay.
  Activate(*Frame, *NoMaximize);
  ASSERT_EQ(Frame->ActiveMDIChild(), NoMaximize);
  const HWND CloseButton = Buttons.Button(TzizIzarMDIButtons::mbClose).Handle();
  SendMessageW(CloseButton, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(9, 9));
  SendMessageW(CloseButton, WM_LBUTTONUP, 0, MAKELPARAM(9, 9));
  EXPECT_TRUE(Closed);
  EXPECT_EQ(Frame->MDIChildCount(), 1);
  // The last child's going takes its buttons with it.
  delete Plain;
  EXPECT_EQ(Shown(), None);
  delete Frame;
}

TEST_F(SkinnedMDIForms, CascadeIsTheSkinsWhileSkinnedAndUnskinningGivesEverythingBack) {
  TSkinningEngine Skinning(skinfiles::LightSkin());
  TForm* Frame = mditesting::MakeFrame(500, 300);
  TForm* First = mditesting::AddChild(L"first");
  TForm* Second = mditesting::AddChild(L"second");
  const HWND Client = Frame->ClientHandle();
  const LONG_PTR ClientProcedure = GetWindowLongPtrW(Client, GWLP_WNDPROC);
  const int Controls = Frame->ControlCount();
  for (TForm* Form : {Frame, First, Second}) Skinning.Engine->SkinWindow(Form->Handle(), false);
  ASSERT_EQ(Frame->ClientWidth(), 500);
  ASSERT_EQ(Frame->ClientHeight(), 300);

  const std::vector<TRect> SkinCascade{Box(0, 0, 400, 180), Box(22, 22, 400, 180)};
  Frame->Cascade();
  EXPECT_EQ(BottomUp(*Frame), SkinCascade);
  Skinning.Engine->SetActive(false);
  Frame->Cascade();
  EXPECT_NE(BottomUp(*Frame), SkinCascade);
  Skinning.Engine->SetActive(true);
  Frame->Cascade();
  EXPECT_EQ(BottomUp(*Frame), SkinCascade);

  // Taken off the frame: its own client procedure, and no buttons left.
  for (TForm* Form : {Second, First, Frame}) Skinning.Engine->UnskinWindow(Form->Handle());
  EXPECT_EQ(GetWindowLongPtrW(Client, GWLP_WNDPROC), ClientProcedure);
  EXPECT_EQ(Frame->ControlCount(), Controls);
  Frame->Cascade();
  EXPECT_NE(BottomUp(*Frame), SkinCascade);
  delete Frame;
}

TEST_F(SkinnedMDIForms, SwitchingTheSkinOffAndOnHidesAndShowsTheButtonsOfTheChildMaximizedThen) {
  TSkinningEngine Skinning(skinfiles::LightSkin());
  const auto [Frame, Menu, Child] = SkinnedFrameAndChild(*Skinning.Engine);
  const TzizIzarWindowVCL& FrameSkin = Skinned(*Skinning.Engine, *Frame);
  Activate(*Frame, *Child);
  Child->SetWindowState(wsMaximized);
  ASSERT_TRUE(FrameSkin.MDIButtons()->Button(TzizIzarMDIButtons::mbClose).Visible());
  EXPECT_EQ(Frame->Menu(), nullptr);

  Skinning.Engine->SetActive(false);
  EXPECT_EQ(Frame->Menu(), Menu);
  EXPECT_NE(Child->Menu(), nullptr);
  EXPECT_FALSE(FrameSkin.MenuBar().Visible());
  const TzizIzarMenuBarControlButton& Close = FrameSkin.MDIButtons()->Button(TzizIzarMDIButtons::mbClose);
  for (const auto Kind : {TzizIzarMDIButtons::mbClose, TzizIzarMDIButtons::mbRestore, TzizIzarMDIButtons::mbMinimize}) {
    EXPECT_FALSE(FrameSkin.MDIButtons()->Button(Kind).Visible());
  }
  // Back on with the child still maximized: its buttons are back.
  Skinning.Engine->SetActive(true);
  EXPECT_TRUE(Close.Visible());
  EXPECT_EQ(Close.Top(), 0);
  // Restored while the skin was off: none, until it is maximized again.
  Skinning.Engine->SetActive(false);
  Child->SetWindowState(wsNormal);
  Skinning.Engine->SetActive(true);
  EXPECT_FALSE(Close.Visible());
  Child->SetWindowState(wsMaximized);
  EXPECT_TRUE(Close.Visible());
  delete Frame;
}

// Read back from the screen with each generated skin: the child's menu in
// the frame's bar, and the close button at the bar row's right end showing
// its glyph's sign on the bar's colour.
TEST_F(SkinnedMDIForms, WithEachSkinTheMaximizedChildsCloseButtonShowsItsSignOnTheBarsColour) {
  const struct {
    const char* Name;
    skinfiles::TGeneratedSkin Skin;
  } Skins[] = {{"light", skinfiles::LightSkin()},
               {"dark", skinfiles::DarkSkin()},
               {"bordered", skinfiles::BorderedSkin()},
               {"colours only", skinfiles::ColoursOnlySkin()}};
  for (const auto& [Name, Skin] : Skins) {
    SCOPED_TRACE(Name);
    TSkinningEngine Skinning(Skin);
    const auto [Frame, Menu, Child] = SkinnedFrameAndChild(*Skinning.Engine);
    Child->SetWindowState(wsMaximized);
    const TzizIzarWindowVCL& FrameSkin = Skinned(*Skinning.Engine, *Frame);
    EXPECT_EQ(BarItems(FrameSkin), FirstItems);
    const TColor Bar = ColorToRGB(Skinning.Engine->GetMenuBarColor());
    const HWND Close = FrameSkin.MDIButtons()->Button(TzizIzarMDIButtons::mbClose).Handle();
    ASSERT_TRUE(IsWindowVisible(Close));
    UpdateWindow(Close);
    // The glyph lies one pixel in from the button's corner.
    EXPECT_EQ(ClientPixel(Close, 0, 0), Bar);
    EXPECT_EQ(ClientPixel(Close, 8, 4), Bar);
    EXPECT_EQ(ClientPixel(Close, 8, 8), static_cast<TColor>(RGB(24, 24, 32)));
    delete Frame;
  }
}

// A maximized child shows no title bar of its own: its client area starts
// at the top of the frame's client window; restored, below its title bar.
TEST_F(SkinnedMDIForms, AMaximizedChildsClientAreaStartsAtTheTopOfTheFramesClientWindow) {
  TSkinningEngine Skinning(skinfiles::LightSkin());
  TForm* Frame = mditesting::MakeFrame(500, 300);
  TForm* Child = mditesting::AddChild(L"child");
  for (TForm* Form : {Frame, Child}) Skinning.Engine->SkinWindow(Form->Handle(), false);
  const auto ClientTop = [](HWND Window) {
    POINT Origin{0, 0};
    ClientToScreen(Window, &Origin);
    return Origin.y;
  };
  const auto WindowTop = [](HWND Window) {
    RECT Bounds;
    GetWindowRect(Window, &Bounds);
    return Bounds.top;
  };
  const std::int32_t TitleHeight = Skinned(*Skinning.Engine, *Child).TitleBarHeight();
  ASSERT_GT(TitleHeight, 0);
  EXPECT_EQ(ClientTop(Child->Handle()) - WindowTop(Child->Handle()), TitleHeight);
  Child->SetWindowState(wsMaximized);
  EXPECT_EQ(ClientTop(Child->Handle()), ClientTop(Frame->ClientHandle()));
  Child->SetWindowState(wsNormal);
  EXPECT_EQ(ClientTop(Child->Handle()) - WindowTop(Child->Handle()), TitleHeight);
  delete Frame;
}

// A skinned child whose window goes with its frame gets no new frame or size
// on its way out: the platform has already taken the frame's client window
// apart, and placing a maximized child in it then wrote to freed memory.
TEST_F(SkinnedMDIForms, AFrameDestroyedWithAMaximizedChildLeavesTheHeapWhole) {
  TSkinningEngine Skinning(skinfiles::LightSkin());
  const auto [Frame, Menu, Child] = SkinnedFrameAndChild(*Skinning.Engine);
  Child->SetWindowState(wsMaximized);
  delete Frame;
  EXPECT_TRUE(HeapValidate(GetProcessHeap(), 0, nullptr));
}

}  // namespace
