/*
 * Checks that the imaging library counts its starts and stops and runs its modules' hooks only on
 * the first start and the last stop, in reverse order for the stop. An observer writes each hook
 * run to a global trace, which the tests compare with a sequence derived from the library's own
 * hook list, so modules can be added without changing the expectations. The fixture gives each
 * test a stopped library and an empty trace. Other tests check that a start restores changed
 * settings, that modules register only while the library is stopped, and that parallel calls keep
 * the count right.
 */
#include "ielibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "exceptions.h"
#include "iebitmap.h"
#include "iebits.h"
#include "iedefs.h"
#include "iepixelhelpers.h"
#include "iewinversion.h"
#include "iewords.h"
#include "imaging/stoppedlibrary.h"

namespace {

using TTraceEntry = std::pair<std::string, bool>;

// Hooks run under the library's lock, so one trace serves every thread.
std::vector<TTraceEntry> Trace;

void RecordHook(const TIELibraryHook& Hook, bool Starting) { Trace.emplace_back(Hook.Module, Starting); }

// Reads the hook list at the time of the call, so it includes modules registered by an earlier
// test. Rows A, B, C give A, B, C for a start and C, B, A for a stop.
std::vector<TTraceEntry> ExpectedTrace(bool Starting) {
  std::vector<TTraceEntry> Entries;
  for (const TIELibraryHook& Hook : ImagingLibraryHooks()) Entries.emplace_back(Hook.Module, Starting);
  if (!Starting) std::reverse(Entries.begin(), Entries.end());
  return Entries;
}

std::vector<TTraceEntry> ConcatTraces(std::vector<TTraceEntry> First, const std::vector<TTraceEntry>& Second) {
  First.insert(First.end(), Second.begin(), Second.end());
  return First;
}

// Stopped is constructed before SetUp and destroyed after TearDown, so hook runs it may cause
// never remain in the trace a test looks at.
class ImagingLibrary : public testing::Test {
 protected:
  void SetUp() override {
    Trace.clear();
    IELibraryHookObserver = RecordHook;
  }
  void TearDown() override { IELibraryHookObserver = nullptr; }

