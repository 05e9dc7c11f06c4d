/*
 * Drives trees of controls with window messages and checks their handles, mouse and key routing,
 * painting, focus order, layout, loading and inherited properties. Window controls have a handle
 * of their own, painted controls live inside their parent's window, and custom controls have a
 * window and paint it themselves. Messages for a painted child are therefore sent to the parent's
 * window, which finds the control under the point. SendMessageW to a window of the same thread
 * returns after the handling, so the tests can compare their event logs straight afterwards.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls.h"
#include "forms.h"
#include "framework/guitesting.h"
#include "stdctrls.h"

namespace {

// Holds no form of its own: each test makes one, owned by Application or by nobody, because
// several of them check what happens when it is freed.
class ControlTree : public GuiTest {};

// A painted control that records what reaches it.
class TProbe : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  int Paints = 0;
  // The colour read back while painting; clNone until then, so a probe that was not painted cannot
  // pass for a red one.
  TColor PaintedColor = clNone;

 protected:
  void Paint() override {
    ++Paints;
    Canvas().Brush().SetColor(clRed);
    Canvas().FillRect(TRect{0, 0, Width(), Height()});
    PaintedColor = Canvas().Pixels(0, 0);
  }
};

// A self-painting window that fills itself with one colour.
class TSwatch : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  int Paints = 0;

 protected:
  void Paint() override {
    ++Paints;
    Canvas().Brush().SetColor(clBlue);
    Canvas().FillRect(TRect{0, 0, Width(), Height()});
  }
};

// Packs client coordinates as a mouse message carries them: x in the low word and y in the high
// word of lParam.
LPARAM Point(int X, int Y) { return MAKELPARAM(X, Y); }

// The class name as Windows knows it, cut at 63 characters. The buffer starts zeroed, so a failed
// call gives an empty string.
std::wstring ClassOf(HWND Window) {
  wchar_t Name[64] = {};
  GetClassNameW(Window, Name, 64);
  return Name;
}

TEST_F(ControlTree, WindowsAreMadeOnDemandWithTheirParentsAndGoWithTheirControls) {
  auto* Form = new TForm(Application);
  auto* Panel = new TWinControl(Form);
  Panel->SetParent(Form);
  Panel->SetBounds(10, 10, 200, 100);
  auto* Button = new TButton(Form);
  Button->SetParent(Panel);
  Button->SetCaption(L"&Go");
  // Setting parents, bounds and captions has made no window so far.
  EXPECT_FALSE(Form->HandleAllocated());
  EXPECT_FALSE(Button->HandleAllocated());

  // Asking the innermost window makes the chain above it, and the children.
  const HWND ButtonWindow = Button->Handle();
  ASSERT_TRUE(Form->HandleAllocated());
  ASSERT_TRUE(Panel->HandleAllocated());
  EXPECT_EQ(GetParent(ButtonWindow), Panel->Handle());
  EXPECT_EQ(GetParent(Panel->Handle()), Form->Handle());
  // FindControl is the way back from a window to the control that owns it.
  EXPECT_EQ(TWinControl::FindControl(ButtonWindow), Button);
  // A standard control keeps the standard class's behaviour under its own name.
  EXPECT_EQ(ClassOf(ButtonWindow), L"TButton");
  // The standard button procedure answers WM_GETDLGCODE with DLGC_BUTTON, which proves that it
  // still runs under the other class name.
  EXPECT_EQ(SendMessageW(ButtonWindow, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON, DLGC_BUTTON);
  wchar_t Text[16] = {};
  GetWindowTextW(ButtonWindow, Text, 16);
  EXPECT_STREQ(Text, L"&Go");
  EXPECT_EQ(SendMessageW(ButtonWindow, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(Button->Font().Handle()));

  // A control that leaves its parent loses its window; it comes back on demand.
  Button->SetParent(nullptr);
  EXPECT_FALSE(IsWindow(ButtonWindow));
  Button->SetParent(Form);
  // The form's window exists already, so joining it gives the button a window at once, before
  // anyone asks for the handle.
  EXPECT_TRUE(Button->HandleAllocated());
  EXPECT_EQ(GetParent(Button->Handle()), Form->Handle());

  // The handles are kept here because the controls are gone after the delete and can no longer be
  // asked for them.
  const HWND FormWindow = Form->Handle();
  const HWND PanelWindow = Panel->Handle();
  const HWND NewButtonWindow = Button->Handle();
  delete Form;
  for (HWND Window : {FormWindow, PanelWindow, NewButtonWindow}) EXPECT_FALSE(IsWindow(Window));
}

TEST_F(ControlTree, AWindowDestroyedFromOutsideLeavesItsControlWithoutOne) {
  TForm Form(nullptr);
  auto* Panel = new TWinControl(&Form);
  Panel->SetParent(&Form);
  const HWND Window = Panel->Handle();
  // This bypasses the control, which must notice and forget the dead handle. Otherwise the next
  // Handle call would return it instead of making a new window.
  DestroyWindow(Window);
  EXPECT_FALSE(Panel->HandleAllocated());
  EXPECT_NE(Panel->Handle(), nullptr);
  EXPECT_TRUE(IsWindow(Panel->Handle()));
}

TEST_F(ControlTree, MouseMessagesReachTheControlUnderThemWithItsOwnCoordinates) {
  TForm Form(nullptr);
  Form.SetBounds(0, 0, 300, 200);
  auto* Probe = new TProbe(&Form);
  Probe->SetParent(&Form);
  Probe->SetBounds(50, 40, 30, 20);
  std::vector<std::string> Events;
  std::vector<TPoint> Points;
  Probe->OnMouseDown = [&](TObject* Sender, TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) {
    EXPECT_EQ(Sender, Probe);
    EXPECT_EQ(Button, mbLeft);
    EXPECT_NE(Shift & ShiftBit(ssLeft), 0);
    Events.push_back("down");
    Points.push_back(TPoint{X, Y});
  };
  Probe->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, std::int32_t X, std::int32_t Y) {
    Events.push_back("up");
    Points.push_back(TPoint{X, Y});
  };
  Probe->OnClick = [&](TObject*) { Events.push_back("click"); };
  // The form's clicks go into the same log, so a click that ends up at the wrong control shows.
  Form.OnClick = [&](TObject*) { Events.push_back("form click"); };
  const HWND Window = Form.Handle();

  // The probe's corner is at (50, 40), so the press at (55, 45) reaches it as (5, 5) and the
  // release at (56, 47) as (6, 7).
  SendMessageW(Window, WM_LBUTTONDOWN, MK_LBUTTON, Point(55, 45));
  SendMessageW(Window, WM_LBUTTONUP, 0, Point(56, 47));
  EXPECT_EQ(Events, (std::vector<std::string>{"down", "up", "click"}));
  EXPECT_EQ(Points, (std::vector<TPoint>{{5, 5}, {6, 7}}));

  // Released outside the control: no click; the control still hears the release.
  Events.clear();
  SendMessageW(Window, WM_LBUTTONDOWN, MK_LBUTTON, Point(55, 45));
  // (150, 150) lies outside the probe, yet the probe gets the release: the control that took the
  // press is the one told of its end.
  SendMessageW(Window, WM_LBUTTONUP, 0, Point(150, 150));
  EXPECT_EQ(Events, (std::vector<std::string>{"down", "up"}));

  // Beside the control the form itself is clicked.
  Events.clear();
  SendMessageW(Window, WM_LBUTTONDOWN, MK_LBUTTON, Point(150, 150));
  SendMessageW(Window, WM_LBUTTONUP, 0, Point(150, 150));
  EXPECT_EQ(Events, (std::vector<std::string>{"form click"}));

  // A disabled painted control lets the clicks through to its parent.
  Events.clear();
  // The next click falls on the same point as the first one, so the disabled state alone sends it
  // to the form.
  Probe->SetEnabled(false);
  SendMessageW(Window, WM_LBUTTONDOWN, MK_LBUTTON, Point(55, 45));
  SendMessageW(Window, WM_LBUTTONUP, 0, Point(55, 45));
  EXPECT_EQ(Events, (std::vector<std::string>{"form click"}));
}

TEST_F(ControlTree, MouseEnterAndLeaveFollowThePaintedChildren) {
  TForm Form(nullptr);
  auto* Probe = new TProbe(&Form);
  Probe->SetParent(&Form);
  Probe->SetBounds(10, 10, 20, 20);
  std::vector<std::string> Events;
  Probe->OnMouseEnter = [&](TObject*) { Events.push_back("probe enter"); };
  Probe->OnMouseLeave = [&](TObject*) { Events.push_back("probe leave"); };
  Form.OnMouseEnter = [&](TObject*) { Events.push_back("form enter"); };
  const HWND Window = Form.Handle();
  SendMessageW(Window, WM_MOUSEMOVE, 0, Point(100, 100));
  SendMessageW(Window, WM_MOUSEMOVE, 0, Point(15, 15));
  SendMessageW(Window, WM_MOUSEMOVE, 0, Point(16, 15));
  // Windows sends this when the pointer leaves the window; the probe gets the leave as the control
  // last under it. The move from 15 to 16 inside the probe added no event, and the form is not
  // entered a second time.
  SendMessageW(Window, WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(Events, (std::vector<std::string>{"form enter", "probe enter", "probe leave"}));
}

TEST_F(ControlTree, PaintedChildrenAndSelfPaintingWindowsDrawThemselves) {
  TForm Form(nullptr);
  Form.SetBounds(0, 0, 200, 150);
  auto* Probe = new TProbe(&Form);
  Probe->SetParent(&Form);
  Probe->SetBounds(5, 5, 10, 10);
  auto* Swatch = new TSwatch(&Form);
  Swatch->SetParent(&Form);
  Swatch->SetBounds(50, 5, 20, 20);
  Form.Show();
  // UpdateWindow has the pending WM_PAINT handled at once instead of when the queue is next read,
  // so the paint counts are in place for the checks.
  UpdateWindow(Form.Handle());
  UpdateWindow(Swatch->Handle());
  // At least one and not exactly one, as the system may ask a window to paint more than once.
  EXPECT_GE(Probe->Paints, 1);
  EXPECT_GE(Swatch->Paints, 1);
  // The painted control's canvas has its origin at the control's corner.
  EXPECT_EQ(Probe->PaintedColor, clRed);
  // Outside painting the canvas draws on the window straight away.
  Swatch->Canvas().SetPixels(3, 4, clLime);
  EXPECT_EQ(Swatch->Canvas().Pixels(3, 4), clLime);
  // The blue from Paint is still there beside the new pixel, so drawing outside painting adds to
  // the window's picture and does not clear it.
  EXPECT_EQ(Swatch->Canvas().Pixels(2, 2), clBlue);
}

TEST_F(ControlTree, TextOfAWindowControlIsTheWindowsAndSurvivesItsWindow) {
  TForm Form(nullptr);
  auto* Panel = new TWinControl(&Form);
  Panel->SetParent(&Form);
  Panel->SetText(L"before");
  // Changes the text at the window, as typing would; the control must then give the window's text
  // and not the "before" it was set to.
  SendMessageW(Panel->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"typed"));
  EXPECT_EQ(Panel->Text(), L"typed");
  // The old window takes its text with it, so the control has to save the text before that window
  // goes and hand it to the new one.
  Panel->RecreateWnd();
  EXPECT_EQ(Panel->Caption(), L"typed");
  Panel->SetCaption(L"after");
  wchar_t Text[16] = {};
  GetWindowTextW(Panel->Handle(), Text, 16);
  EXPECT_STREQ(Text, L"after");
}

TEST_F(ControlTree, KeysReachTheFocusedControlAfterAFormWithKeyPreview) {
  TForm Form(nullptr);
  auto* Panel = new TWinControl(&Form);
  Panel->SetParent(&Form);
  std::vector<std::wstring> Events;
  Panel->OnKeyDown = [&](TObject*, WORD& Key, TShiftState) {
    Events.push_back(L"control down " + std::to_wstring(Key));
  };
  Panel->OnKeyPress = [&](TObject*, wchar_t& Key) { Events.push_back(std::wstring(L"control press ") + Key); };
  Form.OnKeyDown = [&](TObject*, WORD& Key, TShiftState) {
    Events.push_back(L"form down " + std::to_wstring(Key));
    // Zero swallows the key: the form logs 81 for Q, and no "control down 81" follows.
    if (Key == 'Q') Key = 0;
  };
  Form.OnKeyPress = [&](TObject*, wchar_t& Key) {
    Events.push_back(std::wstring(L"form press ") + Key);
    // Key is a reference, so the control gets what the form leaves in it: "b" at the form is "B"
    // at the control.
    Key = static_cast<wchar_t>(towupper(Key));
  };
  const HWND Window = Panel->Handle();
  SendMessageW(Window, WM_KEYDOWN, 'A', 0);
  SendMessageW(Window, WM_CHAR, L'a', 0);
  // The form's handlers are set already but stay silent until key preview is turned on.
  EXPECT_EQ(Events, (std::vector<std::wstring>{L"control down 65", L"control press a"}));

  Events.clear();
  Form.SetKeyPreview(true);
  SendMessageW(Window, WM_KEYDOWN, 'A', 0);
  SendMessageW(Window, WM_KEYDOWN, 'Q', 0);
  SendMessageW(Window, WM_CHAR, L'b', 0);
  EXPECT_EQ(Events, (std::vector<std::wstring>{L"form down 65", L"control down 65", L"form down 81", L"form press b",
                                               L"control press B"}));
}

TEST_F(ControlTree, TabOrderDecidesWhereTheFocusGoesNext) {
  TForm Form(nullptr);
  std::vector<TButton*> Buttons;
  for (int Index = 0; Index < 3; ++Index) {
    auto* Button = new TButton(&Form);
    Button->SetParent(&Form);
    Button->SetBounds(10, 10 + 30 * Index, 75, 25);
    Buttons.push_back(Button);
  }
  // Moving the third button to place 0 pushes the other two back by one, which gives the order 2,
  // 0, 1.
  Buttons[2]->SetTabOrder(0);
  EXPECT_EQ(Buttons[2]->TabOrder(), 0);
  EXPECT_EQ(Buttons[0]->TabOrder(), 1);
  // The button keeps its place in the order but is passed over when only tab stops count.
  Buttons[1]->SetTabStop(false);
  Form.Show();
  // Shown, the form focuses the first control in tab order.
  EXPECT_TRUE(Buttons[2]->Focused());
  EXPECT_EQ(Form.ActiveControl(), Buttons[2]);
  // The arguments are the start, whether to go forward, and whether only tab stops count. Forward
  // from 2 comes 0; forward from 0 the search skips 1 and wraps round to 2; with tab stops ignored
  // 0 leads to 1; backward from 2 it wraps to the end and skips 1 to reach 0.
  EXPECT_EQ(Form.FindNextControl(Buttons[2], true, true), Buttons[0]);
  EXPECT_EQ(Form.FindNextControl(Buttons[0], true, true), Buttons[2]);
  EXPECT_EQ(Form.FindNextControl(Buttons[0], true, false), Buttons[1]);
  EXPECT_EQ(Form.FindNextControl(Buttons[2], false, true), Buttons[0]);

  // The Tab key moves along the same order, Shift+Tab back.
  SendMessageW(Buttons[2]->Handle(), WM_KEYDOWN, VK_TAB, 0);
  EXPECT_TRUE(Buttons[0]->Focused());
  EXPECT_EQ(Form.ActiveControl(), Buttons[0]);
  SendMessageW(Buttons[0]->Handle(), WM_KEYDOWN, VK_TAB, 0);
  EXPECT_TRUE(Buttons[2]->Focused());
  // A hidden control is skipped.
  Buttons[0]->Hide();
  // With button 0 hidden and button 1 without a tab stop, only the start itself is left, and the
  // search then gives null rather than the start.
  EXPECT_EQ(Form.FindNextControl(Buttons[2], true, true), nullptr);
}

TEST_F(ControlTree, AWindowControlFreedWhileParentedLeavesItsParentsTabOrder) {
  auto* Form = new TForm(nullptr);
  std::vector<TButton*> Buttons;
  for (int Index = 0; Index < 3; ++Index) {
    auto* Button = new TButton(Form);
    Button->SetParent(Form);
    Buttons.push_back(Button);
  }
  // The windows are made first, so the button is freed while it has a live one.
  Form->HandleNeeded();
  delete Buttons[1];
  EXPECT_EQ(Form->ControlCount(), 2);
  EXPECT_EQ(Buttons[0]->TabOrder(), 0);
  // The gap closes: the third button moves from place 2 to place 1.
  EXPECT_EQ(Buttons[2]->TabOrder(), 1);
  // The form's own destruction walks its tab list: a freed entry there would be used.
  delete Form;
}

TEST_F(ControlTree, AlignedChildrenShareTheClientAreaAndAnchoredOnesFollowItsEdges) {
  TForm Form(nullptr);
  // Without a border the client area is as large as the bounds, so the expected rectangles follow
  // directly from 400 by 300.
  Form.SetBorderStyle(bsNone);
  Form.SetBounds(0, 0, 400, 300);
  auto* Top = new TWinControl(&Form);
  Top->SetParent(&Form);
  Top->SetHeight(30);
  Top->SetAlign(alTop);
  auto* Left = new TProbe(&Form);
  Left->SetParent(&Form);
  Left->SetWidth(50);
  Left->SetAlign(alLeft);
  auto* Client = new TWinControl(&Form);
  Client->SetParent(&Form);
  Client->SetAlign(alClient);
  auto* Corner = new TButton(&Form);
  Corner->SetParent(&Form);
  Corner->SetBounds(300, 250, 80, 20);
  // Tied to the right and bottom only, the button keeps its size and its distances of 20 and 30
  // from those edges. In the form of 500 by 350 its right edge is therefore at 480 and its bottom
  // at 320.
  Corner->SetAnchors(AnchorBit(akRight) | AnchorBit(akBottom));
  auto* Stretched = new TButton(&Form);
  Stretched->SetParent(&Form);
  Stretched->SetBounds(100, 100, 200, 20);
  // Tied to the left and the right, the button keeps 100 free on both sides, so a form 100 wider
  // stretches it from 200 to 300.
  Stretched->SetAnchors(AnchorBit(akLeft) | AnchorBit(akRight) | AnchorBit(akTop));
  Form.Realign();
  // The top strip takes the full width, the left one takes 50 of what remains below row 30, and
  // the client one fills the rest.
  EXPECT_EQ(Top->BoundsRect(), (TRect{0, 0, 400, 30}));
  EXPECT_EQ(Left->BoundsRect(), (TRect{0, 30, 50, 300}));
  EXPECT_EQ(Client->BoundsRect(), (TRect{50, 30, 400, 300}));

  Form.SetBounds(0, 0, 500, 350);
  EXPECT_EQ(Top->BoundsRect(), (TRect{0, 0, 500, 30}));
  EXPECT_EQ(Client->BoundsRect(), (TRect{50, 30, 500, 350}));
  EXPECT_EQ(Corner->BoundsRect(), (TRect{400, 300, 480, 320}));
  EXPECT_EQ(Stretched->BoundsRect(), (TRect{100, 100, 400, 120}));
  // The windows follow their controls.
  RECT Window;
  GetWindowRect(Client->Handle(), &Window);
  // GetWindowRect answers in screen coordinates; mapping both corners from the screen, named by
  // the null window, into the form makes them comparable with BoundsRect.
  MapWindowPoints(nullptr, Form.Handle(), reinterpret_cast<POINT*>(&Window), 2);
  EXPECT_EQ((TRect{Window.left, Window.top, Window.right, Window.bottom}), (TRect{50, 30, 500, 350}));

  // A hidden aligned control gives its place up.
  Top->Hide();
  EXPECT_EQ(Client->BoundsRect(), (TRect{50, 0, 500, 350}));
}

TEST_F(ControlTree, AnAlignedChildKeepsItsSizeWhileItsParentIsTooSmall) {
  TForm Form(nullptr);
  Form.SetBorderStyle(bsNone);
  Form.SetBounds(0, 0, 400, 300);
  // A panel laid out inside a parent that has not grown yet.
  auto* Parent = new TWinControl(&Form);
  Parent->SetParent(&Form);
  Parent->SetBounds(0, 0, 100, 40);
  auto* Bottom = new TWinControl(&Form);
  Bottom->SetParent(Parent);
  Bottom->SetHeight(120);
  Bottom->SetAlign(alBottom);
  auto* Rest = new TWinControl(&Form);
  Rest->SetParent(Parent);
  Rest->SetAlign(alClient);
  // 120 does not fit into a parent 40 high. The panel keeps its height and the client one gets 0,
  // not a negative height; were the 120 cut to 40 here, it could not come back when the parent
  // grows.
  EXPECT_EQ(Bottom->Height(), 120);
  EXPECT_EQ(Rest->Height(), 0);
  Parent->SetAlign(alClient);
  // The parent is 300 high now, so the bottom panel covers rows 180 to 300 and the rest gets the
  // 180 above it.
  EXPECT_EQ(Bottom->BoundsRect(), (TRect{0, 180, 400, 300}));
  EXPECT_EQ(Rest->BoundsRect(), (TRect{0, 0, 400, 180}));
}

TEST_F(ControlTree, WhileLoadingBoundsAreOnlyKeptAndApplyWhenLoadingEnds) {
  TForm Form(nullptr);
  Form.SetBounds(0, 0, 300, 200);
  auto* Panel = new TWinControl(&Form);
  Panel->SetParent(&Form);
  Panel->SetBounds(10, 10, 50, 50);
  const HWND Window = Panel->Handle();
  Form.BeginLoading();
  // Components made now start loading too.
  auto* Late = new TButton(&Form);
  EXPECT_NE(Late->ComponentState() & csLoading, 0);
  EXPECT_EQ(Panel->ComponentState() & csLoading, 0);
  // The panel was there before the form began loading and so is not loading by itself; it has to
  // be told.
  Panel->BeginLoading();
  Panel->SetBounds(20, 30, 60, 70);
  Panel->SetAlign(alBottom);
  EXPECT_EQ(Panel->BoundsRect(), (TRect{20, 30, 80, 100}));
  RECT Placed;
  GetWindowRect(Window, &Placed);
  // The control holds the new bounds already, but its window still has the old width of 50 and not
  // 60.
  EXPECT_EQ(Placed.right - Placed.left, 50);
  int Created = 0;
  Form.OnCreate = [&](TObject*) { ++Created; };
  // One call on the form ends loading for the panel and the late button too, and raises OnCreate
  // once.
  Form.EndLoading();
  EXPECT_EQ(Created, 1);
  EXPECT_EQ(Late->ComponentState() & csLoading, 0);
  EXPECT_EQ(Panel->ComponentState() & csLoading, 0);
  // Loaded, the panel is aligned to the bottom with the height it was given.
  const std::int32_t ClientHeight = Form.ClientHeight();
  // Of the bounds given while loading only the height of 70 is left: alignment sets the left edge,
  // the width and the place at the bottom.
  EXPECT_EQ(Panel->BoundsRect(), (TRect{0, ClientHeight - 70, Form.ClientWidth(), ClientHeight}));
  GetWindowRect(Window, &Placed);
  EXPECT_EQ(Placed.bottom - Placed.top, 70);
}

TEST_F(ControlTree, ChildrenFollowTheirParentsFontUntilGivenTheirOwn) {
  TForm Form(nullptr);
  auto* Panel = new TWinControl(&Form);
  Panel->SetParent(&Form);
  auto* Button = new TButton(&Form);
  Button->SetParent(Panel);
  // The change has to travel two levels, from the form through the panel to the button.
  Form.Font().SetName(L"Tahoma");
  Form.Font().SetHeight(-15);
  EXPECT_EQ(Button->Font().Name(), L"Tahoma");
  EXPECT_EQ(Button->Font().Height(), -15);
  EXPECT_TRUE(Button->ParentFont());
  // The window is given the new font.
  EXPECT_EQ(SendMessageW(Button->Handle(), WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(Button->Font().Handle()));

  // A change to the button's own font cuts its tie to the parent. It goes on from the values it
  // had, so the name stays Tahoma when the form turns to Arial.
  Button->Font().SetHeight(-20);
  EXPECT_FALSE(Button->ParentFont());
  EXPECT_EQ(SendMessageW(Button->Handle(), WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(Button->Font().Handle()));
  Form.Font().SetName(L"Arial");
  EXPECT_EQ(Panel->Font().Name(), L"Arial");
  EXPECT_EQ(Button->Font().Name(), L"Tahoma");
  // Following the parent again replaces the whole font: the name becomes Arial and the button's
  // own height of -20 goes back to -15.
  Button->SetParentFont(true);
  EXPECT_EQ(Button->Font().Name(), L"Arial");
  EXPECT_EQ(Button->Font().Height(), -15);
}

TEST_F(ControlTree, ShowHintFollowsTheParentUntilSet) {
  TForm Form(nullptr);
  auto* Button = new TButton(&Form);
  Button->SetParent(&Form);
  EXPECT_FALSE(Button->ShowHint());
  Form.SetShowHint(true);
  EXPECT_TRUE(Button->ShowHint());
  // Setting a value cuts the tie even when the value is false, so the form's true no longer
  // reaches the button.
  Button->SetShowHint(false);
  EXPECT_FALSE(Button->ParentShowHint());
  EXPECT_FALSE(Button->ShowHint());
}

TEST_F(ControlTree, AProcedureInTheWindowProcPlaceSeesEveryMessageFirstAndCanPutTheOldOneBackWhileRunning) {
  auto* Form = new TForm(Application);
  auto* Button = new TButton(Form);
  Button->SetParent(Form);
  int Clicks = 0;
  Button->OnClick = [&](TObject*) { ++Clicks; };
  std::vector<UINT> Seen;
  // Kept as a value, so that the new procedure can pass messages on to it and put it back later.
  const TWndMethod Own = Button->WindowProc();
  Button->SetWindowProc([&](TMessage& Message) {
    Seen.push_back(Message.Msg);
    if (Message.Msg == WM_APP) {
      // Back to the control's own while this one runs: it ends as it began.
      Button->SetWindowProc(Own);
      // SetWindowProc has just put another procedure in place of this one, which must nevertheless
      // stay intact until it returns; the 7 has to reach the caller.
      Message.Result = 7;
      return;
    }
    Own(Message);
  });
  SendMessageW(Button->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(Clicks, 1);
  EXPECT_NE(std::find(Seen.begin(), Seen.end(), static_cast<UINT>(BM_CLICK)), Seen.end());
  EXPECT_EQ(Button->Perform(WM_APP), 7);
  const std::size_t Count = Seen.size();
  // The button's own procedure is back and leaves WM_APP at 0. Seen stops growing from here on,
  // while the click below still counts.
  EXPECT_EQ(Button->Perform(WM_APP), 0);
  SendMessageW(Button->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(Seen.size(), Count);
  EXPECT_EQ(Clicks, 2);
}

}  // namespace
