#include "ielibrary.h"

#include <array>
#include <mutex>

#include "iebitmap.h"
#include "iebits.h"
#include "iedefs.h"
#include "ieicc.h"
#include "iepixelhelpers.h"
#include "iewia.h"
#include "iewinversion.h"
#include "iewords.h"
#include "iosettings.h"

TIELibraryHookObserver IELibraryHookObserver = nullptr;

namespace {

// Each module of the library has its place in this order, and shut-down runs
// it backwards. A module takes its place when it is built:
//    1  GDI+ canvas
//    2  definitions            InitIEDefsUnit / DoneIEDefsUnit
//    3  utilities              InitIEUtilsUnit / DoneIEUtilsUnit
//    4  JPEG 2000 glue
//    5  vector objects
//    6  image I/O              ImageIOLibraryInit / ImageIOLibraryDone
//    7  processing
//    8  image view
//    9  CCITT code trees
//   10  text control
//   11  WIA                    WiaUnitInit / WiaUnitDone
//   12  preset images
constexpr std::array LibraryHooks{
    TIELibraryHook{"definitions", InitIEDefsUnit, DoneIEDefsUnit},
    TIELibraryHook{"utilities", InitIEUtilsUnit, DoneIEUtilsUnit},
    TIELibraryHook{"image I/O", ImageIOLibraryInit, ImageIOLibraryDone},
    TIELibraryHook{"WIA", WiaUnitInit, WiaUnitDone},
};

std::mutex& StartupLock() {
  static std::mutex Lock;
  return Lock;
}

// Guarded by StartupLock.
std::int32_t StartupCount = 0;

void RunHook(const TIELibraryHook& Hook, bool Starting) {
  if (IELibraryHookObserver != nullptr) IELibraryHookObserver(Hook, Starting);
  (Starting ? Hook.Init : Hook.Done)();
}

}  // namespace

void InitImagingLibrary() {
  const std::lock_guard<std::mutex> Guard(StartupLock());
  if (StartupCount == 0) {
    for (const TIELibraryHook& Hook : LibraryHooks) RunHook(Hook, true);
  }
  ++StartupCount;
}

void DoneImagingLibrary() {
  const std::lock_guard<std::mutex> Guard(StartupLock());
  if (StartupCount == 0) return;
  if (--StartupCount == 0) {
    for (auto Hook = LibraryHooks.rbegin(); Hook != LibraryHooks.rend(); ++Hook) RunHook(*Hook, false);
  }
}

std::int32_t ImagingLibraryStartCount() {
  const std::lock_guard<std::mutex> Guard(StartupLock());
  return StartupCount;
}

std::span<const TIELibraryHook> ImagingLibraryHooks() { return LibraryHooks; }

void InitIEDefsUnit() {
  IEGrayWeights = IEDefaultGrayWeights;
  IEDialogsBackground = 0;
}

void DoneIEDefsUnit() {}

void InitIEUtilsUnit() {
  IEWindowsVersion = GetWindowsVersionClass();
  FillMessageTables();
  ResetDialogPlacementHook();
  IEFileThreshold = -1;
  // The colour system is not loaded here: it binds on first use, and the
  // last shut-down released it.
  BuildCosineRamp();
}

void DoneIEUtilsUnit() { FreeColorSystem(); }
