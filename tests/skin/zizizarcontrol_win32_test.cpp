/*
 * Drives skin controls through real windows and checks what they do to the messages and the pixels
 * of the controls they cover. A test skins a form or a plain window through an engine, attaches
 * skin controls by hand or through the class registries, and then sends messages with Perform or
 * SendMessageW. SKM_QUERYSKINNED is the probe used throughout: it answers 1 while a skin control
 * is in the message path and 0 once the control's own procedure answers alone. Painting is checked
 * by sending SKM_REPAINT and reading single pixels back. The registries are shared by the whole
 * process, so they are filled before a window is skinned and emptied after each test.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "exceptions.h"
#include "forms.h"
#include "framework/guitesting.h"
#include "graphics.h"
#include "skin/skinnedcontrolpixels_win32.h"
#include "skin/skinnedwindows_win32.h"
#include "stdctrls.h"
#include "zizizarbordercontrols.h"
#include "zizizarcomboboxlike.h"
#include "zizizardrawing.h"
#include "zizizarengine.h"
#include "zizizarregistry.h"
#include "zizizarscrollcontrol.h"
#include "zizizarwindow.h"

namespace {

using namespace skinnedwindows;

// The registries outlive a single test. Without the clearing in TearDown, a class registered by
// one test would also be attached to the controls of the next, where tests attach their own skin
// control by hand.
class SkinControlBase : public GuiTest {
 protected:
  void TearDown() override {
    ClearSkinClassRegistries();
    GuiTest::TearDown();
  }
};

// What a control's own procedure saw: how many messages reached it, and
// whether at its WM_DESTROY a message sent through its window-procedure
// property still met a skin control.
struct TOwnProcedureLog {
  int Messages = 0;
  bool DestroyedUnderSkin = false;
};

// An edit box on a shown form whose own procedure logs into Log.
TEdit* LoggedEdit(TForm& Form, TOwnProcedureLog& Log) {
  // The form owns the edit box, so a test need not free it, though it may delete it early to see
  // which side goes first.
  auto* Edit = new TEdit(&Form);
  Edit->SetParent(&Form);
  Edit->SetBounds(10, 10, 120, 24);
  Edit->SetWindowProc([Edit, &Log](TMessage& Message) {
    ++Log.Messages;
    // Perform runs through this same procedure again, so the query is counted as well. The nested
    // message is not WM_DESTROY, so the recursion ends after one level.
    if (Message.Msg == WM_DESTROY) Log.DestroyedUnderSkin = Edit->Perform(SKM_QUERYSKINNED) == 1;
    // The property replaces the default handling, so without this call the edit box would stop
    // working as one.
    Edit->WndProc(Message);
  });
  return Edit;
}

TEST_F(SkinControlBase, AFrameworkControlGetsItsOwnProcedureBackWhicheverGoesFirst) {
  TSkinningEngine Skinning(skinfiles::LightSkin());
  TForm Form(nullptr);
  TOwnProcedureLog Log;
  TEdit* Edit = LoggedEdit(Form, Log);
  Form.Show();
  // This test registers no control class, so the skin control is made by hand below and its
  // lifetime is in the test's hands.
  Skinning.Engine->SkinWindow(Form.Handle(), false);
  TzizIzarWindow& Window = *Skinning.Engine->FindSkinnedWindow(Form.Handle());

  // The skin control freed first: the control's own procedure answers alone.
  auto Skin = std::make_unique<TzizIzarBorderWinControl>(*Edit, Window);
  EXPECT_EQ(Edit->Perform(SKM_QUERYSKINNED), 1);
  // Taken before the skin control goes, so the count also shows that detaching sends nothing
  // through the control's procedure: the one query afterwards makes exactly Before + 1.
  const int Before = Log.Messages;
  Skin.reset();
  EXPECT_EQ(Edit->Perform(SKM_QUERYSKINNED), 0);
  EXPECT_EQ(Log.Messages, Before + 1);

  // The control freed first: it ends under its own procedure, and the skin
  // control outlives it without reaching it.
  Skin = std::make_unique<TzizIzarBorderWinControl>(*Edit, Window);
  // The skin control still exists here. It has to notice the end of the edit box and drop its
  // pointer and handle, since its own destructor runs afterwards and would otherwise reach into a
  // freed control.
  delete Edit;
  EXPECT_FALSE(Log.DestroyedUnderSkin);
  EXPECT_EQ(Skin->Control(), nullptr);
  EXPECT_EQ(Skin->GetHandle(), nullptr);
  Skin.reset();
  // Done by hand while the form's handle is still valid.
  Skinning.Engine->UnskinWindow(Form.Handle());
}

TEST_F(SkinControlBase, TheDispatcherOnlyForwardsForTheDisabledTagAnInactiveEngineOrAFreedOne) {
  TForm Form(nullptr);
  TOwnProcedureLog Log;
  TEdit* Edit = LoggedEdit(Form, Log);
  Form.Show();
  auto Skinning = std::make_unique<TSkinningEngine>(skinfiles::LightSkin());
  Skinning->Engine->SkinWindow(Form.Handle(), false);
  // Declared after the engine and the form, so it is destroyed before both of them.
  TzizIzarBorderWinControl Skin(*Edit, *Skinning->Engine->FindSkinnedWindow(Form.Handle()));
  EXPECT_EQ(Edit->Perform(SKM_QUERYSKINNED), 1);
  // The tag is looked at for each message and not just when the skin control is attached: setting
  // it switches the skin off at once, and clearing it brings the skin back without attaching
  // again.
  Edit->SetTag(Skinning->Engine->DisabledTag());
  EXPECT_EQ(Edit->Perform(SKM_QUERYSKINNED), 0);
  Edit->SetTag(0);
  Skinning->Engine->SetActive(false);
  EXPECT_EQ(Edit->Perform(SKM_QUERYSKINNED), 0);
  Skinning->Engine->SetActive(true);
  EXPECT_EQ(Edit->Perform(SKM_QUERYSKINNED), 1);
  const int Before = Log.Messages;
  Edit->Perform(WM_NULL);
  // While the skin is on, a message it has no use for reaches the control's own procedure once: it
  // is neither swallowed nor handed on twice.
  EXPECT_EQ(Log.Messages, Before + 1);
}

TEST_F(SkinControlBase, AControlWhoseOwnHandlingUnskinsItsFormIsLeftAlone) {
  // Registered before SkinWindow runs, because the engine attaches skin controls to the form's
  // children while it skins the form. The engine then owns the skin control, which is why
  // unskinning the form frees it.
  RegisterSkinControlClasses({SkinControlClass<TEdit>([](TControl& Control, TzizIzarWindow& Window) {
    return std::make_unique<TzizIzarBorderWinControl>(Control, Window);
  })});
  TSkinningEngine Skinning(skinfiles::LightSkin());
  TForm Form(nullptr);
  auto* Edit = new TEdit(&Form);
  Edit->SetParent(&Form);
  // Numbers from WM_APP upwards are left to the application, so the platform does not send this
  // one by itself.
  constexpr UINT Unskin = WM_APP + 1;
  Edit->SetWindowProc([&](TMessage& Message) {
    // The skin control that forwarded this message is still on the call stack when it is freed
    // here. Once this procedure returns, it must not touch its own members again.
    if (Message.Msg == Unskin) Skinning.Engine->UnskinWindow(Form.Handle());
    Edit->WndProc(Message);
  });
  Form.Show();
  Skinning.Engine->SkinWindow(Form.Handle(), false);
  ASSERT_EQ(Edit->Perform(SKM_QUERYSKINNED), 1);
  // The skin control is freed inside the message, which it then leaves alone.
  EXPECT_EQ(Edit->Perform(Unskin), 0);
  EXPECT_EQ(Skinning.Engine->FindSkinnedWindow(Form.Handle()), nullptr);
  EXPECT_EQ(Edit->Perform(SKM_QUERYSKINNED), 0);
}

// Records what the base made of the messages.
class TStateSkinControl : public TzizIzarControlVCL {
 public:
  using TzizIzarControlVCL::TzizIzarControlVCL;
  // Paints and notifications go into one list, so their order can be checked as well as their
  // number.
  std::vector<std::string> Heard;

 protected:
  void Paint() override {
    // The state is written down at the moment of painting. An entry such as "paint hot pressed"
    // therefore proves that both flags were set before the repaint and not after it.
    Heard.emplace_back(std::string("paint") + (Hot() ? " hot" : "") + (Pressed() ? " pressed" : ""));
  }
  void MouseEnter() override { Heard.emplace_back("enter"); }
  void MouseLeave() override { Heard.emplace_back("leave"); }
  void MouseDown() override { Heard.emplace_back("down"); }
  void MouseUp() override { Heard.emplace_back("up"); }
  void KeyDown(WPARAM Key) override { Heard.emplace_back("key down " + std::to_string(Key)); }
  void KeyUp(WPARAM Key) override { Heard.emplace_back("key up " + std::to_string(Key)); }
};

TEST_F(SkinControlBase, HotAndPressedFollowTheMouseAndTheSpaceAndReturnKeys) {
  TSkinningEngine Skinning(skinfiles::LightSkin());
  TForm Form(nullptr);
  auto* Edit = new TEdit(&Form);
  Edit->SetParent(&Form);
  Form.Show();
  Skinning.Engine->SkinWindow(Form.Handle(), false);
  TStateSkinControl Skin(*Edit, *Skinning.Engine->FindSkinnedWindow(Form.Handle()));
  for (const auto& [Msg, WParam] : std::vector<std::pair<UINT, WPARAM>>{{CM_MOUSEENTER, 0},
                                                                        {WM_LBUTTONDOWN, MK_LBUTTON},
                                                                        {CM_MOUSELEAVE, 0},
                                                                        {WM_KEYDOWN, 'A'},
                                                                        {WM_KEYDOWN, VK_SPACE},
                                                                        {WM_KEYUP, VK_RETURN},
                                                                        {WM_KEYDOWN, VK_RETURN},
                                                                        {WM_LBUTTONUP, 0},
                                                                        {SKM_REPAINT, 0}}) {
    Edit->Perform(Msg, WParam);
  }
  // Each mouse or key message repaints first and notifies second, so eight of them and one
  // SKM_REPAINT make 17 entries. Leaving with the button down gives a plain "paint", so it clears
  // pressed along with hot. The letter A (65) is notified but does not press. Space and Return
  // share one flag: the release of Return (13) ends the press that Space (32) began.
  const std::vector<std::string> Expected{"paint hot", "enter",     "paint hot pressed", "down",          "paint",
                                          "leave",     "paint",     "key down 65",       "paint pressed", "key down 32",
                                          "paint",     "key up 13", "paint pressed",     "key down 13",   "paint",
                                          "up",        "paint"};
  EXPECT_EQ(Skin.Heard, Expected);
  // Nothing is painted while the engine does not skin.
  Skinning.Engine->SetActive(false);
  // Emptied after switching off, so that only the answer to the repaint below counts.
  Skin.Heard.clear();
  Edit->Perform(SKM_REPAINT);
  EXPECT_TRUE(Skin.Heard.empty());
}

// A child window class whose procedure notes whether it was the window's
// procedure again when its WM_DESTROY ran.
struct TChildLog {
  bool Destroyed = false;
  bool OwnProcedureAtDestroy = false;
};

// A window procedure gets no pointer to a log of its own, so there is one for the process.
// MakeChild empties it, and it describes the child made last.
TChildLog& ChildLog() {
  static TChildLog Log;
  return Log;
}

LRESULT CALLBACK ChildProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg == WM_DESTROY) {
    ChildLog().Destroyed = true;
    // Compared while WM_DESTROY is being handled: a skin that only forwarded the message, without
    // first putting the procedure back, would give false here.
    ChildLog().OwnProcedureAtDestroy =
        GetWindowLongPtrW(Window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&ChildProc);
  }
  // DefWindowProcW answers 0 to this message, so the value shows that this procedure was really
  // asked.
  if (Msg == WM_GETDLGCODE) return DLGC_WANTALLKEYS;
  return DefWindowProcW(Window, Msg, WParam, LParam);
}

HWND MakeChild(HWND Parent) {
  // Static, so the class is registered on the first call only; a second registration under the
  // same name would fail.
  static const ATOM Class = RegisterTestClass(L"SkinTestChild", &ChildProc);
  ChildLog() = {};
  // The atom takes the place of the class name: it sits in the low word of the pointer with the
  // rest zero, as CreateWindowExW expects. The child is 100 by 40 without a border, so its pixels
  // run from 0,0 to 99,39, which the painting tests count on.
  return CreateWindowExW(0, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(Class)), L"", WS_CHILD | WS_VISIBLE, 20,
                         20, 100, 40, Parent, nullptr, GetModuleHandleW(nullptr), nullptr);
}

// A skinned plain window holding a child of the test class, destroyed with the object.
struct TSkinnedChild {
  // The parent is skinned before the child exists, so the tests attach to the child what they
  // need.
  explicit TSkinnedChild(const skinfiles::TGeneratedSkin& Skin) : Skinning(Skin), Parent(MakePlainWindow(300, 200)) {
    Skinning.Engine->SkinWindow(Parent, false);
    Window = Skinning.Engine->FindSkinnedWindow(Parent);
    Child = MakeChild(Parent);
  }
  // A destructor's body runs before the members are destroyed, so the parent window goes while the
  // engine is still there to let go of it.
  ~TSkinnedChild() { DestroyWindow(Parent); }
  // A copy would destroy the same parent window a second time.
  TSkinnedChild(const TSkinnedChild&) = delete;
  TSkinnedChild& operator=(const TSkinnedChild&) = delete;

  // Declared first because members are built in this order; the constructor's body needs both the
  // engine and the parent.
  TSkinningEngine Skinning;
  HWND Parent;
  // Belongs to the engine and is valid while Parent is skinned.
  TzizIzarWindow* Window;
  HWND Child;
};

LONG_PTR Procedure(HWND Window) { return GetWindowLongPtrW(Window, GWLP_WNDPROC); }

TEST_F(SkinControlBase, APlainChildWindowGetsItsOwnProcedureBackWhicheverGoesFirst) {
  const TSkinnedChild Scene(skinfiles::LightSkin());
  const HWND Child = Scene.Child;
  const LONG_PTR Own = Procedure(Child);

  auto Skin = std::make_unique<TzizIzarBorderWndControl>(Child, *Scene.Window);
  // A plain window has no window-procedure property, so the skin control replaces the procedure of
  // the window itself. That is why the procedure is compared here, while the tests with an edit
  // box count messages.
  EXPECT_NE(Procedure(Child), Own);
  EXPECT_EQ(SendMessageW(Child, SKM_QUERYSKINNED, 0, 0), 1);
  // The control's own answers pass through.
  EXPECT_EQ(SendMessageW(Child, WM_GETDLGCODE, 0, 0), DLGC_WANTALLKEYS);
  Skin.reset();
  EXPECT_EQ(Procedure(Child), Own);
  EXPECT_EQ(SendMessageW(Child, SKM_QUERYSKINNED, 0, 0), 0);

  // Attaching a second time also shows that the first detach left the window fit to be skinned
  // again.
  Skin = std::make_unique<TzizIzarBorderWndControl>(Child, *Scene.Window);
  DestroyWindow(Child);
  EXPECT_TRUE(ChildLog().Destroyed);
  EXPECT_TRUE(ChildLog().OwnProcedureAtDestroy);
  // The window is gone but the skin control is not: with its handle cleared, its destructor has no
  // window left to restore.
  EXPECT_EQ(Skin->GetHandle(), nullptr);
}

TEST_F(SkinControlBase, RegisteredClassesAreAttachedWithTheSkinAndDetachedWithIt) {
  RegisterSkinControlClasses({SkinControlClass<TEdit>([](TControl& Control, TzizIzarWindow& Window) {
    return std::make_unique<TzizIzarBorderWinControl>(Control, Window);
  })});
  // The key is written in capitals although the window class is registered as SkinTestChild: the
  // engine finds the class by its name in upper case.
  RegisterSkinWindowClasses({{"SKINTESTCHILD", [](HWND Child, TzizIzarWindow& Window) {
                                return std::make_unique<TzizIzarBorderWndControl>(Child, Window);
                              }}});
  TSkinningEngine Skinning(skinfiles::LightSkin());
  TForm Form(nullptr);
  TOwnProcedureLog Log;
  TEdit* Edit = LoggedEdit(Form, Log);
  Form.Show();
  const HWND Parent = MakePlainWindow(300, 200);
  // Made before SkinWindow, which attaches to the children it finds in the window at that time.
  const HWND Child = MakeChild(Parent);
  const LONG_PTR Own = Procedure(Child);

  Skinning.Engine->SkinWindow(Form.Handle(), false);
  Skinning.Engine->SkinWindow(Parent, false);
  EXPECT_EQ(Edit->Perform(SKM_QUERYSKINNED), 1);
  EXPECT_NE(Procedure(Child), Own);
  Skinning.Engine->UnskinWindow(Form.Handle());
  Skinning.Engine->UnskinWindow(Parent);
  EXPECT_EQ(Edit->Perform(SKM_QUERYSKINNED), 0);
  EXPECT_EQ(Procedure(Child), Own);

  // A skinned window destroyed with its children: each ends under its own procedure.
  Skinning.Engine->SkinWindow(Parent, false);
  // Destroying the parent destroys the child too, with both still skinned and no UnskinWindow
  // beforehand.
  DestroyWindow(Parent);
  EXPECT_TRUE(ChildLog().OwnProcedureAtDestroy);
}

// Raises from its painting.
class TFailingSkinControl : public TzizIzarControlWnd {
 public:
  using TzizIzarControlWnd::TzizIzarControlWnd;

 protected:
  void Paint() override { throw Exception("painter failed"); }
};

TEST_F(SkinControlBase, WhatAPainterRaisesIsReportedAndTheMessageStillAnswered) {
  std::vector<std::string> Reports;
  // Application hands over what is raised while a message is handled; collecting it here lets the
  // test count the reports.
  Application->OnException = [&](TObject*, const Exception& E) { Reports.push_back(E.Message()); };
  const TSkinnedChild Scene(skinfiles::LightSkin());
  TFailingSkinControl Skin(Scene.Child, *Scene.Window);
  const HDC DC = GetDC(Scene.Child);
  // Erasing paints, and the painter throws. The exception has to be caught inside the window
  // procedure, since it must not travel through the platform's SendMessageW. The answer is still
  // 1, which tells the platform that the background is done.
  EXPECT_EQ(SendMessageW(Scene.Child, WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), 0), 1);
  ReleaseDC(Scene.Child, DC);
  ASSERT_EQ(Reports.size(), 1U);
  EXPECT_EQ(Reports[0], "painter failed");
}

// The border lies over the control's own: the outer line in
// "ControlBorderColor", the one inside it in "ControlBackgroundColor".
TEST_F(SkinControlBase, TheBorderIsPaintedInTheSkinsColoursOverTheControlsOwn) {
  for (const bool Dark : {false, true}) {
    // A new window and engine for each skin, so nothing painted in the light colours can be left
    // over for the dark ones.
    const TSkinnedChild Scene(Dark ? skinfiles::DarkSkin() : skinfiles::LightSkin());
    const HWND Child = Scene.Child;
    const TzizIzarEngine& Engine = *Scene.Skinning.Engine;
    TzizIzarBorderWndControl Skin(Child, *Scene.Window);
    SendMessageW(Child, SKM_REPAINT, 0, 0);
    // The window's own device context counts from the outer corner of the window, which is where
    // the border is drawn.
    const HDC DC = GetWindowDC(Child);
    const TColor Outer = Engine.GetSkinInteger("ControlBorderColor");
    const TColor Inner = Engine.GetSkinInteger("ControlBackgroundColor");
    // The four corners of the 100 by 40 child, then one point on the top edge and one on the left
    // edge.
    for (const auto& [X, Y] : std::vector<std::pair<int, int>>{{0, 0}, {99, 0}, {0, 39}, {99, 39}, {50, 0}, {0, 20}}) {
      EXPECT_EQ(static_cast<TColor>(GetPixel(DC, X, Y)), Outer) << X << "," << Y;
    }
    // One pixel further in, the ring runs from 1 to 98 across and from 1 to 38 down.
    for (const auto& [X, Y] : std::vector<std::pair<int, int>>{{1, 1}, {98, 38}, {50, 1}, {98, 20}}) {
      EXPECT_EQ(static_cast<TColor>(GetPixel(DC, X, Y)), Inner) << X << "," << Y;
    }
    ReleaseDC(Child, DC);
  }
}

}  // namespace

namespace {

using namespace skinnedwindows;

// A form with a memo showing both scroll bars and a single-line edit, the
// memo's own procedure noting the non-client presses it gets.
struct TScrolledForm {
  explicit TScrolledForm(TSkinningEngine& Skinning) : Form(nullptr) {
    // Registering the edit box covers the memo as well, as the memo gets a skin control from this
    // same entry. It has to happen before SkinWindow below.
    RegisterSkinControlClasses({SkinControlClass<TEdit>([](TControl& Control, TzizIzarWindow& Window) {
      return std::make_unique<TzizIzarScrollWinControl>(Control, Window);
    })});
    Form.SetClientWidth(300);
    Form.SetClientHeight(200);
    Memo = new TMemo(&Form);
    Memo->SetParent(&Form);
    Memo->SetBounds(10, 10, 200, 120);
    Memo->SetScrollBars(ssBoth);
    Memo->SetWordWrap(false);
    // Captures this, so the object must stay where it was built.
    Memo->SetWindowProc([this](TMessage& Message) {
      if (Message.Msg == WM_NCLBUTTONDOWN || Message.Msg == WM_NCLBUTTONUP) {
        NonClientPresses.push_back(Message.WParam);
        // The presses are noted and go no further. Handed on, a press on a scroll bar would start
        // the platform's own tracking loop, which runs until the mouse button is let go.
        return;
      }
      Memo->WndProc(Message);
    });
    auto* Edit = new TEdit(&Form);
    Edit->SetParent(&Form);
    Edit->SetBounds(10, 150, 200, 24);
    Form.Show();
    Skinning.Engine->SkinWindow(Form.Handle(), false);
    Window = Skinning.Engine->FindSkinnedWindow(Form.Handle());
  }
  // Walks the skinned window's controls on each call and throws when the memo has none, so a
  // caller can use the reference without a check.
  TzizIzarScrollWinControl& MemoSkin() const {
    for (int I = 0; I < Window->ControlCount(); ++I) {
      auto* Skin = dynamic_cast<TzizIzarScrollWinControl*>(Window->SkinControls(I));
      if (Skin != nullptr && Skin->Control() == Memo) return *Skin;
    }
    throw Exception("the memo has no skin control");
  }

  TForm Form;
  TMemo* Memo;
  TzizIzarWindow* Window;
  std::vector<WPARAM> NonClientPresses;
};

TEST_F(SkinControlBase, AMemosScrollBarsAreCoveredByOverlaysPaintedFromTheSkin) {
  const skinfiles::TGeneratedSkin Skin = skinfiles::LightSkin();
  TSkinningEngine Skinning(Skin);
  TScrolledForm Scrolled(Skinning);
  // The memo has overlays; the single-line edit none.
  EXPECT_EQ(Scrolled.Window->ControlCount(), 2);
  int WithBars = 0;
  for (int I = 0; I < Scrolled.Window->ControlCount(); ++I) {
    // The cast holds because the one class registered in this test makes this type. A control
    // without scroll bars has a null VerticalBar.
    if (static_cast<TzizIzarScrollWinControl*>(Scrolled.Window->SkinControls(I))->VerticalBar() != nullptr) ++WithBars;
  }
  EXPECT_EQ(WithBars, 1);

  TzizIzarScrollWinControl& MemoSkin = Scrolled.MemoSkin();
  Scrolled.Memo->Perform(SKM_REPAINT);
  TzizIzarInternalScrollBar& Vertical = *MemoSkin.VerticalBar();
  TzizIzarInternalScrollBar& Horizontal = *MemoSkin.HorizontalBar();
  const HWND Memo = Scrolled.Memo->Handle();
  // Measured relative to the form, because the overlays are children of the form and not of the
  // memo.
  const TRect V = ScrollBarPlace(Memo, OBJID_VSCROLL, Scrolled.Form.Handle());
  EXPECT_TRUE(Vertical.Visible());
  EXPECT_EQ(
      TRect({Vertical.Left(), Vertical.Top(), Vertical.Left() + Vertical.Width(), Vertical.Top() + Vertical.Height()}),
      V);
  const TRect H = ScrollBarPlace(Memo, OBJID_HSCROLL, Scrolled.Form.Handle());
  EXPECT_EQ(TRect({Horizontal.Left(), Horizontal.Top(), Horizontal.Left() + Horizontal.Width(),
                   Horizontal.Top() + Horizontal.Height()}),
            H);

  // A memo with little text has disabled bars: the arrows at both ends and
  // no thumb between them.
  TCanvas& Picture = Vertical.Picture().Canvas();
  const std::int32_t W = V.Right - V.Left, Ht = V.Bottom - V.Top;
  const TColor Background = Skinning.Engine->GetSkinInteger("ScrollBarBackgroundColor");
  // The button strip is cut into frames 16 wide. The first frame is the upper arrow, with its
  // middle at 8. The lower arrow is the fourth, so its middle is at 3 * 16 + 8 = 56.
  EXPECT_EQ(Picture.Pixels(W / 2, 8), SkinColor(Skin, "ScrollBarButtonImage", 8, 8));
  EXPECT_EQ(Picture.Pixels(W / 2, Ht - 8), SkinColor(Skin, "ScrollBarButtonImage", 3 * 16 + 8, 8));
  EXPECT_EQ(Picture.Pixels(W / 2, Ht / 2), Background);

  // Enough lines to scroll: the thumb where the platform's bar has it.
  std::vector<std::wstring> Lines(60, L"a line of the memo");
  Scrolled.Memo->SetLines(Lines);
  Scrolled.Memo->Perform(SKM_REPAINT);
  SCROLLBARINFO Info{};
  // GetScrollBarInfo fails unless the size is filled in first.
  Info.cbSize = sizeof Info;
  GetScrollBarInfo(Memo, OBJID_VSCROLL, &Info);
  // Guards the next check: without a thumb of some height there would be no middle to sample.
  ASSERT_GT(Info.xyThumbBottom - Info.xyThumbTop, 6);
  // The thumb's place counts from the top of the bar, as do the rows of the overlay's picture, so
  // no conversion is needed.
  EXPECT_NE(Picture.Pixels(W / 2, (Info.xyThumbTop + Info.xyThumbBottom) / 2), Background);

  // A click on the vertical overlay is a press on the memo's vertical bar.
  Vertical.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 30));
  Vertical.Perform(WM_LBUTTONUP, 0, MAKELPARAM(2, 30));
  Horizontal.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 2));
  // A press and a release on the vertical overlay and a press on the horizontal one arrive as
  // three messages, in that order, each carrying the code of the bar it belongs to.
  EXPECT_EQ(Scrolled.NonClientPresses, (std::vector<WPARAM>{HTVSCROLL, HTVSCROLL, HTHSCROLL}));

  // A bar reported invisible hides its overlay; switching the skin off hides both.
  Scrolled.Memo->SetScrollBars(ssNone);
  // The repaint brings the overlays in line with the changed bars. Switching the engine off below
  // needs no such message.
  MemoSkin.Control()->Perform(SKM_REPAINT);
  EXPECT_FALSE(Scrolled.MemoSkin().VerticalBar()->Visible());
  Skinning.Engine->SetActive(false);
  EXPECT_FALSE(Scrolled.MemoSkin().HorizontalBar()->Visible());
  Skinning.Engine->UnskinWindow(Scrolled.Form.Handle());
}

// The overlays are raised and repainted only when something changed, so
// whatever changes must still leave each one over the whole of its bar, above
// the memo, showing the thumb where the memo's bar has it.
TEST_F(SkinControlBase, AMemosOverlaysKeepCoveringItsBarsAsItScrollsGrowsAndIsRaised) {
  const skinfiles::TGeneratedSkin Skin = skinfiles::LightSkin();
  TSkinningEngine Skinning(Skin);
  TScrolledForm Scrolled(Skinning);
  // Sixty lines for the vertical bar, and lines wider than the memo for the horizontal one.
  Scrolled.Memo->SetLines(std::vector<std::wstring>(60, L"a line of the memo that is long enough to scroll across"));
  TzizIzarScrollWinControl& MemoSkin = Scrolled.MemoSkin();
  const HWND Memo = Scrolled.Memo->Handle();
  const HWND Form = Scrolled.Form.Handle();
  const TColor Background = Skinning.Engine->GetSkinInteger("ScrollBarBackgroundColor");
  TzizIzarInternalScrollBar& Vertical = *MemoSkin.VerticalBar();
  // Asks the platform anew on each call, so the result follows the memo as it scrolls.
  const auto ThumbMiddle = [Memo] {
    SCROLLBARINFO Info{};
    Info.cbSize = sizeof Info;
    GetScrollBarInfo(Memo, OBJID_VSCROLL, &Info);
    return (Info.xyThumbTop + Info.xyThumbBottom) / 2;
  };
  const auto ExpectCovered = [&](const char* After) {
    // Overlays may catch up through queued messages, so these are handled before anything is
    // compared.
    Application->ProcessMessages();
    for (const auto& [Bar, Object] :
         {std::pair{MemoSkin.VerticalBar(), OBJID_VSCROLL}, std::pair{MemoSkin.HorizontalBar(), OBJID_HSCROLL}}) {
      const TRect Place = ScrollBarPlace(Memo, Object, Form);
      EXPECT_TRUE(Bar->Visible()) << After;
      EXPECT_EQ(Bar->BoundsRect(), Place) << After;
      const POINT Middle{(Place.Left + Place.Right) / 2, (Place.Top + Place.Bottom) / 2};
      // This returns the topmost visible child at the point. An overlay in the right place but
      // below the memo would give the memo instead.
      EXPECT_EQ(ChildWindowFromPointEx(Form, Middle, CWP_SKIPINVISIBLE), Bar->Handle()) << After;
    }
    // On the screen, not only in the picture.
    const std::int32_t X = Vertical.Width() / 2;
    EXPECT_NE(ClientPixel(Vertical.Handle(), X, ThumbMiddle()), Background) << After;
  };
  Scrolled.Memo->Perform(SKM_REPAINT);
  ExpectCovered("shown");
  const std::int32_t TopThumb = ThumbMiddle();

  SendMessageW(Memo, WM_VSCROLL, SB_BOTTOM, 0);
  ExpectCovered("scrolled");
  // Makes sure the thumb really moved, or the check of its old place would mean nothing.
  ASSERT_NE(ThumbMiddle(), TopThumb);
  // The old place shows background again: the overlay was repainted as a whole and not just given
  // a second thumb.
  EXPECT_EQ(ClientPixel(Vertical.Handle(), Vertical.Width() / 2, TopThumb), Background);

  Scrolled.Memo->SetBounds(20, 20, 240, 150);
  ExpectCovered("grown");
  // Raising the memo puts it above its overlays, so they have to be raised again after it.
  Scrolled.Memo->BringToFront();
  ExpectCovered("raised above its overlays");
  Skinning.Engine->UnskinWindow(Form);
}

}  // namespace

namespace {

using namespace skinnedwindows;

TEST_F(SkinControlBase, AComboBoxGetsADropButtonPaintedFromTheSkinThatPassesClicksOn) {
  RegisterSkinControlClasses({SkinControlClass<TComboBox>([](TControl& Control, TzizIzarWindow& Window) {
    return std::make_unique<TzizIzarExtComboboxLikeControl>(Control, Window);
  })});
  TSkinningEngine Skinning(skinfiles::LightSkin());
  TForm Form(nullptr);
  auto* Combo = new TComboBox(&Form);
  Combo->SetParent(&Form);
  Combo->SetBounds(10, 10, 150, 24);
  std::vector<std::pair<UINT, LPARAM>> Presses;
  Combo->SetWindowProc([&](TMessage& Message) {
    if (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONUP) {
      Presses.emplace_back(Message.Msg, Message.LParam);
      // Stopping here keeps the combo box from opening its list.
      return;
    }
    Combo->WndProc(Message);
  });
  Form.Show();
  Skinning.Engine->SkinWindow(Form.Handle(), false);
  auto& Skin =
      static_cast<TzizIzarExtComboboxLikeControl&>(*Skinning.Engine->FindSkinnedWindow(Form.Handle())->SkinControls(0));
  TzizIzarInternalComboButton& Button = *Skin.ComboButton();
  EXPECT_TRUE(Button.Visible());
  EXPECT_EQ(Button.Parent(), Combo);
  EXPECT_EQ(Button.Width(), 16);
  // The button ends flush with the client area. It is a child of the combo box, so its Left counts
  // from there and can be used as it is below.
  EXPECT_EQ(Button.Left() + Button.Width(), Combo->ClientWidth());

  // The form's background, the border colour's line at its left edge, the
  // arrow in its middle.
  Combo->Perform(SKM_REPAINT);
  const HDC DC = GetDC(Button.Handle());
  const std::int32_t Middle = Button.Height() / 2;
  EXPECT_EQ(static_cast<TColor>(GetPixel(DC, 0, Middle)), Skinning.Engine->GetSkinInteger("ControlBorderColor"));
  // Column 13 near the top lies clear of both the border line and the arrow.
  EXPECT_EQ(static_cast<TColor>(GetPixel(DC, 13, 2)), Skinning.Engine->GetFormBackgroundColor());
  EXPECT_EQ(static_cast<TColor>(GetPixel(DC, 8, Middle + 1)), clBlack);
  ReleaseDC(Button.Handle(), DC);

  // A press on the button reaches the combo box at the cursor's place in it.
  POINT At{Button.Left() + 8, 5};
  ClientToScreen(Combo->Handle(), &At);
  SetCursorPos(At.x, At.y);
  Button.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 5));
  ASSERT_EQ(Presses.size(), 1U);
  EXPECT_EQ(Presses[0], std::make_pair(static_cast<UINT>(WM_LBUTTONDOWN), MAKELPARAM(Button.Left() + 8, 5)));

  // Switching the skin off hides it; letting go of the form frees it.
  Skinning.Engine->SetActive(false);
  // Switched off, the button is hidden but still exists. Unskinning the form frees it, so Button
  // must not be used after that.
  EXPECT_FALSE(Button.Visible());
  Skinning.Engine->UnskinWindow(Form.Handle());
  EXPECT_EQ(Combo->ControlCount(), 0);
}

}  // namespace

namespace {

using namespace skinnedwindows;

// Paints a blue picture with white text over the whole control.
class TPictureSkinControl : public TzizIzarControlWnd {
 public:
  TPictureSkinControl(HWND Child, TzizIzarWindow& Window) : TzizIzarControlWnd(Child, Window) {
    // The picture has the size of the test child, 100 by 40, so it leaves no pixel of the child
    // uncovered.
    FPicture.SetSize(100, 40);
    FillRectColor(FPicture.Canvas(), {0, 0, 100, 40}, clBlue);
    FFont.SetColor(clWhite);
    FFont.SetSize(14);
  }

 protected:
  void Paint() override { DrawBitmapAndText(FPicture, L"III", GetBounds(), &FFont); }

 private:
  TBitmap FPicture;
  TFont FFont;
};

// The leftmost column of the child holding a pixel of Color, -1 when none does.
std::int32_t FirstColumnOf(HWND Child, TColor Color) {
  const HDC DC = GetDC(Child);
  std::int32_t Found = -1;
  // Columns are tried from left to right and the outer loop ends with the first hit; the break
  // alone leaves just the inner loop. Only an exact match counts, so blended pixels at the edge of
  // a letter are passed over.
  for (std::int32_t X = 0; X < 100 && Found < 0; ++X) {
    for (std::int32_t Y = 0; Y < 40; ++Y) {
      if (static_cast<TColor>(GetPixel(DC, X, Y)) == Color) {
        Found = X;
        break;
      }
    }
  }
  ReleaseDC(Child, DC);
  return Found;
}

TEST_F(SkinControlBase, TextOverTheBitmapIsCentredGreyWhenDisabledAndMovedWhenPressed) {
  const TSkinnedChild Scene(skinfiles::LightSkin());
  const HWND Child = Scene.Child;
  TPictureSkinControl Skin(Child, *Scene.Window);
  SendMessageW(Child, SKM_REPAINT, 0, 0);
  const HDC DC = GetDC(Child);
  EXPECT_EQ(static_cast<TColor>(GetPixel(DC, 2, 2)), clBlue);
  EXPECT_EQ(static_cast<TColor>(GetPixel(DC, 97, 37)), clBlue);
  ReleaseDC(Child, DC);
  const std::int32_t Left = FirstColumnOf(Child, clWhite);
  // The text starts between 31 and 49: left of the middle at 50, but well away from the left edge,
  // as a short centred text must.
  ASSERT_GT(Left, 30);
  EXPECT_LT(Left, 50);

  SendMessageW(Child, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  // A press moves the text one pixel to the right, and letting go moves it back.
  EXPECT_EQ(FirstColumnOf(Child, clWhite), Left + 1);
  SendMessageW(Child, WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(FirstColumnOf(Child, clWhite), Left);

  EnableWindow(Child, FALSE);
  EXPECT_EQ(FirstColumnOf(Child, clWhite), -1);
  // The grey text starts in the column where the white one did: disabling changes the colour and
  // not the place.
  EXPECT_EQ(FirstColumnOf(Child, static_cast<TColor>(RGB(0x80, 0x80, 0x80))), Left);
}

}  // namespace
