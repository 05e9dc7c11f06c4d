/*
 * Checks, on real Win32 windows, that an engine puts skin controls on the standard children of a
 * plain dialog, that these paint the skin's colours and frames, and that they come off again
 * leaving the children working. A test builds a dialog, adds children, calls Skin, then drives the
 * children with sent messages and reads back pixels, control state or the logged commands. The
 * order matters: children have to exist before Skin, and queued messages have to be pumped before
 * posted commands can be counted. The command log and the outer procedure's record are statics
 * shared by the tests, so they are emptied before use.
 */
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "framework/guitesting.h"
#include "graphics.h"
#include "skin/skinnedcontrolpixels_win32.h"
#include "skin/skinnedwindows_win32.h"
#include "zizizarengine.h"
#include "zizizarregistry.h"
#include "zizizarstdwnd.h"
#include "zizizarwindow.h"
#include "zizizarwndbutton.h"
#include "zizizarwndcheckmarks.h"
#include "zizizarwndcombobox.h"
#include "zizizarwndtabcontrol.h"
#include "zizizarwndtoolbar.h"

namespace {

using namespace skinnedwindows;

// Class registrations outlive a single window, so the fixture makes them before each test and
// clears them after it. A test therefore starts with just the plain window controls registered.
class PlainWindowSkins : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // The extended combo box, tab control and toolbar come from the common controls library.
    // Creating them by class name fails unless these classes have been registered first.
    INITCOMMONCONTROLSEX Classes{sizeof Classes, ICC_USEREX_CLASSES | ICC_TAB_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&Classes);
    RegisterPlainWindowSkinControls();
  }
  void TearDown() override {
    ClearSkinClassRegistries();
    GuiTest::TearDown();
  }
};

// The commands the children of the test dialog sent it: (first, second parameter).
std::vector<std::pair<WPARAM, LPARAM>>& Commands() {
  // A window procedure has no way to reach a test's locals, so the log is a static that both use.
  // Dialogs share it, which is why a new dialog empties it.
  static std::vector<std::pair<WPARAM, LPARAM>> Seen;
  return Seen;
}

// Logs a command whether it was sent or posted; a posted one shows up only once the queue has been
// pumped.
LRESULT CALLBACK CommandLoggingProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg == WM_COMMAND) Commands().emplace_back(WParam, LParam);
  return DefWindowProcW(Window, Msg, WParam, LParam);
}

// Children are numbered from here in the order they are added: the first gets 100, the second 101.
// The click tests rely on this, as they expect the id of their only child.
constexpr int FirstChildId = 100;

// A shown plain window skinned by an engine with one of the generated skins,
// its children made before it is skinned, so that the skinned window gives
// each the skin control that its class registered.
class TPlainDialog {
 public:
  explicit TPlainDialog(const skinfiles::TGeneratedSkin& Skin) : Skinning(Skin) {
    // The class is registered once per process and reused by later dialogs, since registering the
    // same name again would fail. The atom takes the place of the class name, as a pointer value
    // whose low word holds it.
    static const ATOM Class = RegisterTestClass(L"PlainSkinTestDialog", &CommandLoggingProc);
    Commands().clear();
    Parent = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(Class)), L"Plain dialog",
                             WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 60, 40, 420, 320, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    ShowWindow(Parent, SW_SHOWNORMAL);
  }
  // The window is destroyed in the destructor's body, before the members are, so the engine still
  // exists while the skinned window handles its last messages.
  ~TPlainDialog() { DestroyWindow(Parent); }
  TPlainDialog(const TPlainDialog&) = delete;
  TPlainDialog& operator=(const TPlainDialog&) = delete;

  // Bounds holds edges, not a size: {20, 20, 100, 44} makes a child 80 wide and 24 high. For a
  // child window the menu parameter carries its id.
  HWND Add(const wchar_t* ClassName, DWORD Style, TRect Bounds, const wchar_t* Text = L"") {
    return CreateWindowExW(0, ClassName, Text, WS_CHILD | WS_VISIBLE | Style, Bounds.Left, Bounds.Top,
                           Bounds.Right - Bounds.Left, Bounds.Bottom - Bounds.Top, Parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(FirstChildId + FChildren++)),
                           GetModuleHandleW(nullptr), nullptr);
  }
  // Call this after the children are added, since they get their skin controls here. It may be
  // called again after the window was unskinned. UpdateWindow paints what is pending at once
  // instead of waiting for the queue.
  void Skin() {
    Skinning.Engine->SkinWindow(Parent, false);
    UpdateWindow(Parent);
  }
  // Dereferences the engine's answer unchecked, so it may be used only while the dialog is
  // skinned: after Skin and before UnskinWindow.
  TzizIzarWindow& Window() const { return *Skinning.Engine->FindSkinnedWindow(Parent); }
  // The skin control of the child; nullptr when it got none.
  template <typename TSkin = TzizIzarControl>
  TSkin* SkinOf(HWND Child) const {
    // Compares window handles, then casts the match. The result is nullptr both for a child
    // without a control and for one whose control is of another type, so proving that a child got
    // none takes the default TSkin.
    for (int I = 0; I < Window().ControlCount(); ++I) {
      if (Window().SkinControls(I)->GetHandle() == Child) return dynamic_cast<TSkin*>(Window().SkinControls(I));
    }
    return nullptr;
  }

  TSkinningEngine Skinning;
  HWND Parent;

 private:
  // Not lowered when a child is destroyed, so an id is not given out twice within a dialog.
  int FChildren = 0;
};

