// The run-time binding of the GDI+ library (gdiplus.dll) for the canvas that
// draws anti-aliased through it. The library is loaded by the first user that
// counts itself in and unloaded when the last one counts itself out; while it
// is not loaded every canvas draws through the framework canvas.
#pragma once

#include <windows.h>

#include <cstdint>

// The GDI+ objects, opaque to its callers.
struct GpGraphics;
struct GpPen;
struct GpBrush;

// The entry points of the flat interface that the canvas calls; every
// function answers a status, 0 for success.
struct TGdiPlusEntryPoints {
  using TStatus = int;
  struct TStartupInput {
    std::uint32_t GdiplusVersion;
    void* DebugEventCallback;
    BOOL SuppressBackgroundThread;
    BOOL SuppressExternalCodecs;
  };
  TStatus(WINAPI* GdiplusStartup)(ULONG_PTR* Token, const TStartupInput* Input, void* Output);
  void(WINAPI* GdiplusShutdown)(ULONG_PTR Token);
  TStatus(WINAPI* GdipCreateFromHDC)(HDC DC, GpGraphics** Graphics);
  TStatus(WINAPI* GdipDeleteGraphics)(GpGraphics* Graphics);
  TStatus(WINAPI* GdipSetSmoothingMode)(GpGraphics* Graphics, int Mode);
  // Unit 2 is the pixel.
  TStatus(WINAPI* GdipCreatePen1)(std::uint32_t Color, float Width, int Unit, GpPen** Pen);
  TStatus(WINAPI* GdipDeletePen)(GpPen* Pen);
  TStatus(WINAPI* GdipSetPenColor)(GpPen* Pen, std::uint32_t Color);
  TStatus(WINAPI* GdipSetPenDashStyle)(GpPen* Pen, int Style);
  TStatus(WINAPI* GdipSetPenLineJoin)(GpPen* Pen, int Join);
  TStatus(WINAPI* GdipCreateSolidFill)(std::uint32_t Color, GpBrush** Brush);
  TStatus(WINAPI* GdipCreateHatchBrush)(int Style, std::uint32_t ForeColor, std::uint32_t BackColor, GpBrush** Brush);
  TStatus(WINAPI* GdipDeleteBrush)(GpBrush* Brush);
  TStatus(WINAPI* GdipDrawLine)(GpGraphics* Graphics, GpPen* Pen, float X1, float Y1, float X2, float Y2);
  TStatus(WINAPI* GdipFillRectangle)(GpGraphics* Graphics, GpBrush* Brush, float X, float Y, float Width, float Height);
};

// The library's start-up hook: GDI+ becomes allowed, with no library loaded
// and no user counted. Its shut-down hook has nothing to release.
void InitGdiPlusUnit();
void DoneGdiPlusUnit();

bool IsGdiPlusLoaded();
// Allowed and loaded: the canvases, pens and brushes made now draw through GDI+.
bool IsGdiPlusEnabled();
// Counts a user in; the first loads and starts the library when GDI+ is
// allowed. A library that does not load, or lacks an entry point, leaves
// GDI+ unloaded and the count raised. Both run on the GUI thread.
void GdiPlusAddRef();
// Counts a user out; the last one shuts the library down and unloads it.
void GdiPlusRelease();
// The bound entry points; only while the library is loaded.
const TGdiPlusEntryPoints& GdiPlus();
