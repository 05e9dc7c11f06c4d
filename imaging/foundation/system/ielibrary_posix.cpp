// No dialogs on this platform, so no placement hook to clear.
#include "ielibrary.h"

void ResetDialogPlacementHook() {}

// No GDI+ on this platform.
TIELibraryHook CanvasModuleHook() { return {}; }
