/*
 * Starts and stops the library for the whole process by running a fixed table of module hooks
 * once, however many callers ask. The table begins with the foundation's rows; other modules are
 * put in before the first start, and a module's place decides when its hook runs. One mutex guards
 * the table and the start count. It stays held while the hooks run, so a hook must not call back
 * into a function here that takes it.
 */
#include "ielibrary.h"

#include <array>
#include <mutex>

#include "exceptions.h"
#include "iebitmap.h"
#include "iebits.h"
#include "iedefs.h"
#include "ieicc.h"
#include "ielimits.h"
#include "iepixelhelpers.h"
#include "iepresetimages.h"
#include "iewinversion.h"
#include "iewords.h"

TIELibraryHookObserver IELibraryHookObserver = nullptr;

namespace {

std::mutex& StartupLock() {
  static std::mutex Lock;
  return Lock;
}

std::array<TIELibraryHook, ielmCount> FoundationHooks() {
  std::array<TIELibraryHook, ielmCount> Hooks{};
  Hooks[ielmCanvas] = CanvasModuleHook();
  Hooks[ielmDefinitions] = {"definitions", InitIEDefsUnit, DoneIEDefsUnit};
  Hooks[ielmUtilities] = {"utilities", InitIEUtilsUnit, DoneIEUtilsUnit};
  Hooks[ielmPresetImages] = {"preset images", BuildPresetImages, FreePresetImages};
  return Hooks;
}

// Guarded by StartupLock. A row without hooks is a module that is not there.
std::array<TIELibraryHook, ielmCount> LibraryHooks = FoundationHooks();
std::int32_t StartupCount = 0;

void RunHook(const TIELibraryHook& Hook, bool Starting) {
  // Testing Init alone is enough, because a row in the table has both hooks or neither.
  if (Hook.Init == nullptr) return;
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
  // After two starts, the first stop takes the count from 2 to 1 and runs nothing; the second
  // reaches 0 and runs the hooks.
  if (--StartupCount == 0) {
    for (auto Hook = LibraryHooks.rbegin(); Hook != LibraryHooks.rend(); ++Hook) RunHook(*Hook, false);
  }
}

std::int32_t ImagingLibraryStartCount() {
  const std::lock_guard<std::mutex> Guard(StartupLock());
  return StartupCount;
}

void RegisterImagingLibraryModule(TIELibraryModule Module, const TIELibraryHook& Hook) {
  const std::lock_guard<std::mutex> Guard(StartupLock());
  if (StartupCount > 0) throw Exception("The imaging library has started: no module can join it now");
  if (Module >= ielmCount || Hook.Init == nullptr || Hook.Done == nullptr) {
    throw Exception("A library module needs a place and both hooks");
  }
  // Replaces whatever row held that place before.
  LibraryHooks[Module] = Hook;
}

std::vector<TIELibraryHook> ImagingLibraryHooks() {
  const std::lock_guard<std::mutex> Guard(StartupLock());
  std::vector<TIELibraryHook> Present;
  for (const TIELibraryHook& Hook : LibraryHooks) {
    if (Hook.Init != nullptr) Present.push_back(Hook);
  }
  return Present;
}

// Limits set before the first start do not survive it, since the defaults are put back here.
void InitIEDefsUnit() {
  IEGrayWeights = IEDefaultGrayWeights;
  IEDialogsBackground = 0;
  ResetIELimits();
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
