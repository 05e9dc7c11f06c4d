// No colour system on this platform unless one is installed in its place
// (see iecolorsystemhook_posix.h): without one, no profile opens, so every
// profile is invalid and CMYK pixels use the plain formulas.
#include <atomic>

#include "iecolorsystemhook_posix.h"
#include "ieicc.h"

namespace {

// Holds only the pointer, so the hook must outlive its use here. The release store pairs with the
// acquire load: a thread that sees the pointer also sees what was written to the hook before it
// was installed.
std::atomic<const TIEColorSystemHook*> InstalledHook{nullptr};

const TIEColorSystemHook* InstalledColorSystem() { return InstalledHook.load(std::memory_order_acquire); }

}  // namespace

void InstallColorSystemHook(const TIEColorSystemHook* Hook) { InstalledHook.store(Hook, std::memory_order_release); }

// Loads nothing: the answer is whether a hook is installed at this moment, so it can change from
// call to call.
bool LoadColorSystem() { return InstalledColorSystem() != nullptr; }

// The hook stays installed, so profiles can still be opened afterwards.
void FreeColorSystem() {}

TIEICC::TColorHandle TIEICC::OpenMemoryProfile(const std::uint8_t* Data, std::uint32_t Size) {
  // Read once into a local, so that the nil test and the call use the same hook even if another is
  // installed meanwhile.
  const TIEColorSystemHook* System = InstalledColorSystem();
  return System != nullptr ? System->OpenMemoryProfile(Data, Size) : nullptr;
}

TIEICC::TColorHandle TIEICC::OpenSystemProfile(const char* FileName) {
  const TIEColorSystemHook* System = InstalledColorSystem();
  return System != nullptr ? System->OpenSystemProfile(FileName) : nullptr;
}

void TIEICC::CloseProfileHandle(TColorHandle Profile) {
  // The handle goes to the hook installed now, not to the one that opened it, so the hook must
  // stay the same while handles are open.
  if (const TIEColorSystemHook* System = InstalledColorSystem()) System->CloseProfile(Profile);
}

TIEICC::TColorHandle TIEICC::CreateTransformHandle(TColorHandle Source, TColorHandle Target) {
  const TIEColorSystemHook* System = InstalledColorSystem();
  return System != nullptr ? System->CreateTransform(Source, Target) : nullptr;
}

void TIEICC::DeleteTransformHandle(TColorHandle Transform) {
  if (const TIEColorSystemHook* System = InstalledColorSystem()) System->DeleteTransform(Transform);
}

bool TIEICC::TranslateColorWords(TColorHandle Transform, const TIEColorWords* Input, std::uint32_t Count,
                                 std::uint32_t InputType, TIEColorWords* Output, std::uint32_t OutputType) {
  const TIEColorSystemHook* System = InstalledColorSystem();
  return System != nullptr && System->TranslateColorWords(Transform, Input, Count, InputType, Output, OutputType);
}
