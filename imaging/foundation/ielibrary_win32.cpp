/*
 * Start-up drops whatever dialog placement callback was set before, by nulling one global pointer.
 */
#include "iedialogplacement.h"
#include "ielibrary.h"

void ResetDialogPlacementHook() { IEDialogPlacementHook = nullptr; }