// The casts to WORD keep negative coordinates intact: -5 becomes 0xFFFB in the low word, which
// reads back as -5 when taken as a signed 16-bit value.
LPARAM At(int X, int Y) { return MAKELPARAM(static_cast<WORD>(X), static_cast<WORD>(Y)); }

// Handles what is queued, the posted commands included.
void Pump() {
  // With a null window, PeekMessageW takes messages for any window of this thread, so the dialog
  // and its children are served alike. It returns at once when the queue is empty.
  MSG Message;
  while (PeekMessageW(&Message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&Message);
}

TEST_F(PlainWindowSkins, EachWindowClassAndButtonStyleGetsItsSkinControlOrNone) {
  TPlainDialog Dialog(skinfiles::LightSkin());
  enum TExpected { None, Button, CheckBox, Radio, Combo, Tabs, ToolBar };
  struct TCase {
    const wchar_t* ClassName;
    DWORD Style;
    TExpected Expected;
    HWND Made = nullptr;
  };
  // The button rows share one window class, so only the style can decide between a push button,
  // check box, radio button or nothing; the same holds for the simple and drop-down combo boxes.
  // Twelve of these sixteen rows expect a control, and the embedded combo box below makes the
  // total of 13.
  std::vector<TCase> Cases = {{L"BUTTON", BS_PUSHBUTTON, Button},
                              {L"BUTTON", BS_DEFPUSHBUTTON, Button},
                              {L"BUTTON", BS_GROUPBOX, None},
                              {L"BUTTON", BS_CHECKBOX, CheckBox},
                              {L"BUTTON", BS_AUTOCHECKBOX, CheckBox},
                              {L"BUTTON", BS_3STATE, CheckBox},
                              {L"BUTTON", BS_AUTO3STATE, CheckBox},
                              {L"BUTTON", BS_RADIOBUTTON, Radio},
                              {L"BUTTON", BS_AUTORADIOBUTTON, Radio},
                              {L"COMBOBOX", CBS_SIMPLE, None},
                              {L"COMBOBOX", CBS_DROPDOWN, Combo},
                              {L"COMBOBOX", CBS_DROPDOWNLIST, Combo},
                              {WC_TABCONTROLW, 0, Tabs},
                              {TOOLBARCLASSNAMEW, CCS_NORESIZE, ToolBar},
                              {L"EDIT", 0, None},
                              {L"STATIC", 0, None}};
  // The children lie on top of each other, which does no harm here because only the type of each
  // control is checked, not its pixels.
  for (TCase& Case : Cases) Case.Made = Dialog.Add(Case.ClassName, Case.Style, {10, 10, 110, 34});
  // An extended combo box is skinned through the combo box it holds, and
  // gets nothing once that is gone.
  const HWND Extended = Dialog.Add(WC_COMBOBOXEXW, CBS_DROPDOWNLIST, {10, 40, 150, 200});
  // The first child of an extended combo box is the ordinary combo box inside it. It is a
  // grandchild of the dialog, yet its control is expected in the dialog's own list.
  const HWND Embedded = GetWindow(Extended, GW_CHILD);
  ASSERT_NE(Embedded, nullptr);
  const HWND Emptied = Dialog.Add(WC_COMBOBOXEXW, CBS_DROPDOWNLIST, {10, 70, 150, 200});
  DestroyWindow(GetWindow(Emptied, GW_CHILD));
  Dialog.Skin();

  for (std::size_t Index = 0; Index < Cases.size(); ++Index) {
    const TCase& Case = Cases[Index];
    SCOPED_TRACE(testing::Message() << "case " << Index);
    // A cast of nullptr gives nullptr, so a missing control fails the same expectation below as
    // one of the wrong type.
    TzizIzarControl* Skin = Dialog.SkinOf(Case.Made);
    switch (Case.Expected) {
      case None: EXPECT_EQ(Skin, nullptr); break;
      case Button: EXPECT_NE(dynamic_cast<TzizIzarWndButton*>(Skin), nullptr); break;
      case CheckBox: EXPECT_NE(dynamic_cast<TzizIzarWndCheckBox*>(Skin), nullptr); break;
      case Radio: EXPECT_NE(dynamic_cast<TzizIzarWndRadioButton*>(Skin), nullptr); break;
      case Combo: EXPECT_NE(dynamic_cast<TzizIzarWndComboBox*>(Skin), nullptr); break;
      case Tabs: EXPECT_NE(dynamic_cast<TzizIzarWndTabControl*>(Skin), nullptr); break;
      case ToolBar: EXPECT_NE(dynamic_cast<TzizIzarWndToolbarWindow32*>(Skin), nullptr); break;
    }
  }
  EXPECT_NE(Dialog.SkinOf<TzizIzarWndComboBox>(Embedded), nullptr);
  EXPECT_EQ(Dialog.SkinOf(Extended), nullptr);
  // The emptied extended combo box got none: one skin control for each
  // case that expects one, and the embedded combo box's.
  EXPECT_EQ(Dialog.Window().ControlCount(), 13);
}

TEST_F(PlainWindowSkins, APushButtonShowsTheSkinsNormalHotAndPressedFrames) {
  for (const bool Dark : {false, true}) {
    SCOPED_TRACE(Dark ? "dark" : "light");
    const skinfiles::TGeneratedSkin Skin = Dark ? skinfiles::DarkSkin() : skinfiles::LightSkin();
    TPlainDialog Dialog(Skin);
    const HWND Button = Dialog.Add(L"BUTTON", BS_PUSHBUTTON, {20, 20, 100, 44}, L"OK");
    Dialog.Skin();
    auto* Skinned = Dialog.SkinOf<TzizIzarWndButton>(Button);
    ASSERT_NE(Skinned, nullptr);
    // Parks the real cursor away from the dialog, which starts at 60, 40. The mouse messages below
    // are sent straight to the button and carry their own positions.
    SetCursorPos(0, 0);

    SendMessageW(Button, SKM_REPAINT, 0, 0);
    // The frames count from 1: normal is 1, hot is 2 and pressed is 3. After the release the
    // button shows 2 again, as the last position sent is still on it.
    EXPECT_EQ(PaintedCorners(Button), ButtonFrame(Skin, 1));
    SendMessageW(Button, WM_MOUSEMOVE, 0, At(10, 10));
    EXPECT_TRUE(Skinned->Hot());
    EXPECT_EQ(PaintedCorners(Button), ButtonFrame(Skin, 2));
    SendMessageW(Button, WM_LBUTTONDOWN, MK_LBUTTON, At(10, 10));
    EXPECT_TRUE(Skinned->Pressed());
    EXPECT_EQ(PaintedCorners(Button), ButtonFrame(Skin, 3));
    SendMessageW(Button, WM_LBUTTONUP, 0, At(10, 10));
    EXPECT_EQ(PaintedCorners(Button), ButtonFrame(Skin, 2));
    // Handles the click's command while the dialog still exists.
    Pump();
  }
  // A skin without button frames leaves the button in the form's colour.
  TPlainDialog Dialog(Without(skinfiles::LightSkin(), {"ButtonImage"}));
  const HWND Button = Dialog.Add(L"BUTTON", BS_PUSHBUTTON, {20, 20, 100, 44}, L"OK");
  Dialog.Skin();
  SendMessageW(Button, SKM_REPAINT, 0, 0);
  const TColor Background = Dialog.Skinning.Engine->GetFormBackgroundColor();
  // Both sampled corners have to show the form's colour, so nothing was drawn in place of the
  // missing frames.
  EXPECT_EQ(PaintedCorners(Button), (TButtonCorners{Background, Background}));
}

TEST_F(PlainWindowSkins, APushButtonClicksOnceForAPressReleasedOnItAndNotForOneReleasedOffIt) {
  struct TCase {
    const char* Name;
    std::vector<std::pair<UINT, LPARAM>> Mouse;
    std::size_t Clicks;
  };
  // Positions are relative to the button, which is 80 wide and 24 high, so 200 and -5 are off it
  // to the right and left. In a double click Windows sends WM_LBUTTONDBLCLK in place of the second
  // WM_LBUTTONDOWN; it has to count as a press, or the second click would be lost.
  const std::vector<TCase> Cases = {
      {"released on it", {{WM_LBUTTONDOWN, At(10, 10)}, {WM_LBUTTONUP, At(12, 11)}}, 1},
      {"released off it", {{WM_LBUTTONDOWN, At(10, 10)}, {WM_LBUTTONUP, At(200, 10)}}, 0},
      {"released left of it", {{WM_LBUTTONDOWN, At(10, 10)}, {WM_LBUTTONUP, At(-5, 10)}}, 0},
      {"dragged off and back",
       {{WM_LBUTTONDOWN, At(10, 10)}, {WM_MOUSEMOVE, At(300, 300)}, {WM_LBUTTONUP, At(5, 5)}},
       1},
      {"double clicked",
       {{WM_LBUTTONDOWN, At(10, 10)},
        {WM_LBUTTONUP, At(10, 10)},
        {WM_LBUTTONDBLCLK, At(10, 10)},
        {WM_LBUTTONUP, At(10, 10)}},
       2},
      // A release whose press was off the button clicks nothing, also after
      // a press on it was released off it.
      {"released on it after a press released off it",
       {{WM_LBUTTONDOWN, At(10, 10)}, {WM_LBUTTONUP, At(200, 10)}, {WM_LBUTTONUP, At(10, 10)}},
       0},
  };
  TPlainDialog Dialog(skinfiles::LightSkin());
  const HWND Button = Dialog.Add(L"BUTTON", BS_PUSHBUTTON, {20, 20, 100, 44}, L"OK");
  Dialog.Skin();
  auto* Skinned = Dialog.SkinOf<TzizIzarWndButton>(Button);
  ASSERT_NE(Skinned, nullptr);
  // The cases run on one dialog, so a press or capture left over from one would disturb the next.
  // The checks at the end of the loop make sure nothing is left.
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Pumped before the log is emptied, so that a command still queued from earlier is not counted
    // for this case.
    Pump();
    Commands().clear();
    for (const auto& [Msg, Position] : Case.Mouse) {
      // The first parameter tells which buttons are down: the left one during a press or move,
      // none once it is released.
      SendMessageW(Button, Msg, Msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, Position);
    }
    Pump();
    EXPECT_EQ(Commands().size(), Case.Clicks);
    for (const auto& [First, Second] : Commands()) {
      // The command packs the child's id into the low word and the notification into the high
      // word; the second parameter names the button that sent it.
      EXPECT_EQ(First, MAKEWPARAM(FirstChildId, BN_CLICKED));
      EXPECT_EQ(Second, reinterpret_cast<LPARAM>(Button));
    }
    EXPECT_FALSE(Skinned->ClickPending());
    EXPECT_FALSE(Skinned->Pressed());
    EXPECT_NE(GetCapture(), Button);
  }
}

