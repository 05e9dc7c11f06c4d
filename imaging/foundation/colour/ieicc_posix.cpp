// No colour system on this platform: no profile opens, so every profile is
// invalid and CMYK pixels use the plain formulas.
#include "ieicc.h"

bool LoadColorSystem() { return false; }

void FreeColorSystem() {}

TIEICC::TColorHandle TIEICC::OpenMemoryProfile(const std::uint8_t*, std::uint32_t) { return nullptr; }

TIEICC::TColorHandle TIEICC::OpenSystemProfile(const char*) { return nullptr; }

void TIEICC::CloseProfileHandle(TColorHandle) {}

TIEICC::TColorHandle TIEICC::CreateTransformHandle(TColorHandle, TColorHandle) { return nullptr; }

void TIEICC::DeleteTransformHandle(TColorHandle) {}

bool TIEICC::TranslateColorWords(TColorHandle, const TIEColorWords*, std::uint32_t, std::uint32_t, TIEColorWords*,
                                 std::uint32_t) {
  return false;
}
