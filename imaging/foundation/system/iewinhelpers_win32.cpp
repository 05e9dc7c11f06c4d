/*
 * Wraps a handful of Win32 calls for the rest of the library: opening the clipboard with retries,
 * asking about mouse buttons and the session, turning a LOGFONTW into a style set, and driving
 * scroll bars. The scroll-bar functions take a Flat flag and choose at each call between an entry
 * point bound from comctl32 and the plain user32 function. The bound pointers sit in one
 * process-wide object that is built the first time a call with Flat set needs it, so code that
 * passes Flat as false doesn't cause comctl32 to be looked up. A null pointer in that object is
 * the signal to use the plain function.
 */
#include "iedllbinding.h"
#include "iewinhelpers.h"

// Only one window at a time can hold the clipboard open, so an attempt fails while another program
// is using it; waiting briefly usually outlasts that. After true the caller owns the open
// clipboard and must call CloseClipboard, or other programs stay locked out.
bool OpenClipboardRetry(HWND Owner) {
  for (int Try = 0; Try < 10; ++Try) {
    if (OpenClipboard(Owner)) return true;
    // The pause follows each failed try, the tenth included, so a false result comes after about
    // 10 x 20 = 200 ms during which the calling thread is blocked.
    Sleep(20);
  }
  return false;
}

// GetAsyncKeyState reports the physical buttons and ignores the user's left/right swap, so the
// swap setting decides which key code counts as primary. With swapped buttons, holding the
// physical right button gives true and holding the left gives false.
bool IsPrimaryMouseButtonDown() {
  const bool Swapped = GetSystemMetrics(SM_SWAPBUTTON) != 0;
  // The key state is a signed 16-bit value whose top bit means "down now", hence the test for a
  // negative number; the low bit, which can be set after an earlier press, doesn't make it
  // negative.
  return (GetAsyncKeyState(VK_LBUTTON) < 0 && !Swapped) || (GetAsyncKeyState(VK_RBUTTON) < 0 && Swapped);
}

// The metric is read on each call and not kept, so a session that moves between the console and a
// remote client is seen at the next call.
bool IsRemoteSession() { return GetSystemMetrics(SM_REMOTESESSION) != 0; }

// Builds the set by or-ing one bit per style into an empty set, so the styles are independent of
// each other. A weight of 700 with lfItalic set gives fsBold and fsItalic; a null pointer gives
// the empty set.
TFontStyles LogFontToFontStyles(const LOGFONTW* LogFont) {
  TFontStyles Styles = 0;
  if (LogFont == nullptr) return Styles;
  // The weight is a scale, not a flag: FW_BOLD is 700, so 800 counts as bold while a semi-bold 600
  // does not.
  if (LogFont->lfWeight >= FW_BOLD) Styles |= FontStyleBit(fsBold);
  if (LogFont->lfItalic) Styles |= FontStyleBit(fsItalic);
  if (LogFont->lfUnderline) Styles |= FontStyleBit(fsUnderline);
  if (LogFont->lfStrikeOut) Styles |= FontStyleBit(fsStrikeOut);
  return Styles;
}

namespace {

// The flat scroll-bar functions of comctl32, bound on first use; a missing one
// falls back to the plain function.
struct TFlatScrollBar {
  using SetRangeFn = BOOL(WINAPI*)(HWND, int, int, int, BOOL);
  using SetInfoFn = int(WINAPI*)(HWND, int, LPSCROLLINFO, BOOL);
  using SetPosFn = int(WINAPI*)(HWND, int, int, BOOL);
  using EnableFn = BOOL(WINAPI*)(HWND, int, UINT);
  using ShowFn = BOOL(WINAPI*)(HWND, int, BOOL);

  // The pointers start null and stay so unless the constructor binds them; the wrappers below test
  // a pointer before calling through it.
  SetRangeFn SetRange = nullptr;
  SetInfoFn SetInfo = nullptr;
  SetPosFn SetPos = nullptr;
  EnableFn Enable = nullptr;
  ShowFn Show = nullptr;

