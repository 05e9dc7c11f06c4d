/*
 * Clears the dialog placement hook and supplies the GDI+ row on Windows.
 */
#include "iedialogplacement.h"
#include "iegdiplus.h"
#include "ielibrary.h"

void ResetDialogPlacementHook() { IEDialogPlacementHook = nullptr; }

TIELibraryHook CanvasModuleHook() { return {"GDI+ canvas", InitGdiPlusUnit, DoneGdiPlusUnit}; }
