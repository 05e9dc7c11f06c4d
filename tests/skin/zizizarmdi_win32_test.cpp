/*
 * Checks how the skin handles MDI frames: it arranges the children, puts buttons for the active
 * child on the frame, and hooks the client window so that the platform's cascade and tile messages
 * lead to the skin's arrangement. The tests build a real frame with real child windows, act
 * through calls or window messages, and compare bounds, pixels or window procedures. Objects
 * attached to a frame, such as the buttons and the hook, mostly go before it, and one test
 * reverses that order on purpose. The last test shares its outer window procedure's state through
 * two globals.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "extctrls.h"
#include "forms.h"
#include "framework/guitesting.h"
#include "framework/mditesting.h"
#include "zizizarmdiarrange.h"
#include "zizizarmdibutton.h"
#include "zizizarmdibuttons.h"
#include "zizizarmdiclient.h"
#include "zizizarwindow.h"

namespace {

using mditesting::BottomUp;
using mditesting::Box;

// Children made by MakeFrame have a system menu and a minimize icon but no maximize icon; tests
// that need other icons call AddChild themselves.
class SkinMDI : public GuiTest {
 protected:
  // The main form as an MDI frame with a client area of 500 x 300 and
  // Count children, the first made at the bottom.
  static TForm* MakeFrame(int Count) {
    TForm* Frame = mditesting::MakeFrame(500, 300);
    for (int I = 0; I < Count; ++I) AddChild(BorderIconBit(biSystemMenu) | BorderIconBit(biMinimize));
    return Frame;
  }

  static TForm* AddChild(TBorderIcons Icons) { return mditesting::AddChild(L"child", Icons); }
};

TEST_F(SkinMDI, CascadeSizesTheChildrenToTheClientAreaAndStepsThemFromTheBottomOneSkippingMinimizedOnes) {
  TForm* Frame = MakeFrame(4);
  CascadeChildren(*Frame);
  // Box takes left, top, width and height. Each child lies 22 further right and down than the one
  // below it, and all have the same size.
  EXPECT_EQ(BottomUp(*Frame), (std::vector<TRect>{Box(0, 0, 400, 180), Box(22, 22, 400, 180), Box(44, 44, 400, 180),
                                                  Box(66, 66, 400, 180)}));

  // Index 0 is the top child and the last index the bottom one, so this child is inside the stack.
  // Skipping it must leave no gap: the other three take the steps 0, 22 and 44.
  TCustomForm* Minimized = Frame->MDIChildren(1);
  Minimized->SetWindowState(wsMinimized);
  const TRect Iconic = Minimized->BoundsRect();
  CascadeChildren(*Frame);
  EXPECT_EQ(Minimized->BoundsRect(), Iconic);
  std::vector<TRect> Others;
  // Counts down to go from the bottom child up, the order in which the cascade places them.
  for (int I = Frame->MDIChildCount() - 1; I >= 0; --I) {
    if (Frame->MDIChildren(I) != Minimized) Others.push_back(Frame->MDIChildren(I)->BoundsRect());
  }
  EXPECT_EQ(Others, (std::vector<TRect>{Box(0, 0, 400, 180), Box(22, 22, 400, 180), Box(44, 44, 400, 180)}));
}

// Expected sizes are whole pixels and need not fill the room: three columns end at 3 * 164 = 492,
// while an only child gets the full 496. With the bar and a minimized child the columns are 241
// high, which leaves 296 - 241 = 55 for those two, 30 of it the bar's.
TEST_F(SkinMDI, TileSharesTheRoomLeftByBarsAndMinimizedChildren) {
  struct TCase {
    const char* Name;
    int Children;
    // True puts the children above each other at full width, false side by side at full height.
    bool Horizontal;
    // A top-aligned bar of this height, and whether the first child is minimized.
    std::int32_t Bar;
    bool MinimizeOne;
    // The children not minimized, from the bottom one up.
    std::vector<TRect> Expected;
  };
  const TCase Cases[] = {
      {"three above each other", 3, true, 0, false, {Box(0, 0, 496, 98), Box(0, 98, 496, 98), Box(0, 196, 496, 98)}},
      {"three side by side", 3, false, 0, false, {Box(0, 0, 164, 296), Box(164, 0, 164, 296), Box(328, 0, 164, 296)}},
      {"an only child, horizontal", 1, true, 0, false, {Box(0, 0, 496, 296)}},
      {"an only child, vertical", 1, false, 0, false, {Box(0, 0, 496, 296)}},
      {"bar and a minimized child, horizontal", 3, true, 30, true, {Box(0, 0, 496, 120), Box(0, 120, 496, 120)}},
      {"bar and a minimized child, vertical", 3, false, 30, true, {Box(0, 0, 248, 241), Box(248, 0, 248, 241)}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TForm* Frame = MakeFrame(Case.Children);
    if (Case.Bar > 0) {
      auto* Bar = new TPanel(Frame);
      Bar->SetParent(Frame);
      Bar->SetHeight(Case.Bar);
      Bar->SetAlign(alTop);
      // A hidden bar takes no room.
      auto* Hidden = new TPanel(Frame);
      // Hidden before it gets its parent, so that it is at no time a visible bar of the frame.
      Hidden->SetVisible(false);
      Hidden->SetParent(Frame);
      Hidden->SetAlign(alBottom);
    }
    // The bottom child is the first one made.
    TCustomForm* Bottom = Frame->MDIChildren(Frame->MDIChildCount() - 1);
    if (Case.MinimizeOne) Bottom->SetWindowState(wsMinimized);
    // Taken after minimizing and before tiling, which must not move the minimized child.
    const TRect Iconic = Bottom->BoundsRect();
    TileChildren(*Frame, Case.Horizontal);
    std::vector<TRect> Placed = BottomUp(*Frame);
    if (Case.MinimizeOne) {
      // The minimized child is still the bottom one and so comes first; it is taken out because
      // Expected lists only the tiled children.
      EXPECT_EQ(Placed.front(), Iconic);
      Placed.erase(Placed.begin());
    }
    EXPECT_EQ(Placed, Case.Expected);
    // Takes the bars along, which it owns, so that the next case starts with a frame of its own.
    delete Frame;
  }
}

TEST_F(SkinMDI, AMaximizedChildGetsTheButtonsOfItsBorderIcons) {
  constexpr TBorderIcons System = BorderIconBit(biSystemMenu);
  constexpr TBorderIcons Minimize = BorderIconBit(biMinimize);
  constexpr TBorderIcons Maximize = BorderIconBit(biMaximize);
  struct TCase {
    TBorderIcons Icons;
    // In the order close, restore, minimize. Close follows the system menu icon, restore the
    // maximize icon and minimize its own icon, each independent of the others.
    TzizIzarMDIButtonsShown Shown;
  };
  const TCase Cases[] = {
      {System | Minimize | Maximize, {true, true, true}}, {System | Minimize, {true, false, true}},
      {System | Maximize, {true, true, false}},           {System, {true, false, false}},
      {Minimize | Maximize, {false, true, true}},         {0, {false, false, false}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(static_cast<int>(Case.Icons));
    EXPECT_EQ(MDIButtonsShown(Case.Icons), Case.Shown);
  }

  // On a frame: the active child's buttons show, in the colour given.
  TForm* Frame = MakeFrame(0);
  TzizIzarMDIButtons Buttons(*Frame, clRed);
  // Without a child there is no active one, and all three buttons stay hidden.
  Buttons.ShowForActiveChild(clLime);
  for (const auto Kind : {TzizIzarMDIButtons::mbClose, TzizIzarMDIButtons::mbRestore, TzizIzarMDIButtons::mbMinimize}) {
    EXPECT_FALSE(Buttons.Button(Kind).Visible());
  }
  // The new child has no maximize icon, so close and minimize appear and restore stays hidden.
  AddChild(System | Minimize);
  Buttons.ShowForActiveChild(clLime);
  EXPECT_TRUE(Buttons.Button(TzizIzarMDIButtons::mbClose).Visible());
  EXPECT_FALSE(Buttons.Button(TzizIzarMDIButtons::mbRestore).Visible());
  EXPECT_TRUE(Buttons.Button(TzizIzarMDIButtons::mbMinimize).Visible());
  EXPECT_EQ(Buttons.Button(TzizIzarMDIButtons::mbClose).Color(), clLime);
  Buttons.Hide();
  EXPECT_FALSE(Buttons.Button(TzizIzarMDIButtons::mbClose).Visible());
}

TEST_F(SkinMDI, TheButtonsSitAtTheFrameRightEdgeWithTheirGlyphsAndTags) {
  TForm* Frame = MakeFrame(0);
  TzizIzarMDIButtons Buttons(*Frame, clRed);
  struct TCase {
    TzizIzarMDIButtons::TKind Kind;
    int Tag;
    std::int32_t Left;
    // A pixel of the button's sign in its glyph, and one of its ground.
    TPoint Sign;
    TPoint Ground;
  };
  // The buttons are 18 wide and stand side by side, close outermost: their left edges are 25, 43
  // and 61 from the right, 18 apart.
  const std::int32_t Right = Frame->Width();
  const TCase Cases[] = {
      {TzizIzarMDIButtons::mbClose, MDICloseTag, Right - 25, {7, 7}, {7, 3}},
      {TzizIzarMDIButtons::mbRestore, MDIRestoreTag, Right - 43, {6, 3}, {6, 9}},
      {TzizIzarMDIButtons::mbMinimize, MDIMinimizeTag, Right - 61, {7, 10}, {7, 7}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Tag);
    TzizIzarMenuBarControlButton& Button = Buttons.Button(Case.Kind);
    EXPECT_EQ(Button.Parent(), Frame);
    // Without an owner, the frame does not free the button as one of its components; that is left
    // to the TzizIzarMDIButtons object.
    EXPECT_EQ(Button.Owner(), nullptr);
    EXPECT_EQ(Button.Tag(), Case.Tag);
    EXPECT_EQ(Button.BoundsRect(), Box(Case.Left, 1, 18, 18));
    // Anchored to the right and not to the left, a button keeps its distance to the right edge
    // when the frame is resized.
    EXPECT_EQ(Button.Anchors(), AnchorBit(akTop) | AnchorBit(akRight));
    EXPECT_FALSE(Button.Visible());
    EXPECT_EQ(Button.Color(), clRed);
    // The cast gives access to the canvas of a bitmap handed out as const; its pixels are only
    // read.
    auto& Glyph = const_cast<TBitmap&>(Button.Glyph());
    ASSERT_EQ(Glyph.Width(), 16);
    ASSERT_EQ(Glyph.Height(), 16);
    EXPECT_EQ(Glyph.Canvas().Pixels(Case.Sign.X, Case.Sign.Y), static_cast<TColor>(RGB(24, 24, 32)));
    EXPECT_EQ(Glyph.Canvas().Pixels(Case.Ground.X, Case.Ground.Y), static_cast<TColor>(RGB(255, 0, 255)));
  }
  // Once the skin shows the menu bar: in its row, in the frame's colour.
  Frame->SetColor(clYellow);
  // The buttons move from top 1 to top -20, above the client area's origin, and one pixel to the
  // left: close goes from Right - 25 to Right - 26. Their colour changes from the constructor's
  // red to the frame's yellow.
  Buttons.Place(20);
  EXPECT_EQ(Buttons.Button(TzizIzarMDIButtons::mbClose).BoundsRect(), Box(Right - 26, -20, 18, 18));
  EXPECT_EQ(Buttons.Button(TzizIzarMDIButtons::mbMinimize).BoundsRect(), Box(Right - 62, -20, 18, 18));
  EXPECT_EQ(Buttons.Button(TzizIzarMDIButtons::mbRestore).Color(), clYellow);

  // Owned by nothing on the form, the buttons go with the object that made them.
  const int Controls = Frame->ControlCount();
  {
    // The inner scope ends this object's life before the controls are counted again.
    const TzizIzarMDIButtons Other(*Frame, clRed);
    EXPECT_EQ(Frame->ControlCount(), Controls + 3);
  }
  EXPECT_EQ(Frame->ControlCount(), Controls);
}

TEST_F(SkinMDI, ClickingAButtonMinimizesRestoresOrClosesTheActiveChild) {
  struct TCase {
    TzizIzarMDIButtons::TKind Kind;
    // Checked on the child that was active, unless the click freed it.
    TWindowState State;
    bool Freed;
  };
  const TCase Cases[] = {
      {TzizIzarMDIButtons::mbMinimize, wsMinimized, false},
      {TzizIzarMDIButtons::mbRestore, wsNormal, false},
      {TzizIzarMDIButtons::mbClose, wsNormal, true},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(static_cast<int>(Case.Kind));
    // One child besides the active one, so that a close leaves a count of 1 and the other clicks
    // leave 2.
    TForm* Frame = MakeFrame(1);
    TForm* Active = AddChild(BorderIconBit(biSystemMenu) | BorderIconBit(biMinimize) | BorderIconBit(biMaximize));
    bool Freed = false;
    Active->OnDestroy = [&](TObject*) { Freed = true; };
    // Maximized first, so that a change to wsNormal shows that restore did something.
    Active->SetWindowState(wsMaximized);
    auto Buttons = std::make_unique<TzizIzarMDIButtons>(*Frame, clBtnFace);
    Buttons->ShowForActiveChild(clBtnFace);
    const HWND Button = Buttons->Button(Case.Kind).Handle();
    // The click handles the messages it causes before it returns: a closed
    // child is gone by then.
    SendMessageW(Button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(9, 9));
    SendMessageW(Button, WM_LBUTTONUP, 0, MAKELPARAM(9, 9));
    // After a close Active points to a freed form, so this branch reads only the flag and the
    // frame's count.
    if (Case.Freed) {
      EXPECT_TRUE(Freed);
      EXPECT_EQ(Frame->MDIChildCount(), 1);
    } else {
      EXPECT_EQ(Active->WindowState(), Case.State);
      EXPECT_FALSE(Freed);
      EXPECT_EQ(Frame->MDIChildCount(), 2);
    }
    // The buttons are children of the frame and go before it is deleted.
    Buttons.reset();
    // Not left to the application: its handler sees this iteration's flag.
    if (!Freed) delete Active;
    delete Frame;
  }
}

TEST_F(SkinMDI, AButtonDrawsItsGlyphTransparentAndABlackFrameWhileHovered) {
  TForm Form(nullptr);
  TzizIzarMenuBarControlButton Button(nullptr);
  Button.SetParent(&Form);
  EXPECT_EQ(Button.Width(), 18);
  EXPECT_EQ(Button.Height(), 18);
  EXPECT_EQ(Button.Color(), clBtnFace);
  Button.SetColor(clNavy);
  TBitmap Glyph;
  Glyph.SetPixelFormat(pf24bit);
  Glyph.SetSize(16, 16);
  // Magenta is the glyph's ground, which the button must leave out when it draws.
  Glyph.Canvas().Brush().SetColor(static_cast<TColor>(RGB(255, 0, 255)));
  Glyph.Canvas().FillRect(TRect{0, 0, 16, 16});
  Glyph.Canvas().SetPixels(0, 0, clLime);
  Glyph.Canvas().SetPixels(5, 6, clRed);

  // A WM_PAINT that carries a device context in WParam makes the control paint into it, so the
  // picture does not depend on what is visible on the screen.
  const auto Painted = [&Button] {
    auto Picture = std::make_unique<TBitmap>();
    Picture->SetPixelFormat(pf24bit);
    Picture->SetSize(18, 18);
    Button.Perform(WM_PAINT, reinterpret_cast<WPARAM>(Picture->Canvas().Handle()));
    return Picture;
  };
  // Without a glyph: the colour alone, hovered or not.
  Button.Perform(CM_MOUSEENTER);
  EXPECT_EQ(Painted()->Canvas().Pixels(0, 0), clNavy);
  Button.Perform(CM_MOUSELEAVE);

  Button.SetGlyph(Glyph);
  // The button keeps its own copy.
  Glyph.Canvas().SetPixels(5, 6, clYellow);
  for (const bool Hovered : {false, true}) {
    SCOPED_TRACE(Hovered);
    Button.Perform(Hovered ? CM_MOUSEENTER : CM_MOUSELEAVE);
    EXPECT_EQ(Button.Hovered(), Hovered);
    const auto Picture = Painted();
    TCanvas& Pixels = Picture->Canvas();
    const TColor Edge = Hovered ? clBlack : clNavy;
    for (const TPoint P : {TPoint{0, 0}, TPoint{17, 0}, TPoint{0, 17}, TPoint{17, 17}, TPoint{9, 0}}) {
      EXPECT_EQ(Pixels.Pixels(P.X, P.Y), Edge) << P.X << "," << P.Y;
    }
    // The 16 x 16 glyph sits one pixel inside the 18 x 18 button, so its pixel 0, 0 lands on 1, 1
    // and its pixel 5, 6 on 6, 7. That one is still red, although the source bitmap has turned
    // yellow there.
    EXPECT_EQ(Pixels.Pixels(1, 1), clLime);
    EXPECT_EQ(Pixels.Pixels(6, 7), clRed);
    // Glyph pixels 1, 1 and 15, 15 are magenta, so the button's own colour shows through. At 16,
    // 16 this also proves that the black frame is just one pixel wide.
    EXPECT_EQ(Pixels.Pixels(2, 2), clNavy);
    EXPECT_EQ(Pixels.Pixels(16, 16), clNavy);
  }
}

TEST_F(SkinMDI, TheClientProcedureReplacesCascadeAndTileWhileSkinningAndGoesAgain) {
  TForm* Frame = MakeFrame(4);
  const HWND Client = Frame->ClientHandle();
  // Kept to tell whether the hook is in place now and whether it has put this procedure back at
  // the end.
  const LONG_PTR Own = GetWindowLongPtrW(Client, GWLP_WNDPROC);
  bool Skinning = false;
  int LastGone = 0;
  std::vector<std::pair<WPARAM, LPARAM>> ChildMenus;
  const TWndMethod FrameProcedure = Frame->WindowProc();
  // Records the child menu messages and passes each message on, so the frame works as before.
  Frame->SetWindowProc([&](TMessage& Message) {
    if (Message.Msg == SKM_SETCHILDMENU) ChildMenus.emplace_back(Message.WParam, Message.LParam);
    FrameProcedure(Message);
  });
  // The first callback reads Skinning by reference, so the test can switch the skin on and off
  // under a hook that stays installed.
  auto Hook = std::make_unique<TzizIzarMDIClientHook>(
      *Frame, [&] { return Skinning; }, [&] { ++LastGone; });
  EXPECT_EQ(Hook->Client(), Client);
  EXPECT_NE(GetWindowLongPtrW(Client, GWLP_WNDPROC), Own);

  const std::vector<TRect> SkinCascade{Box(0, 0, 400, 180), Box(22, 22, 400, 180), Box(44, 44, 400, 180),
                                       Box(66, 66, 400, 180)};
  // Not skinning: the platform's own arrangement.
  SendMessageW(Client, WM_MDICASCADE, 0, 0);
  // Shows that the platform's cascade differs from the skin's; otherwise the check after switching
  // on would prove nothing.
  EXPECT_NE(BottomUp(*Frame), SkinCascade);
  Skinning = true;
  SendMessageW(Client, WM_MDICASCADE, 0, 0);
  EXPECT_EQ(BottomUp(*Frame), SkinCascade);
  SendMessageW(Client, WM_MDITILE, MDITILE_VERTICAL, 0);
  // From the bottom child up the columns run from left to right, each 123 wide.
  EXPECT_EQ(BottomUp(*Frame), (std::vector<TRect>{Box(0, 0, 123, 296), Box(123, 0, 123, 296), Box(246, 0, 123, 296),
                                                  Box(369, 0, 123, 296)}));
  SendMessageW(Client, WM_MDITILE, MDITILE_HORIZONTAL, 0);
  EXPECT_EQ(BottomUp(*Frame).front(), Box(0, 0, 496, 73));

  // Only the last child's going empties the menu bar's child menu.
  while (Frame->MDIChildCount() > 1) delete Frame->MDIChildren(0);
  EXPECT_EQ(LastGone, 0);
  EXPECT_TRUE(ChildMenus.empty());
  delete Frame->MDIChildren(0);
  EXPECT_EQ(LastGone, 1);
  ASSERT_EQ(ChildMenus.size(), 1u);
  // WParam carries the frame's pointer, and an LParam of 0 stands for no menu.
  EXPECT_EQ(ChildMenus[0], (std::pair<WPARAM, LPARAM>{reinterpret_cast<WPARAM>(Frame), 0}));

  Hook.reset();
  EXPECT_EQ(GetWindowLongPtrW(Client, GWLP_WNDPROC), Own);
  // The frame is not deleted here, and the lambda refers to locals that end with the test, so it
  // must not stay installed.
  Frame->SetWindowProc(FrameProcedure);
}

// A procedure installed on the client window after the hook's.
WNDPROC OuterPrevious = nullptr;
int OuterCalls = 0;
// Counts a message and hands it to the procedure it replaced. CallWindowProcW is needed because
// the value SetWindowLongPtrW returned may be a handle instead of a plain function address.
LRESULT CALLBACK OuterProcedure(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
  ++OuterCalls;
  return CallWindowProcW(OuterPrevious, Window, Msg, WParam, LParam);
}

// Covers two orders of teardown: first the frame goes before its hook, then the hook goes while a
// later procedure still lies over it.
TEST_F(SkinMDI, TheClientProcedureLetsGoOfAClientDestroyedFirstAndKeepsALaterProcedureWorking) {
  {
    TForm* Frame = MakeFrame(1);
    TzizIzarMDIClientHook Hook(
        *Frame, [] { return true; }, [] {});
    // Destroys the client window under the live hook, which must then hold no window; its
    // destructor runs after that, at the end of the scope.
    delete Frame;
    EXPECT_EQ(Hook.Client(), nullptr);
  }
  TForm* Frame = MakeFrame(2);
  const HWND Client = Frame->ClientHandle();
  auto Hook = std::make_unique<TzizIzarMDIClientHook>(
      *Frame, [] { return true; }, [] {});
  // From here on the window's current procedure is no longer the hook's. Putting back the client's
  // own one on removal would cut OuterProcedure out of the chain.
  OuterPrevious =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(Client, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&OuterProcedure)));
  Hook.reset();
  // The chain still reaches the client's own procedure, without the skin's arrangement.
  OuterCalls = 0;
  EXPECT_EQ(Frame->ActiveMDIChild(), Frame->MDIChildren(0));
  SendMessageW(Client, WM_MDICASCADE, 0, 0);
  // The hook's callback always returned true, so a skin cascade here would mean that the removed
  // hook still arranges children.
  EXPECT_NE(BottomUp(*Frame).front(), Box(0, 0, 400, 180));
  // Proves that removing the hook left OuterProcedure installed.
  EXPECT_GT(OuterCalls, 0);
  delete Frame;
}

}  // namespace