TEST_F(PlainWindowSkins, APressThatTheSkinsEndInterruptsLetsGoOfTheMouseWithoutAClick) {
  TPlainDialog Dialog(skinfiles::LightSkin());
  const HWND Button = Dialog.Add(L"BUTTON", BS_PUSHBUTTON, {20, 20, 100, 44}, L"OK");
  Dialog.Skin();
  TzizIzarEngine& Engine = *Dialog.Skinning.Engine;
  // A press captures the mouse so that the button also hears of a release elsewhere. A skin that
  // ended without giving up the capture would leave the mouse tied to the button.
  SendMessageW(Button, WM_LBUTTONDOWN, MK_LBUTTON, At(10, 10));
  ASSERT_EQ(GetCapture(), Button);
  Engine.SetActive(false);
  EXPECT_NE(GetCapture(), Button);
  Engine.SetActive(true);
  // The skin is on again, but this release belongs to a press made before it was switched off, so
  // it must not complete a click.
  SendMessageW(Button, WM_LBUTTONUP, 0, At(10, 10));

  SendMessageW(Button, WM_LBUTTONDOWN, MK_LBUTTON, At(10, 10));
  ASSERT_EQ(GetCapture(), Button);
  Engine.UnskinWindow(Dialog.Parent);
  EXPECT_NE(GetCapture(), Button);
  // Without pumping first, the empty log would prove nothing: a wrongly posted click could still
  // be waiting in the queue.
  Pump();
  EXPECT_TRUE(Commands().empty());
}

