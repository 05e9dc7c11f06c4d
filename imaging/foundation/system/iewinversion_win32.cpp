/*
 * Asks Windows for its version and reduces the answer to the small class number that the header
 * lists. The platform id is examined first and picks one of two helpers, because the 9x and NT
 * families both use version 4.0. Each helper maps major and minor numbers to a class and gives 0
 * for a pair it doesn't list, which is also the answer when the query fails. Nothing is stored
 * here; the result goes straight back to the caller.
 */
#include <windows.h>

#include "iewinversion.h"

namespace {

// The three 9x systems share major version 4 and differ only in the minor number: 4.10 gives 2 and
// 4.90 gives 3.
std::uint8_t Windows9xClass(DWORD Major, DWORD Minor) {
  if (Major != 4) return 0;
  switch (Minor) {
    case 0: return 1;
    case 10: return 2;
    case 90: return 3;
    default: return 0;
  }
}

// Expects numbers from the NT family only; passing the 4.0 of Windows 95 would yield 4, the class
// of NT 4.0.
std::uint8_t WindowsNTClass(DWORD Major, DWORD Minor) {
  if (Major == 4 && Minor == 0) return 4;
  // The classes of 5.0, 5.1 and 5.2 are consecutive, so the minor number is added to 5: 5.1 gives
  // 5 + 1 = 6. The upper limit on Minor matters, as 5.3 would otherwise become 8, the class of
  // version 6.0.
  if (Major == 5 && Minor <= 2) return static_cast<std::uint8_t>(5 + Minor);
  // Only 6.0 is matched, so 6.1 and later fall through to 0. Code that uses the class must
  // therefore not read 0 as "older than the others".
  if (Major == 6 && Minor == 0) return 8;
  return 0;
}

}  // namespace

std::uint8_t GetWindowsVersionClass() {
  // The plain ANSI record of 148 bytes, the one every classified version knows.
  OSVERSIONINFOA Info{};
  // GetVersionExA reads the size to learn which structure it was given and fails if the field
  // isn't set beforehand.
  Info.dwOSVersionInfoSize = sizeof Info;
  // Five 4-byte fields and a 128-character ANSI text make 20 + 128 = 148. The check stops the
  // build if a packing setting or a change to the wide structure alters that size.
  static_assert(sizeof Info == 148);
  // The numbers are those Windows reports to this process, so a compatibility mode can lead to the
  // class of another version than the one installed.
  if (!GetVersionExA(&Info)) return 0;
  switch (Info.dwPlatformId) {
    case VER_PLATFORM_WIN32_WINDOWS: return Windows9xClass(Info.dwMajorVersion, Info.dwMinorVersion);
    case VER_PLATFORM_WIN32_NT: return WindowsNTClass(Info.dwMajorVersion, Info.dwMinorVersion);
    default: return 0;
  }
}
