// Binding the functions of a library loaded at run time, for the Windows code.
#pragma once

#include <windows.h>

// Target becomes the function Name of Module; answers whether it was there.
template <typename Fn>
bool BindEntryPoint(HMODULE Module, const char* Name, Fn& Target) {
  Target = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(Module, Name)));
  return Target != nullptr;
}