TEST_F(PlainWindowSkins, SpaceShowsAFocusedButtonPressedAndClicksOnReleaseAndReturnClicksAtOnce) {
  TPlainDialog Dialog(skinfiles::LightSkin());
  const HWND Button = Dialog.Add(L"BUTTON", BS_PUSHBUTTON, {20, 20, 100, 44}, L"OK");
  Dialog.Skin();
  auto* Skinned = Dialog.SkinOf<TzizIzarWndButton>(Button);
  ASSERT_NE(Skinned, nullptr);
  // Bit 30 of a key message's data says that the key was already down, which marks a repeat from a
  // held key.
  constexpr LPARAM Repeat = LPARAM{1} << 30;
  // Pumps after each key, so that a click posted by it is in the log before the next line looks.
  const auto Key = [&](UINT Msg, WPARAM Code, LPARAM Data = 0) {
    SendMessageW(Button, Msg, Code, Data);
    Pump();
  };
  // Keys reach a focused button only. The focus is the whole desktop's: an
  // attempt in which another program took it is void.
  const auto WhileFocused = [&](const std::function<void()>& Keys) {
    // Each attempt starts with an empty log, so clicks from a void attempt are not added to the
    // next one's. It counts only if the button still has the focus at the end; after five void
    // attempts the result is false and the calling test stops.
    for (int Attempt = 0; Attempt < 5; ++Attempt) {
      Commands().clear();
      SetFocus(Button);
      Keys();
      if (GetFocus() == Button) return true;
    }
    return false;
  };

  // The lambda stores what it sees instead of checking it, because a check inside a void attempt
  // would fail the test for no reason.
  bool PressedWhileHeld = false;
  std::size_t ClicksWhileHeld = 0;
  ASSERT_TRUE(WhileFocused([&] {
    Key(WM_KEYDOWN, VK_SPACE);
    Key(WM_KEYDOWN, VK_SPACE, Repeat);
    PressedWhileHeld = Skinned->Pressed();
    // Read after the key was pumped, so a click made too early, on the press or its repeat, would
    // already be counted.
    ClicksWhileHeld = Commands().size();
    Key(WM_KEYUP, VK_SPACE);
  }));
  EXPECT_TRUE(PressedWhileHeld);
  EXPECT_EQ(ClicksWhileHeld, 0U);
  EXPECT_FALSE(Skinned->Pressed());
  ASSERT_EQ(Commands().size(), 1U);
  EXPECT_EQ(Commands().back().first, MAKEWPARAM(FirstChildId, BN_CLICKED));

  // The click comes with the key going down. One command in total shows that neither the repeat
  // nor the release adds another.
  ASSERT_TRUE(WhileFocused([&] {
    Key(WM_KEYDOWN, VK_RETURN);
    Key(WM_KEYDOWN, VK_RETURN, Repeat);
    Key(WM_KEYUP, VK_RETURN);
  }));
  EXPECT_EQ(Commands().size(), 1U);

  // A space release without its press on the button, or after the focus
  // left, clicks nothing.
  Commands().clear();
  SetFocus(Button);
  Key(WM_KEYUP, VK_SPACE);
  Key(WM_KEYDOWN, VK_SPACE);
  // Takes the focus away while the space bar is still held, which has to end the pressed state and
  // drop the click that the release would have made.
  SetFocus(Dialog.Parent);
  Key(WM_KEYUP, VK_SPACE);
  EXPECT_FALSE(Skinned->Pressed());
  EXPECT_TRUE(Commands().empty());
}

