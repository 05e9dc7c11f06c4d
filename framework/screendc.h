// The screen's device context for the span of a scope.
#pragma once

#include <windows.h>

class TScreenDC {
 public:
  TScreenDC() : FHandle(GetDC(nullptr)) {}
  TScreenDC(const TScreenDC&) = delete;
  TScreenDC& operator=(const TScreenDC&) = delete;
  ~TScreenDC() { ReleaseDC(nullptr, FHandle); }

  HDC Handle() const { return FHandle; }
  int DeviceCaps(int Index) const { return GetDeviceCaps(FHandle, Index); }

 private:
  HDC FHandle;
};
