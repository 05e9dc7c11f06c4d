#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>

#include "forms.h"
#include "framework/guitesting.h"
#include "graphics.h"
#include "skin/skinnedwindows_win32.h"
#include "zizizarengine.h"
#include "zizizarwindow.h"

namespace {

using namespace skinnedwindows;

class SkinnedWindow : public GuiTest {};

// The generated skins' geometry: title ends and middle 27 high, buttons 17
// square 5 from the top and 6 in from the right end, borders 5 wide (the
// bottom one 5 high), corners rounded 9 at the top.
constexpr std::int32_t TitleHeight = 27;
constexpr std::int32_t Border = 5;
constexpr std::int32_t ButtonSize = 17;
constexpr std::int32_t ButtonTop = 5;
constexpr std::int32_t CloseFromRight = 6 + ButtonSize;
constexpr std::int32_t ButtonStep = ButtonSize + 2;

// The centre of the title button Index from the right (0 the close button).
TPoint ButtonCentre(HWND Window, int Index) {
  const TRect Bounds = WindowBounds(Window);
  return {Bounds.Right - Bounds.Left - CloseFromRight - Index * ButtonStep + ButtonSize / 2,
          ButtonTop + ButtonSize / 2};
}

// The colour of the centre cell of frame Frame of the title buttons.
TColor ButtonFace(const skinfiles::TGeneratedSkin& Skin, int Frame) {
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
  LRESULT HitCode(TPoint At) const {
    const TRect Bounds = WindowBounds(FWindow);
    return SendMessageW(FWindow, WM_NCHITTEST, 0, MAKELPARAM(Bounds.Left + At.X, Bounds.Top + At.Y));
  }

 private:
  void Send(UINT Msg, TPoint At) {
    const TRect Bounds = WindowBounds(FWindow);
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
  const std::int32_t Top = std::max(TitleHeight, CaptionHeight);
  EXPECT_EQ(ClientInWindow(Window), (TRect{Border, Top, W - Border, H - Border}));
  EXPECT_EQ(GetWindowLongPtrW(Window, GWL_STYLE) & WS_SYSMENU, 0);

  const auto Pixels = WindowPixels(Window);
  TCanvas& P = Pixels->Canvas();
  // The title's left and right ends at the window's ends, the middle
  // stretched between them.
  EXPECT_EQ(P.Pixels(1, 1), SkinColor(Skin, "TitleBarLeftImage", 1, 1));
  EXPECT_EQ(P.Pixels(58, 25), SkinColor(Skin, "TitleBarLeftImage", 58, 25));
  EXPECT_EQ(P.Pixels(W - 2, 1), SkinColor(Skin, "TitleBarRightImage", 28, 1));
  EXPECT_EQ(P.Pixels(60 + (W - 90) / 2, 1), SkinColor(Skin, "TitleBarClientImage", 4, 1));
  // A plain window has a close button only.
  const TPoint Close = ButtonCentre(Window, 0);
  EXPECT_EQ(P.Pixels(Close.X, Close.Y), ButtonFace(Skin, 16));
  const TPoint NoButton = ButtonCentre(Window, 1);
  EXPECT_EQ(P.Pixels(NoButton.X, NoButton.Y), SkinColor(Skin, "TitleBarClientImage", 8, 13));
  // The caption in the title's font colour, from the icon's place on.
  bool CaptionSeen = false;
  for (std::int32_t Y = ButtonTop; Y < ButtonTop + 16 && !CaptionSeen; ++Y) {
    for (std::int32_t X = 2; X < 60 && !CaptionSeen; ++X) CaptionSeen = P.Pixels(X, Y) == 0x202020;
  }
  EXPECT_TRUE(CaptionSeen);
  // The borders: the left bitmap, turned round on the right, and the bottom
  // one's middle stretched along.
  EXPECT_EQ(P.Pixels(2, H / 2), SkinColor(Skin, "FormLeftBorderImage", 2, 16));
  EXPECT_EQ(P.Pixels(W - 3, H / 2), SkinColor(Skin, "FormLeftBorderImage", 2, 16));
  EXPECT_EQ(P.Pixels(W / 2, H - 3), SkinColor(Skin, "FormBottomBorderImage", 7, 2));
  // The client area where the frame leaves it, painted by the window itself.
  EXPECT_EQ(P.Pixels(Border, Top), static_cast<TColor>(GetSysColor(COLOR_BTNFACE)));
  EXPECT_EQ(P.Pixels(Border - 1, Top), SkinColor(Skin, "FormLeftBorderImage", Border - 1, 0));
  DestroyWindow(Window);
}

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

  const auto FaceAt = [&] { return WindowPixels(Window)->Canvas().Pixels(Close.X, Close.Y); };
  Mouse.Move(Close);
  EXPECT_EQ(Skinned->HotPart(), tpClose);
  EXPECT_EQ(FaceAt(), ButtonFace(Skin, 17));
  Mouse.Press(Close);
  EXPECT_TRUE(Skinned->FramePressed());
  EXPECT_EQ(FaceAt(), ButtonFace(Skin, 18));
  // Released elsewhere on the caption: nothing happens.
  Mouse.Move(Caption);
  EXPECT_EQ(Skinned->HotPart(), tpNone);
  EXPECT_FALSE(Skinned->FramePressed());
  EXPECT_EQ(FaceAt(), ButtonFace(Skin, 16));
  Mouse.Release(Caption);
  RunUntil([] { return false; }, std::chrono::milliseconds(50));
  EXPECT_TRUE(IsWindow(Window));

  Mouse.Move(Close);
  Mouse.Press(Close);
  Mouse.Release(Close);
  EXPECT_TRUE(RunUntil([&] { return !IsWindow(Window); }));
  EXPECT_TRUE(Witness().Destroyed);
  EXPECT_EQ(Skinning.Engine->SkinnedWindowCount(), 0);
}

TEST_F(SkinnedWindow, TheWindowsOwnDestroyRunsAfterTheSkinIsOffAndItsProcedureBack) {
  TSkinningEngine Skinning(skinfiles::LightSkin());
  const HWND Window = MakePlainWindow(200, 100);
  const LONG_PTR Style = GetWindowLongPtrW(Window, GWL_STYLE);
  Skinning.Engine->SkinWindow(Window, false);
  ASSERT_EQ(Skinning.Engine->SkinnedWindowCount(), 1);
  DestroyWindow(Window);
  EXPECT_TRUE(Witness().Destroyed);
  EXPECT_TRUE(Witness().OwnProcedure);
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
    const HRGN Region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(Window, Region), ERROR);
    EXPECT_FALSE(PtInRegion(Region, 0, 0));
    EXPECT_FALSE(PtInRegion(Region, W - 1, 0));
    EXPECT_TRUE(PtInRegion(Region, W / 2, 0));
    EXPECT_TRUE(PtInRegion(Region, 0, H / 2));
    EXPECT_TRUE(PtInRegion(Region, W - 1, H / 2 + 2));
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
  EXPECT_EQ(SendMessageW(Window, SKM_QUERYSKINNED, 0, 0), 0);
  EXPECT_EQ(SendMessageW(Window, SKM_QUERYACTIVE, 0, 0), 0);
  Skinning.Engine->SkinWindow(Window, false);
  EXPECT_EQ(SendMessageW(Window, SKM_QUERYSKINNED, 0, 0), 1);
  EXPECT_EQ(SendMessageW(Window, SKM_QUERYACTIVE, 0, 0), 1);
  EXPECT_EQ(SendMessageW(Window, SKM_MENUBARHEIGHT, 0, 0), 0);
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
  const std::int32_t ClientWidth = Form.ClientWidth(), ClientHeight = Form.ClientHeight();
  Skinning.Engine->SkinWindow(Form.Handle(), false);
  TzizIzarWindow* Skinned = Skinning.Engine->FindSkinnedWindow(Form.Handle());
  ASSERT_NE(Skinned, nullptr);
  EXPECT_EQ(Form.ClientWidth(), ClientWidth);
  EXPECT_EQ(Form.ClientHeight(), ClientHeight);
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
  EXPECT_EQ(P.Pixels(ButtonCentre(Window, 2).X, ButtonCentre(Window, 2).Y), ButtonFace(Skin, 13));
  bool CaptionSeen = false;
  for (std::int32_t Y = ButtonTop; Y < ButtonTop + 16 && !CaptionSeen; ++Y) {
    for (std::int32_t X = 24; X < 90 && !CaptionSeen; ++X) CaptionSeen = P.Pixels(X, Y) == 0x202020;
  }
  EXPECT_TRUE(CaptionSeen);

