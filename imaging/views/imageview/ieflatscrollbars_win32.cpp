#include "iedllbinding.h"
#include "ieflatscrollbars.h"

void SwitchFlatScrollBars(HWND Window, bool On) {
  // Bound at run time: not every import library of comctl32 has these calls.
  using TSwitch = BOOL(WINAPI*)(HWND);
  HMODULE Module = GetModuleHandleW(L"comctl32.dll");
  if (Module == nullptr) Module = LoadLibraryW(L"comctl32.dll");
  TSwitch Switch = nullptr;
  if (Module != nullptr && BindEntryPoint(Module, On ? "InitializeFlatSB" : "UninitializeFlatSB", Switch)) {
    Switch(Window);
  }
}
