// The Windows colour system: mscms.dll, bound on first use so that the
// program starts where it is missing.
#include <windows.h>
// windows.h first: icm.h needs its types.
#include <icm.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

#include "iedllbinding.h"
#include "ieicc.h"

namespace {

struct TColorSystem {
  HMODULE Module = nullptr;
  bool LoadTried = false;
  // Set by FreeColorSystem while profiles or transforms are still open; the
  // last of them to close frees the library, so that no handle outlives it.
  bool FreePending = false;
  std::int32_t OpenHandles = 0;
  decltype(&OpenColorProfileA) OpenColorProfile = nullptr;
  decltype(&CloseColorProfile) CloseProfile = nullptr;
  decltype(&CreateMultiProfileTransform) CreateTransform = nullptr;
  decltype(&DeleteColorTransform) DeleteTransform = nullptr;
  decltype(&TranslateColors) Translate = nullptr;
};

std::mutex ColorSystemLock;
TColorSystem ColorSystem;

// Called with the lock held.
void UnloadLibrary() {
  FreeLibrary(ColorSystem.Module);
  ColorSystem = TColorSystem{};
}

bool LoadLocked() {
  ColorSystem.FreePending = false;
  if (ColorSystem.Module != nullptr || ColorSystem.LoadTried) return ColorSystem.Module != nullptr;
  ColorSystem.LoadTried = true;
  const HMODULE Module = LoadLibraryW(L"mscms.dll");
  if (Module == nullptr) return false;
  ColorSystem.Module = Module;
  if (!BindEntryPoint(Module, "OpenColorProfileA", ColorSystem.OpenColorProfile) ||
      !BindEntryPoint(Module, "CloseColorProfile", ColorSystem.CloseProfile) ||
      !BindEntryPoint(Module, "CreateMultiProfileTransform", ColorSystem.CreateTransform) ||
      !BindEntryPoint(Module, "DeleteColorTransform", ColorSystem.DeleteTransform) ||
      !BindEntryPoint(Module, "TranslateColors", ColorSystem.Translate)) {
    UnloadLibrary();
    ColorSystem.LoadTried = true;
    return false;
  }
  return true;
}

// Opens a profile with the library loaded and counts it.
HPROFILE OpenCounted(PROFILE& Profile) {
  const std::lock_guard<std::mutex> Guard(ColorSystemLock);
  if (!LoadLocked()) return nullptr;
  const HPROFILE Handle = ColorSystem.OpenColorProfile(&Profile, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
  if (Handle != nullptr) ++ColorSystem.OpenHandles;
  return Handle;
}

template <typename Fn>
void CloseCounted(Fn TColorSystem::*Close, HANDLE Handle) {
  const std::lock_guard<std::mutex> Guard(ColorSystemLock);
  if (ColorSystem.Module == nullptr) return;
  (ColorSystem.*Close)(Handle);
  if (--ColorSystem.OpenHandles == 0 && ColorSystem.FreePending) UnloadLibrary();
}

}  // namespace

bool LoadColorSystem() {
  const std::lock_guard<std::mutex> Guard(ColorSystemLock);
  return LoadLocked();
}

void FreeColorSystem() {
  const std::lock_guard<std::mutex> Guard(ColorSystemLock);
  if (ColorSystem.Module == nullptr) {
    ColorSystem.LoadTried = false;
  } else if (ColorSystem.OpenHandles == 0) {
    UnloadLibrary();
  } else {
    ColorSystem.FreePending = true;
    ColorSystem.LoadTried = false;
  }
}

TIEICC::TColorHandle TIEICC::OpenMemoryProfile(const std::uint8_t* Data, std::uint32_t Size) {
  PROFILE Profile{PROFILE_MEMBUFFER, const_cast<std::uint8_t*>(Data), Size};
  return OpenCounted(Profile);
}

TIEICC::TColorHandle TIEICC::OpenSystemProfile(const char* FileName) {
  // A bare file name: the colour system looks in its own colour directory.
  PROFILE Profile{PROFILE_FILENAME, const_cast<char*>(FileName), static_cast<DWORD>(std::strlen(FileName))};
  return OpenCounted(Profile);
}

void TIEICC::CloseProfileHandle(TColorHandle Profile) { CloseCounted(&TColorSystem::CloseProfile, Profile); }

TIEICC::TColorHandle TIEICC::CreateTransformHandle(TColorHandle Source, TColorHandle Target) {
  const std::lock_guard<std::mutex> Guard(ColorSystemLock);
  if (ColorSystem.Module == nullptr) return nullptr;
  HPROFILE Profiles[2] = {Source, Target};
  DWORD Intents[2] = {IEICCIntentPerceptual, IEICCIntentPerceptual};
  const HTRANSFORM Transform = ColorSystem.CreateTransform(Profiles, 2, Intents, 2, IEICCTransformFlags, 0);
  if (Transform != nullptr) ++ColorSystem.OpenHandles;
  return Transform;
}

void TIEICC::DeleteTransformHandle(TColorHandle Transform) { CloseCounted(&TColorSystem::DeleteTransform, Transform); }

bool TIEICC::TranslateColorWords(TColorHandle Transform, const TIEColorWords* Input, std::uint32_t Count,
                                 std::uint32_t InputType, TIEColorWords* Output, std::uint32_t OutputType) {
  // An open transform keeps the library loaded, so no lock is needed here.
  // COLOR is wider than four words where pointers are 64-bit: copy through it.
  constexpr std::uint32_t ChunkSize = 64;
  std::array<COLOR, ChunkSize> In;
  std::array<COLOR, ChunkSize> Out;
  for (std::uint32_t Done = 0; Done < Count;) {
    const std::uint32_t Chunk = std::min(ChunkSize, Count - Done);
    for (std::uint32_t I = 0; I < Chunk; ++I) {
      In[I] = COLOR{};
      const auto& W = Input[Done + I].Channel;
      In[I].cmyk = CMYKCOLOR{W[0], W[1], W[2], W[3]};
      Out[I] = COLOR{};
    }
    if (!ColorSystem.Translate(Transform, In.data(), Chunk, static_cast<COLORTYPE>(InputType), Out.data(),
                               static_cast<COLORTYPE>(OutputType))) {
      return false;
    }
    for (std::uint32_t I = 0; I < Chunk; ++I) {
      const CMYKCOLOR& C = Out[I].cmyk;
      Output[Done + I] = TIEColorWords{{C.cyan, C.magenta, C.yellow, C.black}};
    }
    Done += Chunk;
  }
  return true;
}
