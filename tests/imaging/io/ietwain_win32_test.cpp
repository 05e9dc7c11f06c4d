// The release with a real proxy window and Wine's real TWAIN source manager.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ieacquire.h"
#include "ietwain.h"
#include "twainlogscope.h"

namespace {

using TLines = std::vector<std::string>;

constexpr const wchar_t* SourceManagerName = L"twain_32.dll";

// A hidden window and the loaded source manager, as a TWAIN session leaves
// them; the library is loaded by this state alone.
TwainSharedState LoadedState() {
  EXPECT_EQ(GetModuleHandleW(SourceManagerName), nullptr) << "the source manager is loaded already";
  HMODULE Library = LoadLibraryW(SourceManagerName);
  EXPECT_NE(Library, nullptr);
  HWND Window = CreateWindowExW(0, L"STATIC", L"proxy", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  EXPECT_NE(Window, nullptr);
  return {reinterpret_cast<std::uintptr_t>(Library),
          reinterpret_cast<std::uintptr_t>(GetProcAddress(Library, "DSM_Entry")),
          reinterpret_cast<std::uintptr_t>(Window)};
}

TEST(TwainReleaseWin32, DestroysTheWindowUnloadsTheLibraryAndLogsEachStep) {
  TTwainLogScope Log;
  TwainSharedState Shared = LoadedState();
  const auto Window = reinterpret_cast<HWND>(Shared.ProxyWindow);
  ASSERT_NE(Shared.SourceManagerEntry, 0u);

  ReleaseTwainShared(Shared);
  EXPECT_FALSE(IsWindow(Window));
  EXPECT_EQ(GetModuleHandleW(SourceManagerName), nullptr);
  EXPECT_EQ(Shared.SourceManagerLibrary, 0u);
  EXPECT_EQ(Shared.SourceManagerEntry, 0u);
  EXPECT_EQ(Shared.ProxyWindow, 0u);
  EXPECT_EQ(Log.Texts(), (TLines{"DestroyProxyWindow", "  DestroyProxyWindow : destroyed", "IETW_UnloadSourceManager",
                                 "  IETW_UnloadSourceManager : Unload OK"}));
}

TEST(TwainReleaseWin32, AStaleWindowHandleIsForgottenAndNoOtherWindowSuffers) {
  HWND Stale = CreateWindowExW(0, L"STATIC", L"gone", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(Stale, nullptr);
  DestroyWindow(Stale);
  HWND Other = CreateWindowExW(0, L"STATIC", L"other", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  TwainSharedState Shared{0, 0, reinterpret_cast<std::uintptr_t>(Stale)};
  ReleaseTwainShared(Shared);
  EXPECT_EQ(Shared.ProxyWindow, 0u);
  EXPECT_TRUE(IsWindow(Other));
  DestroyWindow(Other);
}

// The settings object's destructor releases through the log: a log that
// cannot be written must neither escape the destructor nor stop the release.
TEST(TwainReleaseWin32, DestroyingTheSettingsWithAnUnwritableLogStillReleases) {
  TTwainLogScope Log;
  Log.NameUnwritableFile();
  auto Params = std::make_unique<TIETWainParams>(nullptr, false);
  Params->Shared = LoadedState();
  const auto Window = reinterpret_cast<HWND>(Params->Shared.ProxyWindow);
  Params.reset();
  EXPECT_FALSE(IsWindow(Window));
  EXPECT_EQ(GetModuleHandleW(SourceManagerName), nullptr);
}

}  // namespace
