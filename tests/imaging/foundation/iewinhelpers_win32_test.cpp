/*
 * Tests the clipboard, font style and scroll bar helpers against live Windows objects. The
 * clipboard test needs a second thread, since the retry has to meet a clipboard that another owner
 * has open.
 */
#include <gtest/gtest.h>

#include <thread>

#include "iewinhelpers.h"

namespace {

TEST(IEWinHelpers, OpenClipboardRetryWaitsForAnotherHolder) {
  ASSERT_TRUE(OpenClipboard(nullptr)) << "the clipboard is not available here";
  CloseClipboard();
  // Another thread holds the clipboard for 100 ms through a window of its
  // own (so that it is another owner); a later try must succeed.
  HANDLE Held = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  BOOL HolderOpened = FALSE;
  std::thread Holder([Held, &HolderOpened] {
    HWND Owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HolderOpened = OpenClipboard(Owner);
    SetEvent(Held);
    Sleep(100);
    if (HolderOpened) CloseClipboard();
    DestroyWindow(Owner);
  });
  // The event orders the two threads. HolderOpened is written before SetEvent, so reading it after
  // the wait is no race, and the retry cannot run before the holder has tried.
  WaitForSingleObject(Held, INFINITE);
  EXPECT_TRUE(HolderOpened);
  const DWORD Start = GetTickCount();
  EXPECT_TRUE(OpenClipboardRetry());
  // The bound stays under the 100 ms of the sleep: that sleep may begin before Start is taken, and
  // the tick count moves in coarse steps.
  EXPECT_GE(GetTickCount() - Start, 60u);
  CloseClipboard();
  Holder.join();
  CloseHandle(Held);
}

TEST(IEWinHelpers, LogFontStyles) {
  LOGFONTW Font{};
  // 600 is still below bold, so italic alone is expected; 700 adds the bold bit.
  Font.lfWeight = 600;
  Font.lfItalic = TRUE;
  EXPECT_EQ(LogFontToFontStyles(&Font), FontStyleBit(fsItalic));
  Font.lfWeight = 700;
  Font.lfStrikeOut = TRUE;
  EXPECT_EQ(LogFontToFontStyles(&Font), FontStyleBit(fsBold) | FontStyleBit(fsItalic) | FontStyleBit(fsStrikeOut));
  EXPECT_EQ(LogFontToFontStyles(nullptr), 0);
}

TEST(IEWinHelpers, ScrollBarsOfAWindow) {
  HWND Wnd = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL, 0, 0, 200, 200, nullptr,
                             nullptr, nullptr, nullptr);
  ASSERT_NE(Wnd, nullptr);
  for (bool Flat : {false, true}) {
    IESetScrollRange(Wnd, SB_HORZ, 0, 500, false, Flat);
    IESetScrollPage(Wnd, SB_HORZ, 50, false, Flat);
    IESetScrollPos(Wnd, SB_HORZ, 120, false, Flat);
    SCROLLINFO Info{};
    Info.cbSize = sizeof Info;
    Info.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(Wnd, SB_HORZ, &Info));
    EXPECT_EQ(Info.nMax, 500) << Flat;
    EXPECT_EQ(Info.nPage, 50u) << Flat;
    EXPECT_EQ(Info.nPos, 120) << Flat;
  }
  DestroyWindow(Wnd);
}

}  // namespace
