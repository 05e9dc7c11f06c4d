// No dialogs on this platform, so no placement hook to clear.
#include "ielibrary.h"

void ResetDialogPlacementHook() {}
