/*
 * Keeps the registered table's address, not a copy, in an atomic pointer that threads may read at
 * any time.
 */
#include "iepsdviewlayers.h"

#include <atomic>

namespace {

std::atomic<const TIEPsdViewLayers*> InstalledHooks{nullptr};

}  // namespace

void SetPsdViewLayers(const TIEPsdViewLayers* Hooks) { InstalledHooks = Hooks; }

const TIEPsdViewLayers* PsdViewLayers() { return InstalledHooks; }
