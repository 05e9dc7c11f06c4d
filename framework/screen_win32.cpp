/*
 * Answers screen-wide questions for the framework: pixel density, cursors by number, font
 * families, the work area and the active form. FCursors is the table that lookups read, while
 * FOwnCursors lists the handles in it that the screen has to destroy. The active form is worked
 * out from the window system at each call, whereas the font list is built once and kept.
 */
#include <algorithm>

#include "forms.h"
#include "screen.h"
#include "screendc.h"

TScreen* Screen = nullptr;

namespace {

int CALLBACK AddFontFamily(const LOGFONTW* Font, const TEXTMETRICW*, DWORD, LPARAM Data) {
  auto* Names = reinterpret_cast<std::vector<std::wstring>*>(Data);
  // Vertical variants ('@' names) are families of their own.
  Names->emplace_back(Font->lfFaceName);
  // A nonzero result keeps the enumeration going.
  return 1;
}

}  // namespace

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner), FPixelsPerInch(TScreenDC().DeviceCaps(LOGPIXELSY)) {
  const struct {
    TCursor Number;
    const wchar_t* Resource;
  } System[] = {{crArrow, IDC_ARROW},          {crCross, IDC_CROSS},
                {crIBeam, IDC_IBEAM},          {crSizeNESW, IDC_SIZENESW},
                {crSizeNS, IDC_SIZENS},        {crSizeNWSE, IDC_SIZENWSE},
                {crSizeWE, IDC_SIZEWE},        {crUpArrow, IDC_UPARROW},
                {crHourGlass, IDC_WAIT},       {crNo, IDC_NO},
                {crAppStart, IDC_APPSTARTING}, {crHelp, IDC_HELP},
                {crHandPoint, IDC_HAND},       {crSizeAll, IDC_SIZEALL}};
  // These are shared system cursors, which must not be destroyed, so they stay out of FOwnCursors.
  for (const auto& Entry : System) FCursors[Entry.Number] = LoadCursorW(nullptr, Entry.Resource);
  // Cursors() falls back on this entry with at(), which would throw without it.
  FCursors[crDefault] = FCursors[crArrow];
  FCursors[crNone] = nullptr;
}

TScreen::~TScreen() {
  for (const auto& [Number, Handle] : FOwnCursors) DestroyCursor(Handle);
}

HCURSOR TScreen::Cursors(TCursor Index) const {
  const auto Found = FCursors.find(Index);
  return Found != FCursors.end() ? Found->second : FCursors.at(crDefault);
}

void TScreen::SetCursors(TCursor Index, HCURSOR Handle) {
  if (const auto Own = FOwnCursors.find(Index); Own != FOwnCursors.end()) {
    // Setting the same handle again must not destroy it, as it is stored once more below.
    if (Own->second != Handle) DestroyCursor(Own->second);
    FOwnCursors.erase(Own);
  }
  // Only numbers above crDefault lose their entry and fall back to the default; the others keep a
  // null handle.
  if (Handle == nullptr && Index > crDefault) {
    FCursors.erase(Index);
    return;
  }
  FCursors[Index] = Handle;
  if (Handle != nullptr) FOwnCursors[Index] = Handle;
}

void TScreen::SetCursor(TCursor Value) {
  if (Value == FCursor) return;
  FCursor = Value;
  // The pointer changes now, not at the next mouse move.
  if (Value != crDefault) {
    ::SetCursor(Cursors(Value));
  } else {
    // Setting the pointer where it already is makes the system ask the window beneath for its
    // cursor again.
    POINT Point;
    GetCursorPos(&Point);
    SetCursorPos(Point.x, Point.y);
  }
}

const std::vector<std::wstring>& TScreen::Fonts() {
  if (FFonts.empty()) {
    TScreenDC DC;
    LOGFONTW Filter{};
    Filter.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(DC.Handle(), &Filter, AddFontFamily, reinterpret_cast<LPARAM>(&FFonts), 0);
    // A family is reported once per character set, and unique() drops only adjacent duplicates,
    // hence the sort.
    std::sort(FFonts.begin(), FFonts.end());
    FFonts.erase(std::unique(FFonts.begin(), FFonts.end()), FFonts.end());
  }
  return FFonts;
}

TRect TScreen::WorkAreaRect() const {
  RECT Area;
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &Area, 0)) return TRect{0, 0, Width(), Height()};
  return TRect{Area.left, Area.top, Area.right, Area.bottom};
}

void TScreen::RemoveForm(TCustomForm* Form) { std::erase(FForms, Form); }

TCustomForm* TScreen::ActiveCustomForm() const {
  // Climbing the owners finds the form behind an active window that is no form itself, such as a
  // message box.
  for (HWND Window = GetActiveWindow(); Window != nullptr; Window = GetWindow(Window, GW_OWNER)) {
    for (TCustomForm* Form : FForms) {
      if (Form->HandleAllocated() && Form->Handle() == Window) return Form;
    }
  }
  return nullptr;
}

TForm* TScreen::ActiveForm() const { return dynamic_cast<TForm*>(ActiveCustomForm()); }
