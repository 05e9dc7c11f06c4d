/*
 * Keeps two process-wide function pointers in atomics, so that a thread reading one while it is
 * being set gets either the old or the new value.
 */
#include "ielayersflattener.h"

#include <atomic>

namespace {

std::atomic<TIELayersFlattener> InstalledFlattener{nullptr};
std::atomic<TIEObjectsFlattener> InstalledObjectsFlattener{nullptr};

}  // namespace

void SetLayersFlattener(TIELayersFlattener Flattener) { InstalledFlattener = Flattener; }

TIELayersFlattener LayersFlattener() { return InstalledFlattener; }

void SetObjectsFlattener(TIEObjectsFlattener Flattener) { InstalledObjectsFlattener = Flattener; }

TIEObjectsFlattener ObjectsFlattener() { return InstalledObjectsFlattener; }
