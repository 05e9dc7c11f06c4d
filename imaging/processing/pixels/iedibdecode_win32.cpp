/*
 * Locks a global memory block, passes its bytes to the span overload and unlocks it afterwards; a
 * failed lock returns 0.
 */
#include <windows.h>

#include "iedibdecode.h"

std::int32_t CopyDIBToIEBitmap(void* DibHandle, TIEBitmap& Bitmap, std::span<const std::uint8_t> Bits) {
  const auto Handle = static_cast<HGLOBAL>(DibHandle);
  const auto* const Dib = static_cast<const std::uint8_t*>(GlobalLock(Handle));
  if (Dib == nullptr) return 0;
  const std::int32_t BitCount = CopyDIBToIEBitmap(std::span(Dib, GlobalSize(Handle)), Bitmap, Bits);
  GlobalUnlock(Handle);
  return BitCount;
}
