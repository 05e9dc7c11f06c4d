/*
 * Adds the flat and transparent styles to those a tool bar already has when Init runs on the
 * Windows 9x family; elsewhere the bar stays as it is.
 */
#include <commctrl.h>

#include "zizizarwndtoolbar.h"

namespace {

bool IsWindows9xFamily() {
  OSVERSIONINFOW Version{};
  Version.dwOSVersionInfoSize = sizeof Version;
  return GetVersionExW(&Version) && Version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
}

}  // namespace

void TzizIzarWndToolbarWindow32::Init() {
  const HWND Bar = GetHandle();
  if (Bar == nullptr || !IsWindows9xFamily()) return;
  SetWindowLongPtrW(Bar, GWL_STYLE, GetWindowLongPtrW(Bar, GWL_STYLE) | TBSTYLE_FLAT | TBSTYLE_TRANSPARENT);
}
