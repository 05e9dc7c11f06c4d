/*
 * Keeps the dialog function in an atomic pointer; a later registration replaces the earlier one.
 */
#include "iesaveparamsdialog.h"

#include <atomic>

namespace {

std::atomic<TIESaveParamsDialogRunner> InstalledRunner{nullptr};

}  // namespace

void SetSaveParamsDialogRunner(TIESaveParamsDialogRunner Runner) { InstalledRunner = Runner; }

TIESaveParamsDialogRunner SaveParamsDialogRunner() { return InstalledRunner; }
