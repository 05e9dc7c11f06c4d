/*
 * Runs an engine's skins on live windows and reads back what anyone could see of them: rectangles,
 * styles, hit codes, private message answers and pixels. The tests take a bare Win32 window or a
 * form, measure it where a baseline is needed, hand it to the engine and compare afterwards; mouse
 * input is sent as non-client messages in window coordinates. The later groups compare windows
 * under an idle engine with windows that never met one, feed in odd skins, and check that styles,
 * procedures, regions and objects are given back. The last group registers skin controls for child
 * windows and counts what they hear. Those registrations outlast a skinned window, so that fixture
 * clears them after its test.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "forms.h"
#include "framework/guitesting.h"
#include "graphics.h"
#include "skin/skinnedwindows_win32.h"
#include "stdctrls.h"
#include "zizizarcontrolvcl.h"
#include "zizizarcontrolwnd.h"
#include "zizizarengine.h"
#include "zizizarregistry.h"
#include "zizizarwindow.h"

namespace {

using namespace skinnedwindows;

class SkinnedWindow : public GuiTest {};

// The generated skins' geometry: title ends and middle 27 high, buttons 17
// square 5 from the top and 6 in from the right end, borders 5 wide (the
// bottom one 5 high), corners rounded 9 at the top.
constexpr std::int32_t TitleHeight = 27;
// Used for the side borders' width and for the bottom border's height alike.
constexpr std::int32_t Border = 5;
constexpr std::int32_t ButtonSize = 17;
constexpr std::int32_t ButtonTop = 5;
// From the window's right edge to the left edge of the close button: 6 + 17 = 23.
constexpr std::int32_t CloseFromRight = 6 + ButtonSize;
// From one button's left edge to the next one's: 17 wide and 2 apart, 19 in all.
constexpr std::int32_t ButtonStep = ButtonSize + 2;

// The centre of the title button Index from the right (0 the close button).
TPoint ButtonCentre(HWND Window, int Index) {
  // The bounds are read at each call because the buttons hang on the right edge and move when the
  // window is resized.
  const TRect Bounds = WindowBounds(Window);
  // In a window 310 wide the close button's centre is at 310 - 23 + 8 = 295 and its neighbour's at
  // 276, both 5 + 8 = 13 from the top.
  return {Bounds.Right - Bounds.Left - CloseFromRight - Index * ButtonStep + ButtonSize / 2,
          ButtonTop + ButtonSize / 2};
}

// The colour of the centre cell of frame Frame of the title buttons.
TColor ButtonFace(const skinfiles::TGeneratedSkin& Skin, int Frame) {
  // Frames lie side by side and count from 1, so frame 16 starts at column 15 * 17 = 255 and its
  // centre is column 263, row 8.
  return SkinColor(Skin, "TitleBarButtonImage", (Frame - 1) * ButtonSize + ButtonSize / 2, ButtonSize / 2);
}

// The mouse at a point of the window, in window coordinates: moved there,
// and the non-client message of what lies there sent as the platform would.
class TMouse {
 public:
  explicit TMouse(HWND Window) : FWindow(Window) {}
  void Move(TPoint At) { Send(WM_NCMOUSEMOVE, At); }
  void Press(TPoint At) { Send(WM_NCLBUTTONDOWN, At); }
  void Release(TPoint At) { Send(WM_NCLBUTTONUP, At); }
  void DoubleClick(TPoint At) { Send(WM_NCLBUTTONDBLCLK, At); }
  // WM_NCHITTEST takes screen coordinates, so the window's own origin is added to the point.
  LRESULT HitCode(TPoint At) const {
    const TRect Bounds = WindowBounds(FWindow);
    return SendMessageW(FWindow, WM_NCHITTEST, 0, MAKELPARAM(Bounds.Left + At.X, Bounds.Top + At.Y));
  }

 private:
  // The message carries the hit code the window itself gives for the point, so a skin that changes
  // its hit codes changes what it is sent here. SendMessageW returns after the window has handled
  // the message, and a test can look at the result at once.
  void Send(UINT Msg, TPoint At) {
    const TRect Bounds = WindowBounds(FWindow);
    // The real cursor goes along, so that code asking the platform where the mouse is finds the
    // same point as code reading the message.
    SetCursorPos(Bounds.Left + At.X, Bounds.Top + At.Y);
    SendMessageW(FWindow, Msg, static_cast<WPARAM>(HitCode(At)), MAKELPARAM(Bounds.Left + At.X, Bounds.Top + At.Y));
  }
  HWND FWindow;
};

TEST_F(SkinnedWindow, APlainWindowGrowsAroundItsClientAreaAndPaintsTheSkinsTitleBarButtonsAndBorders) {
  const skinfiles::TGeneratedSkin Skin = skinfiles::LightSkin();
  TSkinningEngine Skinning(Skin);
  const HWND Window = MakePlainWindow(300, 200);
  const TRect Before = WindowBounds(Window);
  // The window is asked for with 200 client rows; the rest of its height is the platform's
  // caption.
  const std::int32_t CaptionHeight = (Before.Bottom - Before.Top) - 200;
  Skinning.Engine->SkinWindow(Window, false);
  EXPECT_EQ(Skinning.Engine->TitleBarHeight(), TitleHeight);
  EXPECT_EQ(Skinning.Engine->BorderWidth(), Border);
  EXPECT_EQ(Skinning.Engine->BottomBorderHeight(), Border);

  // The window keeps its place and grows by the skin's frame less its own.
  const TRect After = WindowBounds(Window);
  const std::int32_t W = After.Right - After.Left, H = After.Bottom - After.Top;
  EXPECT_EQ(After.Left, Before.Left);
  EXPECT_EQ(After.Top, Before.Top);
  EXPECT_EQ(W, Before.Right - Before.Left + 2 * Border);
  EXPECT_EQ(H, 200 + TitleHeight + Border);
  // The window grows by the skin's title height, but the client area cannot start above the
  // platform's caption. With a caption of 30 it would start at row 30 and end at 227 of 232, which
  // leaves 197 rows.
  const std::int32_t Top = std::max(TitleHeight, CaptionHeight);
  EXPECT_EQ(ClientInWindow(Window), (TRect{Border, Top, W - Border, H - Border}));
  // The system menu style is off while the window is skinned, so it has to be given back later;
  // the tests of switching off and of destroying check that.
  EXPECT_EQ(GetWindowLongPtrW(Window, GWL_STYLE) & WS_SYSMENU, 0);

  const auto Pixels = WindowPixels(Window);
  TCanvas& P = Pixels->Canvas();
  // The title's left and right ends at the window's ends, the middle
  // stretched between them.
  EXPECT_EQ(P.Pixels(1, 1), SkinColor(Skin, "TitleBarLeftImage", 1, 1));
  EXPECT_EQ(P.Pixels(58, 25), SkinColor(Skin, "TitleBarLeftImage", 58, 25));
  // The right end is 30 wide and starts at W - 30, so window column W - 2 shows its column 28.
  EXPECT_EQ(P.Pixels(W - 2, 1), SkinColor(Skin, "TitleBarRightImage", 28, 1));
  // The ends take 60 and 30 columns, 90 together. In a window 310 wide the middle covers columns
  // 60 to 279, and the sample is taken at 60 + 110 = 170.
  EXPECT_EQ(P.Pixels(60 + (W - 90) / 2, 1), SkinColor(Skin, "TitleBarClientImage", 4, 1));
  // A plain window has a close button only.
  const TPoint Close = ButtonCentre(Window, 0);
  EXPECT_EQ(P.Pixels(Close.X, Close.Y), ButtonFace(Skin, 16));
  const TPoint NoButton = ButtonCentre(Window, 1);
  EXPECT_EQ(P.Pixels(NoButton.X, NoButton.Y), SkinColor(Skin, "TitleBarClientImage", 8, 13));
  // The caption in the title's font colour, from the icon's place on.
  bool CaptionSeen = false;
  // One pixel in the exact font colour is enough, since the edges of smoothed glyphs are blended
  // with the title behind them. Both loops stop at the first hit.
  for (std::int32_t Y = ButtonTop; Y < ButtonTop + 16 && !CaptionSeen; ++Y) {
    for (std::int32_t X = 2; X < 60 && !CaptionSeen; ++X) CaptionSeen = P.Pixels(X, Y) == 0x202020;
  }
  EXPECT_TRUE(CaptionSeen);
  // The borders: the left bitmap, turned round on the right, and the bottom
  // one's middle stretched along.
  EXPECT_EQ(P.Pixels(2, H / 2), SkinColor(Skin, "FormLeftBorderImage", 2, 16));
  // The right border covers the columns W - 5 to W - 1. Turned round, its offset 2 shows column 4
  // - 2 = 2, the same middle column as on the left.
  EXPECT_EQ(P.Pixels(W - 3, H / 2), SkinColor(Skin, "FormLeftBorderImage", 2, 16));
  // Row H - 3 is row 2 of the bottom border, which starts at H - 5.
  EXPECT_EQ(P.Pixels(W / 2, H - 3), SkinColor(Skin, "FormBottomBorderImage", 7, 2));
  // The client area where the frame leaves it, painted by the window itself.
  EXPECT_EQ(P.Pixels(Border, Top), static_cast<TColor>(GetSysColor(COLOR_BTNFACE)));
  EXPECT_EQ(P.Pixels(Border - 1, Top), SkinColor(Skin, "FormLeftBorderImage", Border - 1, 0));
  DestroyWindow(Window);
}

// The close button's frames are 16 at rest, 17 hot and 18 pressed; the test walks through them in
// that order, first breaking the click off and then completing it.
TEST_F(SkinnedWindow, TitleButtonsTurnHotAndPressedUnderTheMouseAndAClickOnCloseClosesTheDialog) {
  const skinfiles::TGeneratedSkin Skin = skinfiles::DarkSkin();
  TSkinningEngine Skinning(Skin);
  const HWND Window = MakePlainWindow(260, 120);
  Skinning.Engine->SkinWindow(Window, false);
  TzizIzarWindow* Skinned = Skinning.Engine->FindSkinnedWindow(Window);
  ASSERT_NE(Skinned, nullptr);
  const TPoint Close = ButtonCentre(Window, 0);
  const TPoint Caption{100, 12};
  TMouse Mouse(Window);
  // The whole title bar is the platform's caption: it draws no buttons.
  EXPECT_EQ(Mouse.HitCode(Close), HTCAPTION);

  // A new picture of the window is taken at each call, while the point stays valid because the
  // window keeps its size.
  const auto FaceAt = [&] { return WindowPixels(Window)->Canvas().Pixels(Close.X, Close.Y); };
  Mouse.Move(Close);
  EXPECT_EQ(Skinned->HotPart(), tpClose);
  EXPECT_EQ(FaceAt(), ButtonFace(Skin, 17));
  Mouse.Press(Close);
  EXPECT_TRUE(Skinned->FramePressed());
  EXPECT_EQ(FaceAt(), ButtonFace(Skin, 18));
  // Released elsewhere on the caption: nothing happens.
  Mouse.Move(Caption);
  // Leaving the button drops the pressed state along with the hot one, so a release elsewhere has
  // no press left to complete.
  EXPECT_EQ(Skinned->HotPart(), tpNone);
  EXPECT_FALSE(Skinned->FramePressed());
  EXPECT_EQ(FaceAt(), ButtonFace(Skin, 16));
  Mouse.Release(Caption);
  // The condition is never true, so this waits the full 50 ms and gives a close that was set off
  // by mistake the time to take effect.
  RunUntil([] { return false; }, std::chrono::milliseconds(50));
  EXPECT_TRUE(IsWindow(Window));

  Mouse.Move(Close);
  Mouse.Press(Close);
  Mouse.Release(Close);
  // The window need not be gone when the release returns, so its end is waited for.
  EXPECT_TRUE(RunUntil([&] { return !IsWindow(Window); }));
  EXPECT_TRUE(Witness().Destroyed);
  EXPECT_EQ(Skinning.Engine->SkinnedWindowCount(), 0);
}

// Witness() holds what the window's own procedure saw when it was destroyed. The skin has to be
// taken off before that point, or the window would run its clean-up with a foreign style and
// procedure.
TEST_F(SkinnedWindow, TheWindowsOwnDestroyRunsAfterTheSkinIsOffAndItsProcedureBack) {
  TSkinningEngine Skinning(skinfiles::LightSkin());
  const HWND Window = MakePlainWindow(200, 100);
  // Read before skinning, since the skin takes the system menu bit away.
  const LONG_PTR Style = GetWindowLongPtrW(Window, GWL_STYLE);
  Skinning.Engine->SkinWindow(Window, false);
  ASSERT_EQ(Skinning.Engine->SkinnedWindowCount(), 1);
  DestroyWindow(Window);
  EXPECT_TRUE(Witness().Destroyed);
  EXPECT_TRUE(Witness().OwnProcedure);
  // Just the system menu bit is compared: other bits, such as WS_VISIBLE, may change on the way to
  // destruction.
  EXPECT_EQ(Witness().Style & WS_SYSMENU, Style & WS_SYSMENU);
  EXPECT_EQ(Skinning.Engine->SkinnedWindowCount(), 0);
}

TEST_F(SkinnedWindow, TheRegionRoundsTheTopCornersAndTheBottomOnesOnlyWhenTheSkinSaysSo) {
  struct TCase {
    const char* Name;
    skinfiles::TGeneratedSkin Skin;
    bool BottomRound;
  };
  const TCase Cases[] = {{"light", skinfiles::LightSkin(), false}, {"bordered", skinfiles::BorderedSkin(), true}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TSkinningEngine Skinning(Case.Skin);
    const HWND Window = MakePlainWindow(200, 120);
    Skinning.Engine->SkinWindow(Window, false);
    const TRect Bounds = WindowBounds(Window);
    const std::int32_t W = Bounds.Right - Bounds.Left, H = Bounds.Bottom - Bounds.Top;
    // GetWindowRgn copies into a region that must already exist, hence the empty one. The copy
    // belongs to the test, which deletes it.
    const HRGN Region = CreateRectRgn(0, 0, 0, 0);
    // ERROR here means that the window has no region at all.
    ASSERT_NE(GetWindowRgn(Window, Region), ERROR);
    EXPECT_FALSE(PtInRegion(Region, 0, 0));
    EXPECT_FALSE(PtInRegion(Region, W - 1, 0));
    EXPECT_TRUE(PtInRegion(Region, W / 2, 0));
    EXPECT_TRUE(PtInRegion(Region, 0, H / 2));
    EXPECT_TRUE(PtInRegion(Region, W - 1, H / 2 + 2));
    // A rounded corner leaves its outermost pixel outside the region, so "not in the region" has
    // to equal BottomRound for both skins.
    EXPECT_EQ(PtInRegion(Region, 0, H - 1) == FALSE, Case.BottomRound);
    EXPECT_EQ(PtInRegion(Region, W - 1, H - 1) == FALSE, Case.BottomRound);
    EXPECT_TRUE(PtInRegion(Region, W / 2, H - 1));
    DeleteObject(Region);
    DestroyWindow(Window);
  }
}

TEST_F(SkinnedWindow, ASkinnedWindowAnswersThePrivateMessages) {
  TSkinningEngine Skinning(skinfiles::LightSkin());
  const HWND Window = MakePlainWindow(200, 100);
  // Before skinning nobody knows the private messages, and the answer is 0. That makes 0 usable as
  // "not skinned", with 1 and 2 left for active and inactive.
  EXPECT_EQ(SendMessageW(Window, SKM_QUERYSKINNED, 0, 0), 0);
  EXPECT_EQ(SendMessageW(Window, SKM_QUERYACTIVE, 0, 0), 0);
  Skinning.Engine->SkinWindow(Window, false);
  EXPECT_EQ(SendMessageW(Window, SKM_QUERYSKINNED, 0, 0), 1);
  EXPECT_EQ(SendMessageW(Window, SKM_QUERYACTIVE, 0, 0), 1);
  EXPECT_EQ(SendMessageW(Window, SKM_MENUBARHEIGHT, 0, 0), 0);
  // Sent directly, this changes the frame's activation without a second window to take the focus.
  SendMessageW(Window, WM_NCACTIVATE, FALSE, 0);
  EXPECT_EQ(SendMessageW(Window, SKM_QUERYACTIVE, 0, 0), 2);
  SendMessageW(Window, WM_NCACTIVATE, TRUE, 0);
  EXPECT_EQ(SendMessageW(Window, SKM_QUERYACTIVE, 0, 0), 1);
  // Switched off, the window no longer answers.
  Skinning.Engine->SetActive(false);
  EXPECT_EQ(SendMessageW(Window, SKM_QUERYSKINNED, 0, 0), 0);
  DestroyWindow(Window);
}

TEST_F(SkinnedWindow, AFormKeepsItsClientSizeAndIsMinimizedMaximizedRestoredAndClosedByItsTitleButtons) {
  const skinfiles::TGeneratedSkin Skin = skinfiles::LightSkin();
  TSkinningEngine Skinning(Skin);
  TForm Form(nullptr);
  Form.SetCaption(L"Skinned form");
  Form.SetBounds(60, 40, 420, 300);
  Form.Show();
  // The client size is taken before skinning, because the outer size is what gives way: the window
  // grows around its client area.
  const std::int32_t ClientWidth = Form.ClientWidth(), ClientHeight = Form.ClientHeight();
  Skinning.Engine->SkinWindow(Form.Handle(), false);
  TzizIzarWindow* Skinned = Skinning.Engine->FindSkinnedWindow(Form.Handle());
  ASSERT_NE(Skinned, nullptr);
  EXPECT_EQ(Form.ClientWidth(), ClientWidth);
  EXPECT_EQ(Form.ClientHeight(), ClientHeight);
  // The form takes on the skin's background colour while it is skinned.
  EXPECT_EQ(Form.Color(), static_cast<TColor>(0xF0EDE8));
  const HWND Window = Form.Handle();
  const TRect Bounds = WindowBounds(Window);
  const std::int32_t W = Bounds.Right - Bounds.Left, H = Bounds.Bottom - Bounds.Top;
  const std::int32_t Top = std::max(TitleHeight, Skinned->CaptionHeight());
  EXPECT_EQ(ClientInWindow(Window), (TRect{Border, Top, W - Border, H - Border}));

  // Close, maximize and minimize from the right; the caption after the icon.
  const auto Pixels = WindowPixels(Window);
  TCanvas& P = Pixels->Canvas();
  EXPECT_EQ(P.Pixels(ButtonCentre(Window, 0).X, ButtonCentre(Window, 0).Y), ButtonFace(Skin, 16));
  EXPECT_EQ(P.Pixels(ButtonCentre(Window, 1).X, ButtonCentre(Window, 1).Y), ButtonFace(Skin, 7));
  // Frames 16, 7 and 13 are the resting faces of close, maximize and minimize. Once the window is
  // maximized the second button shows frame 10 instead of 7, as checked below.
  EXPECT_EQ(P.Pixels(ButtonCentre(Window, 2).X, ButtonCentre(Window, 2).Y), ButtonFace(Skin, 13));
  bool CaptionSeen = false;
  for (std::int32_t Y = ButtonTop; Y < ButtonTop + 16 && !CaptionSeen; ++Y) {
    // The search starts at column 24, past the icon, so that a dark icon pixel is not taken for
    // text.
    for (std::int32_t X = 24; X < 90 && !CaptionSeen; ++X) CaptionSeen = P.Pixels(X, Y) == 0x202020;
  }
  EXPECT_TRUE(CaptionSeen);

  TMouse Mouse(Window);
  // The centre is worked out anew for each click, since maximizing moves the right edge and the
  // buttons with it.
  const auto Click = [&](int Button) {
    const TPoint At = ButtonCentre(Window, Button);
    Mouse.Move(At);
    Mouse.Press(At);
    Mouse.Release(At);
  };
  Click(1);
  ASSERT_TRUE(RunUntil([&] { return IsZoomed(Window) != FALSE; }));
  // IsZoomed can turn true before the window has finished sizing and painting; the wait lets that
  // settle before the bounds and the face are read.
  RunUntil([] { return false; }, std::chrono::milliseconds(100));
  RECT Work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &Work, 0);
  // A maximized window reaches 4 beyond the work area on every side: a work area of 0, 0, 1024,
  // 768 gives -4, -4, 1028, 772.
  EXPECT_EQ(WindowBounds(Window), (TRect{Work.left - 4, Work.top - 4, Work.right + 4, Work.bottom + 4}));
  EXPECT_EQ(WindowPixels(Window)->Canvas().Pixels(ButtonCentre(Window, 1).X, ButtonCentre(Window, 1).Y),
            ButtonFace(Skin, 10));
  // A double click on the caption away from the buttons toggles too.
  Mouse.DoubleClick({120, 12});
  ASSERT_TRUE(RunUntil([&] { return IsZoomed(Window) == FALSE; }));
  // The bounds have to come back exactly; a frame added a second time on restoring would show here
  // as growth.
  EXPECT_EQ(WindowBounds(Window), Bounds);
  Click(1);
  ASSERT_TRUE(RunUntil([&] { return IsZoomed(Window) != FALSE; }));
  Click(1);
  ASSERT_TRUE(RunUntil([&] { return IsZoomed(Window) == FALSE; }));
  EXPECT_EQ(WindowBounds(Window), Bounds);
  Click(2);
  ASSERT_TRUE(RunUntil([&] { return IsIconic(Window) != FALSE; }));
  // A minimized window shows no title buttons to click, so it is restored by the platform's call
  // before the close button is tried.
  ShowWindow(Window, SW_RESTORE);
  ASSERT_FALSE(IsIconic(Window));
  Click(0);
  // The form is a local object and outlives its closing, so the test waits for it to be hidden and
  // not for its end.
  EXPECT_TRUE(RunUntil([&] { return !Form.Visible(); }));
}

}  // namespace

namespace {

using namespace skinnedwindows;

class SkinnedWindowFaults : public GuiTest {};

// What a window is, as far as anyone can see: its rectangles, its answers to
// the messages that ask about its frame, and its pixels.
struct TWindowLook {
  TRect Bounds;
  TRect Client;
  LONG_PTR Style;
  // In the order of the points that LookOf tries, so that equal positions can be compared.
  std::vector<LRESULT> HitCodes;
  LRESULT Skinned;
  std::vector<TColor> Pixels;
  // The defaulted comparison takes in every member, so a field added here is compared without
  // further work.
  friend bool operator==(const TWindowLook&, const TWindowLook&) = default;
};

// Two looks are comparable only if both windows were made at the same place with the same size and
// caption, since the bounds and the pixels are part of the look.
TWindowLook LookOf(HWND Window) {
  TWindowLook Look{WindowBounds(Window), ClientInWindow(Window), GetWindowLongPtrW(Window, GWL_STYLE), {}, 0, {}};
  const TRect B = Look.Bounds;
  // The top left corner, the caption's middle, its right end, the window's centre and the left
  // edge. For a window of 240 by 150 these are (2, 2), (120, 10), (228, 12), (120, 75) and (1,
  // 75).
  for (const TPoint At : {TPoint{2, 2}, TPoint{(B.Right - B.Left) / 2, 10}, TPoint{B.Right - B.Left - 12, 12},
                          TPoint{(B.Right - B.Left) / 2, (B.Bottom - B.Top) / 2}, TPoint{1, (B.Bottom - B.Top) / 2}}) {
    Look.HitCodes.push_back(SendMessageW(Window, WM_NCHITTEST, 0, MAKELPARAM(B.Left + At.X, B.Top + At.Y)));
  }
  Look.Skinned = SendMessageW(Window, SKM_QUERYSKINNED, 0, 0);
  const auto Pixels = WindowPixels(Window);
  // Every third pixel of every third row, about a ninth of them, keeps the many single pixel reads
  // affordable.
  for (std::int32_t Y = 0; Y < Pixels->Height(); Y += 3) {
    for (std::int32_t X = 0; X < Pixels->Width(); X += 3) Look.Pixels.push_back(Pixels->Canvas().Pixels(X, Y));
  }
  return Look;
}

TEST_F(SkinnedWindowFaults, WithTheEngineInactiveOrWithoutASkinWindowsLookAndAnswerAsWithoutAnEngine) {
  // Both baselines are taken before this test makes an engine, so no engine of its own can have
  // touched them.
  const auto PlainLook = [] {
    const HWND Window = MakePlainWindow(240, 130);
    const TWindowLook Look = LookOf(Window);
    DestroyWindow(Window);
    return Look;
  };
  const auto FormLook = [] {
    TForm Form(nullptr);
    Form.SetCaption(L"Compared");
    Form.SetBounds(50, 50, 300, 200);
    Form.Show();
    return LookOf(Form.Handle());
  };
  const TWindowLook Plain = PlainLook(), Form = FormLook();
  // Guards the baseline itself: compared with a window that was already skinned, the checks below
  // would prove nothing.
  ASSERT_EQ(Plain.Skinned, 0);

  struct TCase {
    const char* Name;
    bool Active;
    bool Loaded;
  };
  // Either condition alone must keep the windows plain: a loaded skin with the engine off, or an
  // active engine with nothing to show.
  for (const TCase& Case : {TCase{"inactive", false, true}, TCase{"without a skin", true, false}}) {
    SCOPED_TRACE(Case.Name);
    TForm Owner(nullptr);
    TSkinFile File(skinfiles::LightSkin(), L"compared");
    // The engine belongs to Owner and goes with it at the end of the round.
    auto* Engine = new TzizIzarEngine(&Owner);
    if (Case.Loaded) Engine->SetSkinFile(File.Path());
    Engine->SetActive(Case.Active);
    const HWND Window = MakePlainWindow(240, 130);
    Engine->SkinWindow(Window, false);
    // Painted and erased, as a window is once shown.
    UpdateWindow(Window);
    EXPECT_EQ(LookOf(Window), Plain);
    // A window that goes leaves the engine, skinning or not.
    DestroyWindow(Window);
    EXPECT_EQ(Engine->SkinnedWindowCount(), 0);

    TForm Skinned(nullptr);
    Skinned.SetCaption(L"Compared");
    Skinned.SetBounds(50, 50, 300, 200);
    Skinned.Show();
    Engine->SkinWindow(Skinned.Handle(), false);
    // The engine does know the window although it shows no skin, so the equal look is not owed to
    // the window having been turned down.
    ASSERT_NE(Engine->FindSkinnedWindow(Skinned.Handle()), nullptr);
    EXPECT_EQ(LookOf(Skinned.Handle()), Form);
  }
}

TEST_F(SkinnedWindowFaults, ASkinWithoutABorderWidthHasNoBorderRatherThanANegativeOne) {
  // The entry is removed and not set to 0, because a missing number is what the engine reports as
  // -1.
  TSkinningEngine Skinning(Without(skinfiles::ColoursOnlySkin(), {"FormBorderWidthInt"}));
  // The engine reports the skin's missing width as -1; the frames draw none.
  EXPECT_EQ(Skinning.Engine->BorderWidth(), -1);
  EXPECT_EQ(Skinning.Engine->FrameBorderWidth(), 0);
  const HWND Window = MakePlainWindow(200, 100);
  const TRect Before = WindowBounds(Window);
  Skinning.Engine->SkinWindow(Window, false);
  const TRect After = WindowBounds(Window);
  // Taken as it stands, a width of -1 on both sides would make the window 2 narrower.
  EXPECT_EQ(After.Right - After.Left, Before.Right - Before.Left);
  DestroyWindow(Window);
}

TEST_F(SkinnedWindowFaults, ABorderWiderThanHalfTheWindowPaintsTheWholeWindowAsBorderAndRaisesNothing) {
  // The border bitmap goes too, so that the border is filled with the skin's plain colour, the one
  // looked for below.
  skinfiles::TGeneratedSkin Skin = Without(skinfiles::LightSkin(), {"FormLeftBorderImage", "FormBorderWidthInt"});
  // Twice this value does not fit into 32 bits. The engine cuts it down to MaxFormBorderWidth when
  // it reads it, and the sums in the frame code start from that limit.
  Skin.Entries.push_back(skinfiles::IntegerEntry("FormBorderWidthInt", std::numeric_limits<std::int32_t>::max()));
  TSkinningEngine Skinning(Skin);
  EXPECT_EQ(Skinning.Engine->BorderWidth(), MaxFormBorderWidth);
  int Raised = 0;
  // Exceptions raised while a message is handled go to this event and do not reach the test, so
  // they are counted here.
  Application->OnException = [&](TObject*, const Exception&) { ++Raised; };
  const HWND Window = MakePlainWindow(60, 40);
  Skinning.Engine->SkinWindow(Window, false);
  // However wide the platform lets it grow, the window is narrower than its
  // two borders, and narrower still once sized down.
  for (const std::int32_t Width : {0, 50}) {
    SCOPED_TRACE(Width);
    if (Width != 0) SetWindowPos(Window, nullptr, 0, 0, Width, 120, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RedrawWindow(Window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    const TRect Bounds = WindowBounds(Window);
    // The precondition of the case: if the window were as wide as both borders, a title could fit
    // between them and the pixel below would mean nothing.
    ASSERT_LT(Bounds.Right - Bounds.Left, 2 * MaxFormBorderWidth);
    const auto Pixels = WindowPixels(Window);
    EXPECT_EQ(Raised, 0);
    // No title between the borders: the top row is border.
    EXPECT_EQ(Pixels->Canvas().Pixels(Pixels->Width() / 2, 2), static_cast<TColor>(0x907060));
  }
  DestroyWindow(Window);
}

TEST_F(SkinnedWindowFaults, TurningTheSkinOffGivesTheWindowItsStyleBackWhetherOrNotItWasErasedYet) {
  // UpdateWindow forces the pending paint and erase. Without it the skin is switched off while
  // they are still outstanding, and neither order may leave the style changed.
  for (const bool Erased : {false, true}) {
    SCOPED_TRACE(Erased ? "erased" : "not erased yet");
    TSkinningEngine Skinning(skinfiles::LightSkin());
    const HWND Window = MakePlainWindow(200, 100);
    const LONG_PTR Style = GetWindowLongPtrW(Window, GWL_STYLE);
    const TRect Bounds = WindowBounds(Window);
    Skinning.Engine->SkinWindow(Window, false);
    if (Erased) UpdateWindow(Window);
    Skinning.Engine->SetActive(false);
    EXPECT_EQ(GetWindowLongPtrW(Window, GWL_STYLE), Style);
    EXPECT_EQ(WindowBounds(Window), Bounds);
    DestroyWindow(Window);
  }
}

TEST_F(SkinnedWindowFaults, ABitmapEntryThatIsNoBitmapPaintsAsAMissingOneAndRaisesNothing) {
  skinfiles::TGeneratedSkin Skin = Without(skinfiles::LightSkin(), {"TitleBarRightImage"});
  // The entry exists but its 64 equal bytes form no bitmap, which is a different path from an
  // entry that is missing.
  Skin.Entries.push_back(skinfiles::BitmapEntry("TitleBarRightImage", skinfiles::TBytes(64, 0x5A)));
  TSkinningEngine Skinning(Skin);
  int Raised = 0;
  Application->OnException = [&](TObject*, const Exception&) { ++Raised; };
  const HWND Window = MakePlainWindow(200, 100);
  Skinning.Engine->SkinWindow(Window, false);
  RedrawWindow(Window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  const auto Pixels = WindowPixels(Window);
  EXPECT_EQ(Raised, 0);
  // Without its right end the title's middle runs to the window's edge.
  const TRect Bounds = WindowBounds(Window);
  // Column W - 2 belongs to the right end in a whole skin; here it must show the title's middle.
  EXPECT_EQ(Pixels->Canvas().Pixels(Bounds.Right - Bounds.Left - 2, 1), SkinColor(Skin, "TitleBarClientImage", 8, 1));
  DestroyWindow(Window);
}

TEST_F(SkinnedWindowFaults, LoadingASkinIntoAnInactiveEngineLeavesItsWindowsAsTheyAre) {
  TSkinningEngine Skinning(skinfiles::LightSkin(), false);
  const HWND Window = MakePlainWindow(200, 100);
  Skinning.Engine->SkinWindow(Window, false);
  // Taken after the window was handed to the idle engine, so that the loading of the second skin
  // is the one thing between the two looks.
  const TWindowLook Before = LookOf(Window);
  TSkinFile Dark(skinfiles::DarkSkin(), L"reloaded");
  Skinning.Engine->SetSkinFile(Dark.Path());
  EXPECT_EQ(LookOf(Window), Before);
  EXPECT_TRUE(IsWindowVisible(Window));
  DestroyWindow(Window);
}

}  // namespace

namespace {

using namespace skinnedwindows;

class SkinnedWindowLifetime : public GuiTest {};

// The hook is seen at work through two windows nobody hands to the engine: a message box, which is
// to be skinned, and a size grip, whose creation is to be refused. With the engine inactive
// neither may happen.
TEST_F(SkinnedWindowLifetime, TheHookSkinsThePlatformsDialogsAndRefusesSizeGripsOnlyWhileSkinning) {
  for (const bool Active : {false, true}) {
    SCOPED_TRACE(Active ? "active" : "inactive");
    TSkinningEngine Skinning(skinfiles::LightSkin(), Active);
    {
      // It starts at -1, which neither expected answer equals, so a callback that never ran fails
      // the test in both rounds.
      std::atomic<LRESULT> Skinned{-1};
      // MessageBoxW does not return until the box is closed, so the question has to be asked by
      // the answerer while the box is up.
      TMessageBoxAnswerer Answerer([&](HWND Box) { Skinned = SendMessageW(Box, SKM_QUERYSKINNED, 0, 0); });
      EXPECT_EQ(MessageBoxW(Skinning.Owner->Handle(), L"Skinned?", L"Hook", MB_OK), IDOK);
      EXPECT_TRUE(RunUntil([&] { return Answerer.Answered() == 1; }));
      EXPECT_EQ(Skinned, Active ? 1 : 0);
    }
    // The dialog's skinned window went with it.
    EXPECT_EQ(Skinning.Engine->SkinnedWindowCount(), 0);
    const HWND Grip = CreateWindowExW(0, L"SCROLLBAR", L"", WS_CHILD | SBS_SIZEGRIP, 0, 0, 16, 16,
                                      Skinning.Owner->Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    // A refused creation returns null, so the handle is null exactly when the engine is active.
    EXPECT_EQ(Grip == nullptr, Active);
    if (Grip != nullptr) DestroyWindow(Grip);
  }
}

// Count carries the address of a DWORD through the callback's LPARAM. Returning TRUE keeps the
// enumeration going to its end.
BOOL CALLBACK CountWindow(HWND Window, LPARAM Count) {
  ++*reinterpret_cast<DWORD*>(Count);
  EnumChildWindows(Window, &CountWindow, Count);
  return TRUE;
}

// The process's GDI and USER objects. Where the platform does not report
// them (Wine answers 0), the live GDI objects are counted by asking the type
// of every handle number (a handle without its generation bits stands for
// the object in that slot), and the USER objects as the thread's windows.
struct TObjectCounts {
  DWORD Gdi = 0;
  DWORD User = 0;
  friend bool operator==(const TObjectCounts&, const TObjectCounts&) = default;
};

// Each number falls back to counting on its own, and only if the platform answers 0. The results
// serve to compare two moments of one process, not as absolute figures.
TObjectCounts ObjectCounts() {
  TObjectCounts Counts{GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS),
                       GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS)};
  if (Counts.Gdi == 0) {
    // The slot numbers are 16 bits wide, and 0 is left out because it is the null handle.
    for (ULONG_PTR Slot = 1; Slot <= 0xFFFF; ++Slot) {
      if (GetObjectType(reinterpret_cast<HGDIOBJ>(Slot)) != 0) ++Counts.Gdi;
    }
  }
  if (Counts.User == 0) EnumThreadWindows(GetCurrentThreadId(), &CountWindow, reinterpret_cast<LPARAM>(&Counts.User));
  return Counts;
}

TEST_F(SkinnedWindowLifetime, SkinSwitchesAndTheEnginesEndLeaveNoHookNoReplacedProcedureAndNoObjectsBehind) {
  TSkinFile Light(skinfiles::LightSkin(), L"switch-light");
  TSkinFile Dark(skinfiles::DarkSkin(), L"switch-dark");
  TSkinFile Bordered(skinfiles::BorderedSkin(), L"switch-bordered");
  const HWND Window = MakePlainWindow(220, 120);
  const TRect PlainBounds = WindowBounds(Window);
  const LONG_PTR PlainStyle = GetWindowLongPtrW(Window, GWL_STYLE);
  TForm Form(nullptr);
  Form.SetCaption(L"Switched");
  Form.SetBounds(80, 60, 320, 220);
  Form.Show();
  const TRect FormBounds = WindowBounds(Form.Handle());
  const TColor FormColor = Form.Color();

  // A pointer of its own lets the test end the owner, and the engine with it, while both windows
  // still live.
  auto Owner = std::make_unique<TForm>(nullptr);
  auto* Engine = new TzizIzarEngine(Owner.get());
  Engine->SetSkinFile(Light.Path());
  Engine->SetActive(true);
  Engine->SkinWindow(Window, false);
  Engine->SkinWindow(Form.Handle(), false);
  ASSERT_EQ(Engine->SkinnedWindowCount(), 2);
  // RDW_UPDATENOW paints before the call returns, so anything the skin makes only when it draws
  // exists by the time objects are counted.
  const auto Repaint = [&] {
    for (const HWND Each : {Window, Form.Handle()}) {
      RedrawWindow(Each, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
      WindowPixels(Each);
    }
  };
  Repaint();
  // Counted after a first full paint, so that what is made once and then kept stands in both
  // counts.
  const TObjectCounts Before = ObjectCounts();
  // A leak of a single object per switch would show as a difference of 100.
  for (int Switch = 0; Switch < 100; ++Switch) {
    // The remainders 0, 1 and 2 choose dark, bordered and light. The last round is 99, whose
    // remainder is 0, so the dark skin is the one left loaded.
    const TSkinFile& Next = Switch % 3 == 0 ? Dark : Switch % 3 == 1 ? Bordered : Light;
    Engine->SetSkinFile(Next.Path());
    Repaint();
  }
  EXPECT_EQ(Engine->SkinFile(), Dark.Path());
  EXPECT_EQ(SendMessageW(Window, SKM_QUERYSKINNED, 0, 0), 1);
  // The first count was made under the light skin and this one under the dark, so both skins have
  // to hold the same number of objects.
  EXPECT_EQ(ObjectCounts(), Before) << "GDI and USER objects of the process";

  // The engine goes with both windows skinned: they are as before it.
  Owner.reset();
  EXPECT_EQ(TzizIzarEngine::HookEngine(), nullptr);
  // The window's own procedure has to be in place again; a replaced one would point into an engine
  // that is gone.
  EXPECT_EQ(GetWindowLongPtrW(Window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&TestWindowProc));
  EXPECT_EQ(WindowBounds(Window), PlainBounds);
  EXPECT_EQ(GetWindowLongPtrW(Window, GWL_STYLE), PlainStyle);
  EXPECT_EQ(SendMessageW(Window, SKM_QUERYSKINNED, 0, 0), 0);
  EXPECT_EQ(SendMessageW(Form.Handle(), SKM_QUERYSKINNED, 0, 0), 0);
  EXPECT_EQ(Form.Perform(SKM_QUERYSKINNED), 0);
  EXPECT_EQ(WindowBounds(Form.Handle()), FormBounds);
  EXPECT_EQ(Form.Color(), FormColor);
  HRGN Region = CreateRectRgn(0, 0, 0, 0);
  // ERROR is the wanted answer here: the window has no region left, and its corners are square
  // again.
  EXPECT_EQ(GetWindowRgn(Window, Region), ERROR);
  DeleteObject(Region);
  DestroyWindow(Window);
}

}  // namespace

namespace {

using namespace skinnedwindows;

class SkinControls : public GuiTest {
 protected:
  // The registered factories hold references to the test's local log, so they must not survive
  // into the next test.
  void TearDown() override {
    ClearSkinClassRegistries();
    GuiTest::TearDown();
  }
};

// What the skin controls of a test heard.
struct TSkinControlLog {
  int Made = 0;
  int StateChanges = 0;
  int Detached = 0;
};

// Wraps either kind of skin control, the one for framework controls or the one for bare window
// handles, and notes its calls in a log.
template <typename TBase>
class TLoggingSkinControl : public TBase {
 public:
  // The target is a control reference or a window handle, depending on TBase, and is passed on
  // unchanged.
  template <typename TTarget>
  TLoggingSkinControl(TTarget&& Target, TzizIzarWindow& Window, TSkinControlLog& Log)
      : TBase(std::forward<TTarget>(Target), Window), FLog(Log) {
    ++FLog.Made;
  }
  // Counts without calling the base, so the base's own reaction to a state change does not take
  // place in this test.
  void SkinStateChanged() override { ++FLog.StateChanges; }
  // The base goes first, and the count rises only if it then reports itself detached; a call that
  // detached nothing leaves the log as it was.
  void Detached() override {
    TBase::Detached();
    if (this->IsDetached()) ++FLog.Detached;
  }

 private:
  // A reference, so the log has to outlive the controls that write to it.
  TSkinControlLog& FLog;
};

TEST_F(SkinControls, SkinnedWindowsGiveTheirChildrenTheSkinControlsOfTheRegisteredClasses) {
  // Declared before the engine and the form, and so destroyed after them.
  TSkinControlLog Log;
  // Registration comes before skinning, because the controls are made when a window is skinned.
  RegisterSkinControlClasses({SkinControlClass<TButton>([&](TControl& Control, TzizIzarWindow& Window) {
    return std::make_unique<TLoggingSkinControl<TzizIzarControlVCL>>(Control, Window, Log);
  })});
  const TSkinWindowFactory Logging = [&](HWND Child, TzizIzarWindow& Window) {
    return std::make_unique<TLoggingSkinControl<TzizIzarControlWnd>>(Child, Window, Log);
  };
  // These factories go by window class name. A check box has a name of its own here, so a push
  // button or group box, though also of class BUTTON, matches nothing.
  RegisterSkinWindowClasses({{"BUTTON_CHECKBOX", Logging}, {"EDIT", Logging}});
  TSkinningEngine Skinning(skinfiles::LightSkin());

  // A form: its buttons, not its edit box, and not the button of the
  // disabled tag.
  TForm Form(nullptr);
  // Two buttons with tag 0 and one with the engine's disabled tag, which keeps a control out of
  // skinning.
  for (const int Tag : {0, 0, Skinning.Engine->DisabledTag()}) {
    auto* Button = new TButton(&Form);
    Button->SetParent(&Form);
    Button->SetTag(Tag);
  }
  (new TEdit(&Form))->SetParent(&Form);
  Form.Show();
  Skinning.Engine->SkinWindow(Form.Handle(), false);
  TzizIzarWindow* SkinnedForm = Skinning.Engine->FindSkinnedWindow(Form.Handle());
  // Two of the four children. The edit box gets none although EDIT is registered, since that
  // registration is for window classes and the form's children go by framework class.
  EXPECT_EQ(SkinnedForm->ControlCount(), 2);
  EXPECT_EQ(Log.Made, 2);

  // A plain window: check boxes and edit boxes by their window class, no
  // group box, and no push button without a class of its own.
  const HWND Window = MakePlainWindow(300, 200);
  struct TChild {
    const wchar_t* Class;
    DWORD Style;
  };
  for (const TChild& Child : {TChild{L"BUTTON", BS_AUTOCHECKBOX}, TChild{L"BUTTON", BS_GROUPBOX},
                              TChild{L"BUTTON", BS_PUSHBUTTON}, TChild{L"EDIT", 0}}) {
    CreateWindowExW(0, Child.Class, L"", WS_CHILD | WS_VISIBLE | Child.Style, 10, 10, 80, 20, Window, nullptr,
                    GetModuleHandleW(nullptr), nullptr);
  }
  Skinning.Engine->SkinWindow(Window, false);
  // The check box and the edit box, which brings the log to 2 + 2 = 4.
  EXPECT_EQ(Skinning.Engine->FindSkinnedWindow(Window)->ControlCount(), 2);
  EXPECT_EQ(Log.Made, 4);

  // Switching the skin off tells them; letting go of the windows detaches them.
  const int Before = Log.StateChanges;
  Skinning.Engine->SetActive(false);
  EXPECT_EQ(Log.StateChanges, Before + 4);
  Skinning.Engine->UnskinWindow(Window);
  Skinning.Engine->UnskinWindow(Form.Handle());
  // Each control is detached once, though the skin was already off when its window was let go.
  EXPECT_EQ(Log.Detached, 4);
  DestroyWindow(Window);
}

}  // namespace