TEST_F(PlainWindowSkins, AHotButtonTurnsNormalSoonAfterTheCursorLeavesIt) {
  const skinfiles::TGeneratedSkin Skin = skinfiles::LightSkin();
  TPlainDialog Dialog(Skin);
  const HWND Button = Dialog.Add(L"BUTTON", BS_PUSHBUTTON, {20, 20, 100, 44}, L"OK");
  Dialog.Skin();
  auto* Skinned = Dialog.SkinOf<TzizIzarWndButton>(Button);
  ASSERT_NE(Skinned, nullptr);
  RECT Bounds;
  // The right and bottom of a window rectangle lie one past its last pixel. The point at exactly
  // right, bottom still has to count as on the button, while right + 1, used further down, is off
  // it.
  GetWindowRect(Button, &Bounds);
  // On its edge the cursor is still on it. The cursor is the whole
  // desktop's: an attempt in which another program moved it is void.
  const POINT Edge{Bounds.right, Bounds.bottom};
  bool StayedHot = false;
  bool CursorStayed = false;
  // Stops at the first attempt in which the cursor stayed put.
  for (int Attempt = 0; Attempt < 10 && !CursorStayed; ++Attempt) {
    SetCursorPos(Edge.x, Edge.y);
    SendMessageW(Button, WM_MOUSEMOVE, 0, At(10, 10));
    ASSERT_TRUE(Skinned->Hot());
    // Waits three timer intervals for the button to cool, long enough for a tick to end the hot
    // state if the edge were taken as off the button.
    RunUntil([&] { return !Skinned->Hot(); }, std::chrono::milliseconds(3 * TzizIzarWndButton::LeaveTimerInterval));
    POINT Cursor;
    GetCursorPos(&Cursor);
    StayedHot = Skinned->Hot();
    CursorStayed = Cursor.x == Edge.x && Cursor.y == Edge.y;
  }
  // Only an attempt in which the cursor stayed where it was put says
  // anything; other programs kept moving it in every one otherwise.
  if (CursorStayed) EXPECT_TRUE(StayedHot);

  SetCursorPos(Bounds.right + 1, Bounds.bottom + 40);
  // Taken just after the cursor moves, so the limit below measures how long the button takes to
  // notice.
  const auto Left = std::chrono::steady_clock::now();
  ASSERT_TRUE(RunUntil([&] { return !Skinned->Hot(); }, std::chrono::seconds(2)));
  // One tick of the timer, with room for a loaded machine.
  EXPECT_LT(std::chrono::steady_clock::now() - Left,
            std::chrono::milliseconds(TzizIzarWndButton::LeaveTimerInterval + 300));
  // Being no longer hot is not enough: the button must also have repainted itself in the normal
  // frame, as no repaint is asked for here.
  EXPECT_EQ(PaintedCorners(Button), ButtonFrame(Skin, 1));
}

// The colour at (X, Y) of frame Frame (from 1) of a 13 x 13 check strip.
TColor CheckFrameColor(const skinfiles::TGeneratedSkin& Skin, const std::string& Name, int Frame, int X, int Y) {
  // Frames lie side by side in the strip, so frame 2 at X = 1 is read from column (2 - 1) * 13 + 1
  // = 14.
  return SkinColor(Skin, Name, (Frame - 1) * 13 + X, Y);
}

TEST_F(PlainWindowSkins, CheckBoxesShowTheFrameOfTheirCheckAndEnabledStates) {
  struct TCase {
    WPARAM Check;
    bool Enabled;
    int Frame;
  };
  // Frames 1 and 2 are checked and unchecked while enabled, 3 and 4 the same while disabled. The
  // indeterminate state has no frame of its own and uses the checked ones.
  const TCase Cases[] = {{BST_CHECKED, true, 1},    {BST_UNCHECKED, true, 2},     {BST_CHECKED, false, 3},
                         {BST_UNCHECKED, false, 4}, {BST_INDETERMINATE, true, 1}, {BST_INDETERMINATE, false, 3}};
  for (const bool Dark : {false, true}) {
    const skinfiles::TGeneratedSkin Skin = Dark ? skinfiles::DarkSkin() : skinfiles::LightSkin();
    TPlainDialog Dialog(Skin);
    // A three-state box is used because the indeterminate check state is meant for that style
    // only.
    const HWND Box = Dialog.Add(L"BUTTON", BS_AUTO3STATE, {20, 20, 160, 40}, L"Read only");
    Dialog.Skin();
    const TColor Background = Dialog.Skinning.Engine->GetFormBackgroundColor();
    for (const TCase& Case : Cases) {
      SCOPED_TRACE(testing::Message() << (Dark ? "dark" : "light") << " frame " << Case.Frame);
      SendMessageW(Box, BM_SETCHECK, Case.Check, 0);
      EnableWindow(Box, Case.Enabled);
      SendMessageW(Box, SKM_REPAINT, 0, 0);
      EXPECT_EQ(ClientPixel(Box, 0, 0), CheckFrameColor(Skin, "CheckBoxImage", Case.Frame, 0, 0));
      EXPECT_EQ(ClientPixel(Box, 12, 12), CheckFrameColor(Skin, "CheckBoxImage", Case.Frame, 12, 12));
      // The picture is 14 wide and as high as the window.
      EXPECT_EQ(ClientPixel(Box, 13, 6), Background);
      // The box is 20 high and a frame only 13, so row 17 lies below the frame, just as column 13
      // lies right of it.
      EXPECT_EQ(ClientPixel(Box, 6, 17), Background);
    }
  }
}

