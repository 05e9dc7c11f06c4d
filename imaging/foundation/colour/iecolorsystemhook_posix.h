// Where the platform has no colour system of its own, one may be installed in
// its place, so that the code above it (profiles, their transforms and the
// CMYK grids) runs there too, under the sanitizers of that build.
#pragma once

#include <cstdint>

#include "iecolorgrid.h"

// The colour system's entry points; handles are its own, nil for a failure.
struct TIEColorSystemHook {
  void* (*OpenMemoryProfile)(const std::uint8_t* Data, std::uint32_t Size);
  void* (*OpenSystemProfile)(const char* FileName);
  void (*CloseProfile)(void* Profile);
  void* (*CreateTransform)(void* Source, void* Target);
  void (*DeleteTransform)(void* Transform);
  // Colour types as the Windows colour system numbers them (2 RGB, 7 CMYK, ...).
  bool (*TranslateColorWords)(void* Transform, const TIEColorWords* Input, std::uint32_t Count, std::uint32_t InputType,
                              TIEColorWords* Output, std::uint32_t OutputType);
};

// Installs Hook as the colour system (nil: none again). Hook must outlive its
// installation, and is replaced only while no profile or transform that it
// opened is still open.
void InstallColorSystemHook(const TIEColorSystemHook* Hook);
