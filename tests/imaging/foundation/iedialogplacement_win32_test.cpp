/*
 * Checks where CenterDialogWindow puts real but hidden windows on the primary screen, and that it
 * leaves their size, stacking order, activation and visibility alone. The fixture creates the
 * windows at a known corner and destroys them after each test. One test swaps in a placement hook
 * that moves nothing, so an unchanged corner proves that the default placement was skipped.
 */
#include <gtest/gtest.h>

#include <vector>

#include "iedialogplacement.h"

namespace {

// Hidden top-level windows at (7, 9), destroyed with the fixture; the
// placement hook is cleared before and after each test.
class DialogPlacement : public testing::Test {
 protected:
  void SetUp() override { IEDialogPlacementHook = nullptr; }
  void TearDown() override {
    IEDialogPlacementHook = nullptr;
    for (const HWND Window : FWindows) DestroyWindow(Window);
  }

  // Returns null on failure, so callers assert on the result before using it.
  HWND MakeWindow(int Width, int Height) {
    const HWND Window = CreateWindowExW(0, L"STATIC", L"placement", WS_POPUP, 7, 9, Width, Height, nullptr, nullptr,
                                        GetModuleHandleW(nullptr), nullptr);
    if (Window) FWindows.push_back(Window);
    return Window;
  }

  static RECT Bounds(HWND Window) {
    RECT R{};
    GetWindowRect(Window, &R);
    return R;
  }

 private:
  std::vector<HWND> FWindows;
};

TEST_F(DialogPlacement, CentresHorizontallyAndPutsAThirdOfTheFreeHeightAbove) {
  const int ScreenWidth = GetSystemMetrics(SM_CXSCREEN), ScreenHeight = GetSystemMetrics(SM_CYSCREEN);
  ASSERT_GT(ScreenWidth, 0);
  ASSERT_GT(ScreenHeight, 0);
  // Odd remainders, and a window larger than the screen: the divisions cut toward zero.
  const SIZE Sizes[] = {{300, 300}, {301, 200}, {ScreenWidth, ScreenHeight}, {ScreenWidth + 101, ScreenHeight + 100}};
  for (const SIZE& Size : Sizes) {
    const HWND Window = MakeWindow(Size.cx, Size.cy);
    ASSERT_NE(Window, nullptr) << GetLastError();
    EXPECT_TRUE(CenterDialogWindow(Window));
    const RECT R = Bounds(Window);
    // On a 1920 x 1080 screen, 301 x 200 lands at 1619 / 2 = 809 and 880 / 3 = 293. The oversized
    // window gets -101 / 2 = -50 and -100 / 3 = -33.
    EXPECT_EQ(R.left, (ScreenWidth - Size.cx) / 2) << Size.cx << " x " << Size.cy;
    EXPECT_EQ(R.top, (ScreenHeight - Size.cy) / 3) << Size.cx << " x " << Size.cy;
    EXPECT_EQ(R.right - R.left, Size.cx);
    EXPECT_EQ(R.bottom - R.top, Size.cy);
  }
}

TEST_F(DialogPlacement, NeitherActivatesNorRaisesNorShowsTheWindow) {
  const HWND Lower = MakeWindow(200, 100);
  const HWND Upper = MakeWindow(200, 100);
  ASSERT_NE(Lower, nullptr);
  ASSERT_NE(Upper, nullptr);
  // Upper was created later and so lies above Lower. Raising Lower would change its upper
  // neighbour.
  const HWND AboveLower = GetWindow(Lower, GW_HWNDPREV);
  EXPECT_TRUE(CenterDialogWindow(Lower));
  EXPECT_EQ(GetWindow(Lower, GW_HWNDPREV), AboveLower);
  EXPECT_NE(GetActiveWindow(), Lower);
  EXPECT_NE(GetForegroundWindow(), Lower);
  EXPECT_FALSE(IsWindowVisible(Lower));
}

TEST_F(DialogPlacement, FailsForAWindowThatDoesNotExist) {
  // Created without MakeWindow, so that TearDown does not destroy the handle a second time.
  const HWND Window = CreateWindowExW(0, L"STATIC", L"gone", WS_POPUP, 7, 9, 200, 100, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(Window, nullptr);
  DestroyWindow(Window);
  EXPECT_FALSE(CenterDialogWindow(Window));
}

HWND HookedWindow = nullptr;

// Records the handle in a global, since the hook carries no context, and answers false so that the
// returned value can be told from a normal success.
bool PlaceNowhere(HWND Handle) {
  HookedWindow = Handle;
  return false;
}

TEST_F(DialogPlacement, TheHookPlacesInsteadAndItsAnswerIsReturned) {
  const HWND Window = MakeWindow(200, 100);
  ASSERT_NE(Window, nullptr);
  IEDialogPlacementHook = PlaceNowhere;
  HookedWindow = nullptr;
  EXPECT_FALSE(CenterDialogWindow(Window));
  EXPECT_EQ(HookedWindow, Window);
  const RECT R = Bounds(Window);
  EXPECT_EQ(R.left, 7);
  EXPECT_EQ(R.top, 9);
}

}  // namespace