TEST_F(PlainWindowSkins, ARadioButtonLeavesOutTheTransparentColourAndRepaintsWhenChecked) {
  // The generated radio frames with their top-left pixel in the transparent colour.
  skinfiles::TGeneratedSkin Skin = Without(skinfiles::LightSkin(), {"RadioButtonImage"});
  skinfiles::TDrawing Radio = skinfiles::FrameStrip(13, 13, 4, 200);
  // The capture copies the old pixel function before the assignment replaces it. Reading it
  // through Radio instead would make the new function call itself without end. X % 13 == 0 in row
  // 0 picks columns 0, 13, 26 and 39, the top-left pixel of each frame.
  Radio.Pixel = [Plain = Radio.Pixel](std::int32_t X, std::int32_t Y) {
    return X % 13 == 0 && Y == 0 ? TIEColorBGR{0xFF, 0x00, 0xFF} : Plain(X, Y);
  };
  // The changed drawing is put into the skin twice, as a drawing and as a bitmap file entry, so
  // that the two describe the same picture.
  Skin.Bitmaps.emplace("RadioButtonImage", Radio);
  Skin.Entries.push_back(skinfiles::BitmapEntry("RadioButtonImage", skinfiles::BmpFile(Radio)));
  TPlainDialog Dialog(Skin);
  const HWND Button = Dialog.Add(L"BUTTON", BS_RADIOBUTTON, {20, 20, 160, 40}, L"Choice");
  Dialog.Skin();
  SendMessageW(Button, SKM_REPAINT, 0, 0);
  EXPECT_EQ(ClientPixel(Button, 0, 0), Dialog.Skinning.Engine->GetFormBackgroundColor());
  // The neighbouring pixel is opaque, which shows that only the transparent colour was left out.
  // The button is unchecked, hence frame 2.
  EXPECT_EQ(ClientPixel(Button, 1, 0), CheckFrameColor(Skin, "RadioButtonImage", 2, 1, 0));
  // Checking it repaints it at once.
  SendMessageW(Button, BM_SETCHECK, BST_CHECKED, 0);
  // No repaint message was sent after the check, so seeing frame 1 shows that the button repainted
  // by itself.
  EXPECT_EQ(ClientPixel(Button, 1, 0), CheckFrameColor(Skin, "RadioButtonImage", 1, 1, 0));
  EXPECT_EQ(ClientPixel(Button, 6, 6), CheckFrameColor(Skin, "RadioButtonImage", 1, 6, 6));
}

TEST_F(PlainWindowSkins, AComboBoxGetsTheSkinsBorderAndDropButton) {
  for (const bool Dark : {false, true}) {
    SCOPED_TRACE(Dark ? "dark" : "light");
    TPlainDialog Dialog(Dark ? skinfiles::DarkSkin() : skinfiles::LightSkin());
    const HWND Box = Dialog.Add(L"COMBOBOX", CBS_DROPDOWNLIST, {20, 20, 180, 200});
    Dialog.Skin();
    SendMessageW(Box, SKM_REPAINT, 0, 0);
    const TzizIzarEngine& Engine = *Dialog.Skinning.Engine;
    COMBOBOXINFO Info{};
    Info.cbSize = sizeof Info;
    // The drop button's place is asked of the combo box, because its width depends on the system's
    // settings.
    ASSERT_TRUE(GetComboBoxInfo(Box, &Info));
    const RECT& Drop = Info.rcButton;
    EXPECT_EQ(WholeWindowPixel(Box, 0, 0), Engine.GetSkinInteger("ControlBorderColor"));
    EXPECT_EQ(WholeWindowPixel(Box, 1, 1), Engine.GetSkinInteger("ControlBackgroundColor"));
    EXPECT_EQ(WholeWindowPixel(Box, Drop.left, Drop.top + 1), Engine.GetSkinInteger("ControlBorderColor"));
    EXPECT_EQ(WholeWindowPixel(Box, Drop.right - 2, Drop.top + 1), Engine.GetFormBackgroundColor());
    // The arrow, black, in the button's middle.
    const int ArrowX = Drop.left + (Drop.right - Drop.left) / 2 - 3, ArrowY = (Drop.bottom - Drop.top) / 2;
    // For a button from 140 to 157, ArrowX is 140 + 8 - 3 = 145, so the column looked at is 148,
    // the button's middle.
    EXPECT_EQ(WholeWindowPixel(Box, ArrowX + 3, ArrowY + 1), clBlack);
  }
}

TEST_F(PlainWindowSkins, ATabControlShowsTheSkinsTabsBarAndPage) {
  const skinfiles::TGeneratedSkin Skin = skinfiles::LightSkin();
  TPlainDialog Dialog(Skin);
  const HWND Tabs = Dialog.Add(WC_TABCONTROLW, 0, {10, 10, 330, 210});
  for (const wchar_t* Title : {L"General", L"Details", L"More"}) {
    TCITEMW Item{};
    Item.mask = TCIF_TEXT;
    Item.pszText = const_cast<wchar_t*>(Title);
    // The current count serves as the index, so each tab is appended and they stay in the order of
    // the titles.
    SendMessageW(Tabs, TCM_INSERTITEMW, SendMessageW(Tabs, TCM_GETITEMCOUNT, 0, 0), reinterpret_cast<LPARAM>(&Item));
  }
  SendMessageW(Tabs, TCM_SETCURSEL, 1, 0);
  Dialog.Skin();
  SendMessageW(Tabs, SKM_REPAINT, 0, 0);
  const TzizIzarEngine& Engine = *Dialog.Skinning.Engine;

  // Each tab's top-left corner is its frame's: 1 for the selected tab, else 2.
  for (int Index = 0; Index < 3; ++Index) {
    RECT Item{};
    ASSERT_TRUE(SendMessageW(Tabs, TCM_GETITEMRECT, Index, reinterpret_cast<LPARAM>(&Item)));
    // The tab frames are 21 wide and side by side: the selected frame starts at column 0 of the
    // image, the other at column 21.
    EXPECT_EQ(WholeWindowPixel(Tabs, Item.left, Item.top),
              SkinColor(Skin, "TabControlTabImage", Index == 1 ? 0 : 21, 0))
        << Index;
  }
  RECT Page{0, 0, 320, 200};
  // Turns the control's whole rectangle, 320 by 200, into the area inside its page. Growing that
  // by 2 on each side gives the rectangle whose outline and filling are checked.
  SendMessageW(Tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&Page));
  InflateRect(&Page, 2, 2);
  // The bar lies along the page's top; the page is framed and filled.
  EXPECT_EQ(WholeWindowPixel(Tabs, Page.left, Page.top - 1), SkinColor(Skin, "TabControlBarImage", 0, 0));
  EXPECT_EQ(WholeWindowPixel(Tabs, Page.left, Page.top + 20), Engine.GetSkinInteger("ControlBorderColor"));
  EXPECT_EQ(WholeWindowPixel(Tabs, Page.right - 1, Page.bottom - 1), Engine.GetSkinInteger("ControlBorderColor"));
  EXPECT_EQ(WholeWindowPixel(Tabs, Page.left + 30, Page.top + 30), Engine.GetFormBackgroundColor());
}

