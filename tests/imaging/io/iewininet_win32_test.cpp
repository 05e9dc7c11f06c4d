/*
 * Checks that binding WinInet fills the whole table of entry points, that a repeated bind keeps
 * the same module, and that a single unbind clears the table.
 */
#include "iewininet_win32.h"

#include <gtest/gtest.h>

#include "iewininet.h"
#include "imaging/stoppedlibrary.h"

namespace {

TEST(WinInetBinding, BindsEveryEntryPointOnceAndUnbindsThemAll) {
  TStoppedImagingLibrary Stopped;
  // If something else in the process already holds the library, it stays loaded after the unbind,
  // so the last check runs only when it was absent at the start.
  const bool LoadedElsewhere = GetModuleHandleW(L"wininet.dll") != nullptr;
  BindWinInet();
  ASSERT_TRUE(WinInetBound());
  // A copy, so the module bound first can still be compared after the second bind.
  const TIEWinInet First = WinInet();
  EXPECT_NE(First.InternetOpenA, nullptr);
  EXPECT_NE(First.InternetCloseHandle, nullptr);
  EXPECT_NE(First.InternetConnectA, nullptr);
  EXPECT_NE(First.HttpOpenRequestA, nullptr);
  EXPECT_NE(First.HttpSendRequestA, nullptr);
  EXPECT_NE(First.HttpQueryInfoA, nullptr);
  EXPECT_NE(First.InternetReadFile, nullptr);
  EXPECT_NE(First.InternetReadFileExA, nullptr);
  EXPECT_NE(First.InternetQueryOptionA, nullptr);
  EXPECT_NE(First.InternetSetOptionA, nullptr);
  EXPECT_NE(First.InternetGetLastResponseInfoA, nullptr);
  EXPECT_NE(First.FtpOpenFileA, nullptr);

  // Bound already: the library is not loaded a second time, so one unbind frees it.
  BindWinInet();
  EXPECT_EQ(WinInet().Module, First.Module);
  UnbindWinInet();
  EXPECT_FALSE(WinInetBound());
  EXPECT_EQ(WinInet().InternetOpenA, nullptr);
  EXPECT_EQ(WinInet().FtpOpenFileA, nullptr);
  if (!LoadedElsewhere) EXPECT_EQ(GetModuleHandleW(L"wininet.dll"), nullptr);
}

}  // namespace