  TStoppedImagingLibrary Stopped;
};

TEST_F(ImagingLibrary, TwoStartsAndTwoStopsRunEveryHookOnceInOrderThenBackwards) {
  // With no hooks, the trace comparisons below would pass without showing anything.
  ASSERT_FALSE(ImagingLibraryHooks().empty());
  InitImagingLibrary();
  InitImagingLibrary();
  EXPECT_EQ(Trace, ExpectedTrace(true));
  EXPECT_EQ(ImagingLibraryStartCount(), 2);

  DoneImagingLibrary();
  // The first of the two stops only lowers the count; the trace must not have grown.
  EXPECT_EQ(Trace, ExpectedTrace(true));
  EXPECT_EQ(ImagingLibraryStartCount(), 1);

  DoneImagingLibrary();
  EXPECT_EQ(Trace, ConcatTraces(ExpectedTrace(true), ExpectedTrace(false)));
  EXPECT_EQ(ImagingLibraryStartCount(), 0);
}

TEST_F(ImagingLibrary, StopWithoutStartDoesNothing) {
  // Differs from the start values, so a stop that touched the settings would show.
  IEGrayWeights = {1, 2, 3};
  DoneImagingLibrary();
  DoneImagingLibrary();
  EXPECT_TRUE(Trace.empty());
  EXPECT_EQ(ImagingLibraryStartCount(), 0);
  EXPECT_EQ(IEGrayWeights.Red, 1);

  // Extra stops are not remembered against the next start.
  InitImagingLibrary();
  EXPECT_EQ(ImagingLibraryStartCount(), 1);
  EXPECT_EQ(Trace, ExpectedTrace(true));
}

TEST_F(ImagingLibrary, RestartSetsTheStartUpValuesAgain) {
  InitImagingLibrary();
  DoneImagingLibrary();
  // None of these values is what a start sets, so each check below fails if its setting is not
  // written again.
  IEGrayWeights = {100, 0, 0};
  IEDialogsBackground = 2;
  IEFileThreshold = 12345;
  IEWindowsVersion = 99;
  IECosineRamp.fill(7);
  SetIEMessage(msEnglish, 0, L"changed");

  InitImagingLibrary();
  EXPECT_EQ(Trace, ConcatTraces(ConcatTraces(ExpectedTrace(true), ExpectedTrace(false)), ExpectedTrace(true)));
  EXPECT_EQ(IEGrayWeights.Red, 21);
  EXPECT_EQ(IEGrayWeights.Green, 71);
  EXPECT_EQ(IEGrayWeights.Blue, 8);
  EXPECT_EQ(IEDialogsBackground, 0);
  EXPECT_EQ(IEFileThreshold, -1);
  EXPECT_EQ(IEWindowsVersion, GetWindowsVersionClass());
  // The ramp rises from 0 to 128 and passes 64 in the middle; the fill with 7 matches none of the
  // three.
  EXPECT_EQ(IECosineRamp[0], 0);
  EXPECT_EQ(IECosineRamp[128], 64);
  EXPECT_EQ(IECosineRamp[255], 128);
  EXPECT_NE(GetIEMessage(0, msEnglish), L"changed");
  EXPECT_FALSE(GetIEMessage(0, msEnglish).empty());
}

// A layer above the foundation takes its module's fixed place: the WIA
// module of the I/O layer, which these tests leave out, starts just before
// the foundation's preset images and stops just after them, whatever
// registered before it. The row stays for the rest of the program, so its
// hooks do nothing.
void NoModuleWork() {}

TEST_F(ImagingLibrary, RegisteredModulesRunInTheirPlaceAndOnlyBeforeTheStart) {
  RegisterImagingLibraryModule(ielmWia, {"WIA (test)", NoModuleWork, NoModuleWork});
  const std::vector<TIELibraryHook> Rows = ImagingLibraryHooks();
  ASSERT_GE(Rows.size(), 4U);
  // Gives an iterator into Rows, so comparing two results compares the modules' positions.
  const auto Place = [&Rows](std::string_view Module) {
    return std::find_if(Rows.begin(), Rows.end(), [Module](const TIELibraryHook& Row) { return Row.Module == Module; });
  };
  EXPECT_LT(Place("definitions"), Place("utilities"));
  // Registered last, yet placed before the preset images: the module's fixed place decides, not
  // the order of registration.
  EXPECT_EQ(Rows[Rows.size() - 2].Module, "WIA (test)");
  EXPECT_EQ(Rows.back().Module, "preset images");

  InitImagingLibrary();
  ASSERT_GE(Trace.size(), 2U);
  EXPECT_EQ(Trace[Trace.size() - 2], TTraceEntry("WIA (test)", true));
  EXPECT_THROW(RegisterImagingLibraryModule(ielmCanvas, {"late", NoModuleWork, NoModuleWork}), Exception);
  DoneImagingLibrary();
  // The starts fill the first Rows.size() entries. The stops follow backwards, "preset images"
  // first and this module second; with 4 rows that is index 5.
  EXPECT_EQ(Trace[Rows.size() + 1], TTraceEntry("WIA (test)", false));
  // The library is stopped again here, so the exception is due to the null hooks and not to a late
  // registration.
  EXPECT_THROW(RegisterImagingLibraryModule(ielmCanvas, {"no hooks", nullptr, nullptr}), Exception);
}

// Without the lock, racing first starts would run the hooks more than once
// and racing counts would lose starts.
TEST_F(ImagingLibrary, ConcurrentStartsAndStopsRunTheHooksOnce) {
  constexpr int Threads = 8;
  constexpr int CallsPerThread = 200;
  // Joins all workers before it returns, so the checks read the trace and the count while no
  // thread is changing them.
  const auto InParallel = [](void (*Call)()) {
    std::vector<std::thread> Workers;
    for (int T = 0; T < Threads; ++T) {
      Workers.emplace_back([Call] {
        for (int I = 0; I < CallsPerThread; ++I) Call();
      });
    }
    for (std::thread& Worker : Workers) Worker.join();
  };

  InParallel(InitImagingLibrary);
  // 8 * 200 = 1600 starts, of which only the first ran the hooks. It then takes the same number of
  // stops to reach zero and run them backwards.
  EXPECT_EQ(ImagingLibraryStartCount(), Threads * CallsPerThread);
  EXPECT_EQ(Trace, ExpectedTrace(true));
  InParallel(DoneImagingLibrary);
  EXPECT_EQ(ImagingLibraryStartCount(), 0);
  EXPECT_EQ(Trace, ConcatTraces(ExpectedTrace(true), ExpectedTrace(false)));
}

}  // namespace
