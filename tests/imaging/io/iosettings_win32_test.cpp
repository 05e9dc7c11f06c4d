#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

#include "ioplugins.h"
#include "iosettings.h"

namespace {

TEST(IOSettingsWin32, UnloadIOPluginsFreesThePluginLibraries) {
  // A system library that the process has not loaded yet, so that freeing
  // the plug-in's reference unloads it.
  const wchar_t* LibraryName = nullptr;
  for (const wchar_t* Candidate : {L"avicap32.dll", L"icmp.dll", L"mapi32.dll", L"msimg32.dll", L"version.dll"}) {
    if (GetModuleHandleW(Candidate) == nullptr) {
      LibraryName = Candidate;
      break;
    }
  }
  if (LibraryName == nullptr) GTEST_SKIP() << "every candidate library is loaded already";
  const HMODULE Library = LoadLibraryW(LibraryName);
  ASSERT_NE(Library, nullptr);
  auto Plugin = std::make_unique<TIEIOPlugin>();
  Plugin->LibraryHandle = reinterpret_cast<platform::THandle>(Library);
  Plugin->FileType = 101;
  IEIOPlugins->push_back(std::move(Plugin));

  UnloadIOPlugins();
  EXPECT_EQ(GetModuleHandleW(LibraryName), nullptr);
}

}  // namespace
