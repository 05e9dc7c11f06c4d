/*
 * Holds the one kernel table, which callers borrow by reference after registration.
 */
#include "ieprocessingkernels.h"

#include "exceptions.h"

namespace {

TIEProcessingKernels Registered;
bool IsRegistered = false;

}  // namespace

void RegisterProcessingKernels(const TIEProcessingKernels& Kernels) {
  // Copied in place, so a repeated call also changes what earlier references see.
  Registered = Kernels;
  IsRegistered = true;
}

const TIEProcessingKernels& ProcessingKernels() {
  if (!IsRegistered) throw Exception("The image processing kernels are not installed");
  return Registered;
}
