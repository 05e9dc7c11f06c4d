// The imaging library's start-up and shut-down for the whole process, and
// the start-up and shut-down hooks of the foundation's own modules.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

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

// Every module of the library has a fixed place in the start-up order;
// shut-down runs it backwards.
enum TIELibraryModule : std::uint8_t {
  ielmCanvas,         // GDI+ canvas
  ielmDefinitions,    // InitIEDefsUnit / DoneIEDefsUnit
  ielmUtilities,      // InitIEUtilsUnit / DoneIEUtilsUnit
  ielmJpeg2000,       // JPEG 2000 glue
  ielmVectorObjects,  // vector objects
  ielmImageIO,        // image I/O
  ielmProcessing,     // processing
  ielmImageView,      // image view
  ielmCcittTrees,     // CCITT code trees
  ielmTextControl,    // text control
  ielmWia,            // WIA
  ielmPresetImages,   // preset images
  ielmCount
};

// The layers above the foundation put their modules' rows in place while the
// program is composed; raises once the library has started. The foundation's
// own rows are always there.
void RegisterImagingLibraryModule(TIELibraryModule Module, const TIELibraryHook& Hook);

// The rows in place, in start-up order.
std::vector<TIELibraryHook> ImagingLibraryHooks();

// Test seam: when set, called with each row just before its hook runs,
// Starting telling the start-up hook from the shut-down hook.
using TIELibraryHookObserver = void (*)(const TIELibraryHook& Hook, bool Starting);
extern TIELibraryHookObserver IELibraryHookObserver;

// The definitions module: the grey weights, the dialog background and the
// limits of the limits gate. Its shut-down hook has nothing to release.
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
// The GDI+ canvas module's row where the platform draws through GDI+, a row
// without hooks elsewhere.
TIELibraryHook CanvasModuleHook();
