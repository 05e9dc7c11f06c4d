// The run-time binding of the GDI+ library (gdiplus.dll) for the canvas that
// draws anti-aliased through it. The library is loaded by the first user that
// counts itself in and unloaded when the last one counts itself out; while it
// is not loaded every canvas draws through the framework canvas.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "types.h"

// The GDI+ objects, opaque to its callers.
struct GpGraphics;
struct GpPen;
struct GpBrush;
struct GpPath;

// GDI+'s integer point has the framework point's layout, so point lists pass
// as they are.
static_assert(sizeof(TPoint) == 2 * sizeof(std::int32_t) && offsetof(TPoint, Y) == sizeof(std::int32_t));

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
  TStatus(WINAPI* GdipSetPenWidth)(GpPen* Pen, float Width);
  TStatus(WINAPI* GdipSetPenColor)(GpPen* Pen, std::uint32_t Color);
  TStatus(WINAPI* GdipSetPenDashStyle)(GpPen* Pen, int Style);
  TStatus(WINAPI* GdipSetPenLineJoin)(GpPen* Pen, int Join);
  TStatus(WINAPI* GdipCreateSolidFill)(std::uint32_t Color, GpBrush** Brush);
  TStatus(WINAPI* GdipCreateHatchBrush)(int Style, std::uint32_t ForeColor, std::uint32_t BackColor, GpBrush** Brush);
  TStatus(WINAPI* GdipDeleteBrush)(GpBrush* Brush);
  TStatus(WINAPI* GdipDrawLine)(GpGraphics* Graphics, GpPen* Pen, float X1, float Y1, float X2, float Y2);
  TStatus(WINAPI* GdipDrawLinesI)(GpGraphics* Graphics, GpPen* Pen, const TPoint* Points, int Count);
  TStatus(WINAPI* GdipDrawRectangle)(GpGraphics* Graphics, GpPen* Pen, float X, float Y, float Width, float Height);
  TStatus(WINAPI* GdipFillRectangle)(GpGraphics* Graphics, GpBrush* Brush, float X, float Y, float Width, float Height);
  TStatus(WINAPI* GdipDrawEllipse)(GpGraphics* Graphics, GpPen* Pen, float X, float Y, float Width, float Height);
  TStatus(WINAPI* GdipFillEllipse)(GpGraphics* Graphics, GpBrush* Brush, float X, float Y, float Width, float Height);
  // Angles in degrees, clockwise on the screen from the positive x axis.
  TStatus(WINAPI* GdipDrawArc)(GpGraphics* Graphics, GpPen* Pen, float X, float Y, float Width, float Height,
                               float StartAngle, float SweepAngle);
  TStatus(WINAPI* GdipDrawPolygonI)(GpGraphics* Graphics, GpPen* Pen, const TPoint* Points, int Count);
  // Fill mode 0 is alternate.
  TStatus(WINAPI* GdipFillPolygonI)(GpGraphics* Graphics, GpBrush* Brush, const TPoint* Points, int Count,
                                    int FillMode);
  TStatus(WINAPI* GdipCreatePath)(int FillMode, GpPath** Path);
  TStatus(WINAPI* GdipDeletePath)(GpPath* Path);
  TStatus(WINAPI* GdipAddPathArc)(GpPath* Path, float X, float Y, float Width, float Height, float StartAngle,
                                  float SweepAngle);
  TStatus(WINAPI* GdipAddPathLine)(GpPath* Path, float X1, float Y1, float X2, float Y2);
  TStatus(WINAPI* GdipDrawPath)(GpGraphics* Graphics, GpPen* Pen, GpPath* Path);
  TStatus(WINAPI* GdipFillPath)(GpGraphics* Graphics, GpBrush* Brush, GpPath* Path);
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

// How the library is loaded: LoadLibraryW unless replaced. Tests stand for a
// system without GDI+ by a loader that answers nullptr, or one that loads some
// other library, which lacks the entry points. Answers the loader replaced.
using TGdiPlusLoader = HMODULE (*)(const wchar_t* FileName);
TGdiPlusLoader SetGdiPlusLoader(TGdiPlusLoader Loader);
