/*
 * The hook, when set, decides alone; otherwise the window's own size and the primary screen's give
 * the position, by whole-number division toward zero.
 */
#include "iedialogplacement.h"

bool CenterDialogWindow(HWND Handle) {
  if (IEDialogPlacementHook) return IEDialogPlacementHook(Handle);
  RECT Bounds;
  if (!GetWindowRect(Handle, &Bounds)) return false;
  const int X = (GetSystemMetrics(SM_CXSCREEN) - (Bounds.right - Bounds.left)) / 2;
  const int Y = (GetSystemMetrics(SM_CYSCREEN) - (Bounds.bottom - Bounds.top)) / 3;
  return SetWindowPos(Handle, nullptr, X, Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
}