// Measures tab 0, so the control needs at least one tab.
int FirstTabHeight(HWND Tabs) {
  RECT Item{};
  SendMessageW(Tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&Item));
  return Item.bottom - Item.top;
}

TEST_F(PlainWindowSkins, TabsTakeTheDefaultHeightWhileSkinnedAndGetTheirOwnBackWhenTheSkinGoes) {
  // Has to differ from the default height, or the test could not tell a restored height from one
  // that was left at the default. The checks before and after skinning make sure that it does.
  constexpr int OwnHeight = 41;
  TPlainDialog Dialog(skinfiles::LightSkin());
  const HWND Tabs = Dialog.Add(WC_TABCONTROLW, 0, {10, 10, 330, 210});
  TCITEMW Item{};
  Item.mask = TCIF_TEXT;
  Item.pszText = const_cast<wchar_t*>(L"General");
  SendMessageW(Tabs, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&Item));
  SendMessageW(Tabs, TCM_SETITEMSIZE, 0, MAKELPARAM(0, OwnHeight));
  ASSERT_EQ(FirstTabHeight(Tabs), OwnHeight);
  Dialog.Skin();
  auto* Skinned = Dialog.SkinOf<TzizIzarWndTabControl>(Tabs);
  ASSERT_NE(Skinned, nullptr);
  EXPECT_EQ(Skinned->RecordedItemHeight(), OwnHeight);
  const int SkinnedHeight = FirstTabHeight(Tabs);
  EXPECT_NE(SkinnedHeight, OwnHeight);

  // Switched on again while on: the height to give back stays the tabs' own.
  TzizIzarEngine& Engine = *Dialog.Skinning.Engine;
  // If this second activation recorded the height anew, it would store the skinned one, and
  // switching off would no longer give back 41.
  Engine.SetActive(true);
  EXPECT_EQ(FirstTabHeight(Tabs), SkinnedHeight);
  Engine.SetActive(false);
  EXPECT_EQ(FirstTabHeight(Tabs), OwnHeight);
  Engine.SetActive(true);
  EXPECT_EQ(FirstTabHeight(Tabs), SkinnedHeight);
  // Unskinning the window gives it back too.
  Engine.UnskinWindow(Dialog.Parent);
  EXPECT_EQ(FirstTabHeight(Tabs), OwnHeight);
}

TEST_F(PlainWindowSkins, EveryPainterLeavesItsWindowsOwnProcedureWhicheverGoesFirst) {
  TPlainDialog Dialog(skinfiles::LightSkin());
  struct TChild {
    const wchar_t* ClassName;
    DWORD Style;
  };
  const TChild Children[] = {
      {L"BUTTON", BS_PUSHBUTTON},      {L"BUTTON", BS_AUTOCHECKBOX}, {L"BUTTON", BS_AUTORADIOBUTTON},
      {L"COMBOBOX", CBS_DROPDOWNLIST}, {WC_TABCONTROLW, 0},          {TOOLBARCLASSNAMEW, CCS_NORESIZE}};
  std::vector<HWND> Made;
  std::vector<LONG_PTR> Own;
  for (const TChild& Child : Children) {
    Made.push_back(Dialog.Add(Child.ClassName, Child.Style, {10, 10, 110, 100}, L"Child"));
    // Recorded before skinning, at the same index as the child in Made, so that each window can
    // later be compared with the procedure it started with.
    Own.push_back(GetWindowLongPtrW(Made.back(), GWLP_WNDPROC));
  }
  const auto Procedures = [&] {
    std::vector<LONG_PTR> Now;
    for (const HWND Child : Made) Now.push_back(GetWindowLongPtrW(Child, GWLP_WNDPROC));
    return Now;
  };
  Dialog.Skin();
  ASSERT_EQ(Dialog.Window().ControlCount(), 6);
  for (std::size_t I = 0; I < Made.size(); ++I) EXPECT_NE(Procedures()[I], Own[I]) << I;
  // A hot button's timer runs on while the window goes.
  SendMessageW(Made[0], WM_MOUSEMOVE, 0, At(5, 5));

  // The skin objects go first.
  Dialog.Skinning.Engine->UnskinWindow(Dialog.Parent);
  EXPECT_EQ(Procedures(), Own);
  // A skin answers this message with 1; a 0 shows that none is listening any more.
  for (const HWND Child : Made) EXPECT_EQ(SendMessageW(Child, SKM_QUERYSKINNED, 0, 0), 0);

  // The windows go first: each ends under its own procedure, and the skin
  // objects, freed later, reach none of them.
  Dialog.Skin();
  SendMessageW(Made[0], WM_MOUSEMOVE, 0, At(5, 5));
  for (const HWND Child : Made) DestroyWindow(Child);
  // The controls stay in the list after their windows are gone, but must have dropped the handles,
  // so that freeing them later does not touch a dead window.
  for (int I = 0; I < Dialog.Window().ControlCount(); ++I)
    EXPECT_EQ(Dialog.Window().SkinControls(I)->GetHandle(), nullptr);
  SetCursorPos(0, 0);
  // The condition is never true, so this waits the full three intervals and gives a leftover hot
  // timer the chance to fire on the destroyed button.
  RunUntil([] { return false; }, std::chrono::milliseconds(3 * TzizIzarWndButton::LeaveTimerInterval));
  Dialog.Skinning.Engine->UnskinWindow(Dialog.Parent);
}

