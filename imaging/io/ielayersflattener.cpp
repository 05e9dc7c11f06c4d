#include "ielayersflattener.h"

#include <atomic>

namespace {

std::atomic<TIELayersFlattener> InstalledFlattener{nullptr};

}  // namespace

void SetLayersFlattener(TIELayersFlattener Flattener) { InstalledFlattener = Flattener; }

TIELayersFlattener LayersFlattener() { return InstalledFlattener; }
