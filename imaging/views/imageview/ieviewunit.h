// The view unit's library-wide settings, read once at library start-up, and
// its start-up and shut-down hooks.
#pragma once

#include <windows.h>

#include <cstdint>

struct TIEViewGlobals {
  std::int32_t ScreenBitsPerPixel = 0;
  bool RemoteSession = false;
  std::int32_t DefaultDpiX = 300;
  std::int32_t DefaultDpiY = 300;
  bool HasMMX = false;
  std::int32_t EdgeX = 0;
  std::int32_t EdgeY = 0;
  std::int32_t BorderX = 0;
  std::int32_t BorderY = 0;
  std::int32_t HScrollHeight = 0;
  std::int32_t VScrollWidth = 0;
  // Below this zoom (percent) in both directions no pixel grid is drawn.
  double PixelGridMinZoom = 400;
  // Solid, width 1, inverting what it draws over; nil outside start-up and shut-down.
  HPEN InvertingPen = nullptr;
};

const TIEViewGlobals& ViewGlobals();

// Sets every view global from the screen, the session and the processor, and
// the library's screen resolution (IEScreenDpiX, IEScreenDpiY).
void InitViewGlobals();
void InitImageViewUnit();
// Frees the inverting pen and releases the gradient library when it was loaded.
void DoneImageViewUnit();
