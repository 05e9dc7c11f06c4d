/*
 * Loads gdiplus.dll on demand, binds its flat functions and keeps one process-wide record of the
 * result. GdiPlusAddRef and GdiPlusRelease drive the life cycle through a use count, and the query
 * functions only read that record. InitGdiPlusUnit has to run first, since until then users are
 * counted but nothing is loaded.
 */
#include <utility>

#include "iedllbinding.h"
#include "iegdiplus.h"

namespace {

struct TGdiPlusModule {
  bool Allowed = false;
  // Doubles as the loaded flag: it is set only after every entry point is bound and GDI+ has
  // started.
  HMODULE Library = nullptr;
  std::int32_t UseCount = 0;
  // Filled by GdiplusStartup and handed back to GdiplusShutdown.
  ULONG_PTR Token = 0;
  TGdiPlusEntryPoints EntryPoints{};
};

TGdiPlusModule Module;

// Wraps LoadLibraryW because its WINAPI calling convention differs from that of a plain
// TGdiPlusLoader pointer on 32-bit Windows.
HMODULE LoadSystemLibrary(const wchar_t* FileName) { return LoadLibraryW(FileName); }

TGdiPlusLoader Loader = LoadSystemLibrary;

// The chain stops at the first entry point that fails to bind. A function added to
// TGdiPlusEntryPoints needs its own line here, or its pointer stays null.
bool BindAll(HMODULE Library, TGdiPlusEntryPoints& Points) {
  return BindEntryPoint(Library, "GdiplusStartup", Points.GdiplusStartup) &&
         BindEntryPoint(Library, "GdiplusShutdown", Points.GdiplusShutdown) &&
         BindEntryPoint(Library, "GdipCreateFromHDC", Points.GdipCreateFromHDC) &&
         BindEntryPoint(Library, "GdipDeleteGraphics", Points.GdipDeleteGraphics) &&
         BindEntryPoint(Library, "GdipSetSmoothingMode", Points.GdipSetSmoothingMode) &&
         BindEntryPoint(Library, "GdipCreatePen1", Points.GdipCreatePen1) &&
         BindEntryPoint(Library, "GdipDeletePen", Points.GdipDeletePen) &&
         BindEntryPoint(Library, "GdipSetPenWidth", Points.GdipSetPenWidth) &&
         BindEntryPoint(Library, "GdipSetPenColor", Points.GdipSetPenColor) &&
         BindEntryPoint(Library, "GdipSetPenDashStyle", Points.GdipSetPenDashStyle) &&
         BindEntryPoint(Library, "GdipSetPenLineJoin", Points.GdipSetPenLineJoin) &&
         BindEntryPoint(Library, "GdipCreateSolidFill", Points.GdipCreateSolidFill) &&
         BindEntryPoint(Library, "GdipCreateHatchBrush", Points.GdipCreateHatchBrush) &&
         BindEntryPoint(Library, "GdipDeleteBrush", Points.GdipDeleteBrush) &&
         BindEntryPoint(Library, "GdipDrawLine", Points.GdipDrawLine) &&
         BindEntryPoint(Library, "GdipDrawLinesI", Points.GdipDrawLinesI) &&
         BindEntryPoint(Library, "GdipDrawRectangle", Points.GdipDrawRectangle) &&
         BindEntryPoint(Library, "GdipFillRectangle", Points.GdipFillRectangle) &&
         BindEntryPoint(Library, "GdipDrawEllipse", Points.GdipDrawEllipse) &&
         BindEntryPoint(Library, "GdipFillEllipse", Points.GdipFillEllipse) &&
         BindEntryPoint(Library, "GdipDrawArc", Points.GdipDrawArc) &&
         BindEntryPoint(Library, "GdipDrawPolygonI", Points.GdipDrawPolygonI) &&
         BindEntryPoint(Library, "GdipFillPolygonI", Points.GdipFillPolygonI) &&
         BindEntryPoint(Library, "GdipCreatePath", Points.GdipCreatePath) &&
         BindEntryPoint(Library, "GdipDeletePath", Points.GdipDeletePath) &&
         BindEntryPoint(Library, "GdipAddPathArc", Points.GdipAddPathArc) &&
         BindEntryPoint(Library, "GdipAddPathLine", Points.GdipAddPathLine) &&
         BindEntryPoint(Library, "GdipDrawPath", Points.GdipDrawPath) &&
         BindEntryPoint(Library, "GdipFillPath", Points.GdipFillPath);
}

void LoadLibraryOnce() {
  const HMODULE Library = Loader(L"gdiplus.dll");
  if (Library == nullptr) return;
  // Bound into a local first, so a partly filled table never reaches Module.
  TGdiPlusEntryPoints Points{};
  // Version 1, no debug callback, GDI+'s own background thread and codecs.
  const TGdiPlusEntryPoints::TStartupInput Input{1, nullptr, FALSE, FALSE};
  // The order matters: GdiplusStartup is itself one of the pointers that BindAll fills, so it is
  // called only once binding has succeeded.
  if (!BindAll(Library, Points) || Points.GdiplusStartup(&Module.Token, &Input, nullptr) != 0) {
    FreeLibrary(Library);
    return;
  }
  Module.EntryPoints = Points;
  Module.Library = Library;
}

}  // namespace

void InitGdiPlusUnit() {
  Module.Allowed = true;
  Module.Library = nullptr;
  Module.UseCount = 0;
}

void DoneGdiPlusUnit() {}

bool IsGdiPlusLoaded() { return Module.Library != nullptr; }

bool IsGdiPlusEnabled() { return Module.Allowed && IsGdiPlusLoaded(); }

void GdiPlusAddRef() {
  ++Module.UseCount;
  // Tests the library, not the count, so after a failed load each later user tries again.
  if (!IsGdiPlusLoaded() && Module.Allowed) LoadLibraryOnce();
}

void GdiPlusRelease() {
  --Module.UseCount;
  // With two users the count goes 2, 1, 0, and only the second release unloads.
  if (IsGdiPlusLoaded() && Module.UseCount == 0) {
    // Shutdown runs code inside the library, so it must come before FreeLibrary.
    Module.EntryPoints.GdiplusShutdown(Module.Token);
    FreeLibrary(Module.Library);
    Module.Library = nullptr;
  }
}

const TGdiPlusEntryPoints& GdiPlus() { return Module.EntryPoints; }

// Affects only the next load; a library already loaded stays in use.
TGdiPlusLoader SetGdiPlusLoader(TGdiPlusLoader Value) { return std::exchange(Loader, Value); }