TEST_F(PlainWindowSkins, WithASkinOfColoursOnlyThePaintersFillWithTheSkinsColours) {
  TPlainDialog Dialog(skinfiles::ColoursOnlySkin());
  const HWND Button = Dialog.Add(L"BUTTON", BS_PUSHBUTTON, {20, 20, 100, 44}, L"OK");
  const HWND Box = Dialog.Add(L"BUTTON", BS_AUTOCHECKBOX, {20, 50, 160, 70}, L"Check");
  const HWND Radio = Dialog.Add(L"BUTTON", BS_AUTORADIOBUTTON, {20, 80, 160, 100}, L"Radio");
  const HWND Combo = Dialog.Add(L"COMBOBOX", CBS_DROPDOWNLIST, {20, 110, 180, 300});
  const HWND Tabs = Dialog.Add(WC_TABCONTROLW, 0, {200, 20, 400, 200});
  TCITEMW Item{};
  Item.mask = TCIF_TEXT;
  Item.pszText = const_cast<wchar_t*>(L"General");
  SendMessageW(Tabs, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&Item));
  Dialog.Skin();
  const TzizIzarEngine& Engine = *Dialog.Skinning.Engine;
  const TColor Background = Engine.GetFormBackgroundColor();
  for (const HWND Child : {Button, Box, Radio, Combo, Tabs}) SendMessageW(Child, SKM_REPAINT, 0, 0);
  EXPECT_EQ(PaintedCorners(Button), (TButtonCorners{Background, Background}));
  // With check frames this pixel would belong to the picture; without them it has to show the
  // background.
  EXPECT_EQ(ClientPixel(Box, 0, 0), Background);
  EXPECT_EQ(ClientPixel(Radio, 13, 10), Background);
  EXPECT_EQ(WholeWindowPixel(Combo, 0, 0), Engine.GetSkinInteger("ControlBorderColor"));
  // Inside the page.
  EXPECT_EQ(WholeWindowPixel(Tabs, 190, 170), Background);
}

// A procedure put over a skinned child's after it was skinned: it counts the
// messages it sees and passes them on.
struct TOuterProcedure {
  WNDPROC Below = nullptr;
  int Seen = 0;
};

TOuterProcedure& Outer() {
  static TOuterProcedure Procedure;
  return Procedure;
}

LRESULT CALLBACK CountingOuterProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
  ++Outer().Seen;
  // Goes through CallWindowProcW because the value that SetWindowLongPtrW returned may be a handle
  // rather than a plain function address.
  return CallWindowProcW(Outer().Below, Window, Msg, WParam, LParam);
}

TEST_F(PlainWindowSkins, AProcedurePutOverASkinnedChildKeepsWorkingWhenTheSkinGoesFirst) {
  TPlainDialog Dialog(skinfiles::LightSkin());
  const HWND Button = Dialog.Add(L"BUTTON", BS_PUSHBUTTON, {20, 20, 100, 44}, L"OK");
  // The button's own answer before any skin, used below to tell that messages still get through to
  // its own procedure.
  const LRESULT OwnCode = SendMessageW(Button, WM_GETDLGCODE, 0, 0);
  const LONG_PTR Own = GetWindowLongPtrW(Button, GWLP_WNDPROC);
  Dialog.Skin();
  Outer() = {};
  Outer().Below = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(Button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingOuterProc)));

  // Unskinned under the outer procedure: it and the button's own still see
  // every message, and the skin none.
  Dialog.Skinning.Engine->UnskinWindow(Dialog.Parent);
  EXPECT_EQ(SendMessageW(Button, WM_GETDLGCODE, 0, 0), OwnCode);
  EXPECT_EQ(SendMessageW(Button, SKM_QUERYSKINNED, 0, 0), 0);
  // The count was reset before this procedure was put in place, so it covers just the two messages
  // sent above. Unskinning must not send the button any of its own.
  EXPECT_EQ(Outer().Seen, 2);
  // Skinned again and unskinned: the same chain, one skin at a time.
  Dialog.Skin();
  EXPECT_EQ(SendMessageW(Button, SKM_QUERYSKINNED, 0, 0), 1);
  Dialog.Skinning.Engine->UnskinWindow(Dialog.Parent);
  EXPECT_EQ(SendMessageW(Button, SKM_QUERYSKINNED, 0, 0), 0);
  // The outer procedure goes, putting back what it found.
  SetWindowLongPtrW(Button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Outer().Below));
  EXPECT_EQ(SendMessageW(Button, WM_GETDLGCODE, 0, 0), OwnCode);
  // What the outer procedure found below it was the skin's procedure, so putting that back does
  // not restore the button's own. It stays in the chain and passes messages on, as the answer
  // above shows.
  EXPECT_NE(GetWindowLongPtrW(Button, GWLP_WNDPROC), Own);
  // Destroys the button with that procedure still in place, so its last messages pass through it
  // after the skin has gone.
  DestroyWindow(Button);
}

}  // namespace
