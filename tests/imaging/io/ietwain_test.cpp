/*
 * Checks how shared TWAIN handles are released or kept, by comparing the shared state and the
 * exact log lines after each call. The handles are plain made-up numbers, so the tests need no
 * scanner or source manager.
 */
#include "ietwain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "twainlogscope.h"

namespace {

using TLines = std::vector<std::string>;

TEST(TwainRelease, EmptyStateWritesNothingAndChangesNothing) {
  TTwainLogScope Log;
  TwainSharedState Shared;
  ReleaseTwainShared(Shared);
  EXPECT_FALSE(Log.Exists());
  EXPECT_EQ(Shared.SourceManagerLibrary, 0u);
  EXPECT_EQ(Shared.SourceManagerEntry, 0u);
  EXPECT_EQ(Shared.ProxyWindow, 0u);
}

TEST(TwainRelease, UnloadOfALoadedSessionWithoutUnloadForgetsTheLibrary) {
  TTwainLogScope Log;
  TwainSharedState Shared{0x1000, 0x2000, 0};
  TwainSession Session{TwainSourceManagerLoaded, Shared};
  // With false the library is not unloaded, yet the session closes and both shared values become
  // 0. The made-up 0x1000 is therefore never meant to reach a real unload.
  EXPECT_TRUE(IETW_UnloadSourceManager(Session, false));
  EXPECT_EQ(Session.State, TwainSourceManagerClosed);
  EXPECT_EQ(Shared.SourceManagerLibrary, 0u);
  EXPECT_EQ(Shared.SourceManagerEntry, 0u);
  // A closed session without a library has nothing to unload.
  EXPECT_TRUE(IETW_UnloadSourceManager(Session, true));
  // The second call adds only its heading, although it passes true.
  EXPECT_EQ(Log.Texts(), (TLines{"IETW_UnloadSourceManager", "  IETW_UnloadSourceManager not Unloaded, for future uses",
                                 "IETW_UnloadSourceManager"}));
}

TEST(TwainRelease, KeepingTheProxyWindowSaysSo) {
  TTwainLogScope Log;
  TwainSharedState Shared{0, 0, 0x1234};
  TwainSession Session{TwainSourceManagerClosed, Shared};
  DestroyTwainProxyWindow(Session, false);
  EXPECT_EQ(Shared.ProxyWindow, 0x1234u);
  EXPECT_EQ(Log.Texts(), (TLines{"DestroyProxyWindow", "  DestroyProxyWindow : not destroyed, for future uses"}));
}

}  // namespace
