// The imaging library's start-up and shut-down for the whole process, and
// the start-up and shut-down hooks of the foundation's own modules.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// The first start runs the start-up hook of every module in the order of
// ImagingLibraryHooks; further starts only count. Starts and stops are
// serialised, so any number of callers may use them from any thread.
void InitImagingLibrary();
// The stop that matches the first start runs the shut-down hooks in reverse
// order; earlier stops only count. A stop without a start does nothing.
void DoneImagingLibrary();
// Starts not yet matched by a stop.
std::int32_t ImagingLibraryStartCount();

// One module's row of the start-up table.
struct TIELibraryHook {
  std::string_view Module;
  void (*Init)();
  void (*Done)();
};
// The modules in start-up order: the definitions, the utilities, the image
// I/O. Every module of the library has a fixed place in this order, so a
// module that joins the library inserts its row at that place (see
// ielibrary.cpp) and takes nothing else.
std::span<const TIELibraryHook> ImagingLibraryHooks();

// Test seam: when set, called with each row just before its hook runs,
// Starting telling the start-up hook from the shut-down hook.
using TIELibraryHookObserver = void (*)(const TIELibraryHook& Hook, bool Starting);
extern TIELibraryHookObserver IELibraryHookObserver;

// The definitions module: the grey weights and the dialog background. Its
// shut-down hook has nothing to release.
void InitIEDefsUnit();
void DoneIEDefsUnit();
// The utilities module: the Windows version class, the message tables, the
// dialog placement hook, the file threshold of bitmaps and the cosine ramp;
// its shut-down hook releases the colour system.
void InitIEUtilsUnit();
void DoneIEUtilsUnit();
// Part of the utilities' start-up: clears the application's dialog placement
// hook where the platform has dialogs.
void ResetDialogPlacementHook();
