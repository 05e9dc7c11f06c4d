// Stops the imaging library for the life of a test, however many starts the
// test program holds, and starts it as often again afterwards, so that a test
// can run the first start and the last stop itself.
#pragma once

#include <cstdint>

#include "ielibrary.h"

class TStoppedImagingLibrary {
 public:
  TStoppedImagingLibrary() : FHeld(ImagingLibraryStartCount()) {
    for (std::int32_t I = 0; I < FHeld; ++I) DoneImagingLibrary();
  }
  ~TStoppedImagingLibrary() {
    while (ImagingLibraryStartCount() > 0) DoneImagingLibrary();
    for (std::int32_t I = 0; I < FHeld; ++I) InitImagingLibrary();
  }
  TStoppedImagingLibrary(const TStoppedImagingLibrary&) = delete;
  TStoppedImagingLibrary& operator=(const TStoppedImagingLibrary&) = delete;

 private:
  std::int32_t FHeld;
};