  // Prefers the copy of comctl32 that the process has already loaded and loads one only if there
  // is none. The module is not freed here, because the bound pointers are kept until the process
  // ends and would dangle if the library were unloaded.
  TFlatScrollBar() {
    HMODULE Module = GetModuleHandleW(L"comctl32.dll");
    if (Module == nullptr) Module = LoadLibraryW(L"comctl32.dll");
    // Leaving early keeps the five pointers null, so flat requests are then served by the plain
    // functions.
    if (Module == nullptr) return;
    // The export name and the member's function type must describe the same function, since
    // nothing checks the signature at run time. Each entry point is bound separately, so the lack
    // of one doesn't turn off the others.
    BindEntryPoint(Module, "FlatSB_SetScrollRange", SetRange);
    BindEntryPoint(Module, "FlatSB_SetScrollInfo", SetInfo);
    BindEntryPoint(Module, "FlatSB_SetScrollPos", SetPos);
    BindEntryPoint(Module, "FlatSB_EnableScrollBar", Enable);
    BindEntryPoint(Module, "FlatSB_ShowScrollBar", Show);
  }
};

// The local static is constructed during the first call, and the language guarantees that this
// happens once even when several threads arrive together. Later calls only return the reference.
const TFlatScrollBar& FlatScrollBar() {
  static const TFlatScrollBar Bound;
  return Bound;
}

}  // namespace

// The order of the condition matters: with Flat false the right side isn't evaluated and comctl32
// isn't touched. The scroll functions below that test a bound pointer rely on the same short
// circuit.
void IESetScrollRange(HWND Wnd, int Bar, int Min, int Max, bool Redraw, bool Flat) {
  if (Flat && FlatScrollBar().SetRange) {
    FlatScrollBar().SetRange(Wnd, Bar, Min, Max, Redraw);
  } else {
    SetScrollRange(Wnd, Bar, Min, Max, Redraw);
  }
}

int IESetScrollInfo(HWND Wnd, int Bar, const SCROLLINFO& Info, bool Redraw, bool Flat) {
  // Both API functions take a pointer to a non-const SCROLLINFO, so a local copy is handed over
  // and the caller's structure stays unchanged.
  SCROLLINFO Copy = Info;
  // Either path returns what the API returns, which is the current position of the scroll box,
  // possibly limited by the range and page just set.
  if (Flat && FlatScrollBar().SetInfo) return FlatScrollBar().SetInfo(Wnd, Bar, &Copy, Redraw);
  return SetScrollInfo(Wnd, Bar, &Copy, Redraw);
}

// Changes the page size alone by going through IESetScrollInfo, so the choice between flat and
// plain is made there. The resulting position is dropped; a caller that needs it after a page
// change must read it back.
void IESetScrollPage(HWND Wnd, int Bar, int Page, bool Redraw, bool Flat) {
  SCROLLINFO Info{};
  // Windows uses cbSize to recognise the structure, so it must be set before the call.
  Info.cbSize = sizeof Info;
  // The mask limits the call to nPage. The zeroed range and position fields are ignored; adding
  // their bits without filling them would reset the bar to 0.
  Info.fMask = SIF_PAGE;
  // nPage is unsigned, so Page should be 0 or more: -1 would turn into 4294967295.
  Info.nPage = static_cast<UINT>(Page);
  IESetScrollInfo(Wnd, Bar, Info, Redraw, Flat);
}

// Both API functions return the previous position, which is dropped here; use IESetScrollInfo when
// a position is needed back.
void IESetScrollPos(HWND Wnd, int Bar, int Pos, bool Redraw, bool Flat) {
  if (Flat && FlatScrollBar().SetPos) {
    FlatScrollBar().SetPos(Wnd, Bar, Pos, Redraw);
  } else {
    SetScrollPos(Wnd, Bar, Pos, Redraw);
  }
}

// Arrows takes the ESB_ values of EnableScrollBar, for example ESB_DISABLE_BOTH to grey both
// arrows. The success result is not passed on, so a caller can't tell whether the state changed.
void IEEnableScrollBar(HWND Wnd, int Bar, UINT Arrows, bool Flat) {
  if (Flat && FlatScrollBar().Enable) {
    FlatScrollBar().Enable(Wnd, Bar, Arrows);
  } else {
    // The plain function takes the bar as UINT while the flat one takes int, hence the cast on
    // this path only.
    EnableScrollBar(Wnd, static_cast<UINT>(Bar), Arrows);
  }
}

// Two things are called Show here: the member is the bound function pointer, the parameter says
// whether the bar is to be visible.
void IEShowScrollBar(HWND Wnd, int Bar, bool Show, bool Flat) {
  if (Flat && FlatScrollBar().Show) {
    FlatScrollBar().Show(Wnd, Bar, Show);
  } else {
    ShowScrollBar(Wnd, Bar, Show);
  }
}
