// Creating and asking COM objects for an interface into a reference-holding
// pointer, by the interface's identifier.
#pragma once

#include "iedsplatform_win32.h"

// A new in-process object of Class, or nil when it cannot be made.
template <typename T>
ComPtr<T> CreateIEComObject(const CLSID& Class, REFIID Iid) {
  ComPtr<T> Result;
  if (FAILED(CoCreateInstance(Class, nullptr, CLSCTX_INPROC, Iid,
                              reinterpret_cast<void**>(Result.ReleaseAndGetAddressOf())))) {
    Result.Reset();
  }
  return Result;
}

// Object's interface Iid, or nil (also for a nil Object).
template <typename T>
ComPtr<T> QueryIE(IUnknown* Object, REFIID Iid) {
  ComPtr<T> Result;
  if (Object == nullptr ||
      FAILED(Object->QueryInterface(Iid, reinterpret_cast<void**>(Result.ReleaseAndGetAddressOf())))) {
    Result.Reset();
  }
  return Result;
}

// Where a call that hands out an interface writes it, the old one released.
template <typename T>
void** OutIE(ComPtr<T>& Pointer) {
  return reinterpret_cast<void**>(Pointer.ReleaseAndGetAddressOf());
}