  TMouse Mouse(Window);
  const auto Click = [&](int Button) {
    const TPoint At = ButtonCentre(Window, Button);
    Mouse.Move(At);
    Mouse.Press(At);
    Mouse.Release(At);
  };
  Click(1);
  ASSERT_TRUE(RunUntil([&] { return IsZoomed(Window) != FALSE; }));
  RunUntil([] { return false; }, std::chrono::milliseconds(100));
  RECT Work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &Work, 0);
  EXPECT_EQ(WindowBounds(Window), (TRect{Work.left - 4, Work.top - 4, Work.right + 4, Work.bottom + 4}));
  EXPECT_EQ(WindowPixels(Window)->Canvas().Pixels(ButtonCentre(Window, 1).X, ButtonCentre(Window, 1).Y),
            ButtonFace(Skin, 10));
  // A double click on the caption away from the buttons toggles too.
  Mouse.DoubleClick({120, 12});
  ASSERT_TRUE(RunUntil([&] { return IsZoomed(Window) == FALSE; }));
  EXPECT_EQ(WindowBounds(Window), Bounds);
  Click(1);
  ASSERT_TRUE(RunUntil([&] { return IsZoomed(Window) != FALSE; }));
  Click(1);
  ASSERT_TRUE(RunUntil([&] { return IsZoomed(Window) == FALSE; }));
  EXPECT_EQ(WindowBounds(Window), Bounds);
  Click(2);
  ASSERT_TRUE(RunUntil([&] { return IsIconic(Window) != FALSE; }));
  ShowWindow(Window, SW_RESTORE);
  ASSERT_FALSE(IsIconic(Window));
  Click(0);
  EXPECT_TRUE(RunUntil([&] { return !Form.Visible(); }));
}

}  // namespace
