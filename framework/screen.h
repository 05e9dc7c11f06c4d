// The screen object: the display's size and work area, the fonts installed,
// the forms that exist, and the table of mouse pointers by number.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "component.h"
#include "controls.h"

class TCustomForm;
class TForm;

class TScreen : public TComponent {
 public:
  explicit TScreen(TComponent* AOwner);
  ~TScreen() override;

  // The pointer of a number: the platform's at the negative numbers, those
  // set by the program at others; the default arrow for an unknown number.
  HCURSOR Cursors(TCursor Index) const;
  // Sets the pointer of a number; nullptr removes a program's pointer. The
  // table destroys the pointers the program gave it when it goes.
  void SetCursors(TCursor Index, HCURSOR Handle);
  // A pointer for the whole program (crDefault: each control's own).
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);

  // The names of the installed font families, sorted.
  const std::vector<std::wstring>& Fonts();

  std::int32_t Width() const { return GetSystemMetrics(SM_CXSCREEN); }
  std::int32_t Height() const { return GetSystemMetrics(SM_CYSCREEN); }
  std::int32_t DesktopLeft() const { return GetSystemMetrics(SM_XVIRTUALSCREEN); }
  std::int32_t DesktopTop() const { return GetSystemMetrics(SM_YVIRTUALSCREEN); }
  std::int32_t DesktopWidth() const { return GetSystemMetrics(SM_CXVIRTUALSCREEN); }
  std::int32_t DesktopHeight() const { return GetSystemMetrics(SM_CYVIRTUALSCREEN); }
  // The primary screen less the task bar.
  TRect WorkAreaRect() const;
  std::int32_t PixelsPerInch() const { return FPixelsPerInch; }

  int FormCount() const { return static_cast<int>(FForms.size()); }
  TCustomForm* Forms(int Index) const { return FForms.at(Index); }
  void AddForm(TCustomForm* Form) { FForms.push_back(Form); }
  void RemoveForm(TCustomForm* Form);
  // The form whose window is active, or that owns the active window (a
  // dialog it opened); nullptr when the active window is none of ours.
  TCustomForm* ActiveCustomForm() const;
  // The same, when that form is a TForm.
  TForm* ActiveForm() const;

 private:
  std::map<TCursor, HCURSOR> FCursors;
  // The pointers the program set, which the table destroys.
  std::map<TCursor, HCURSOR> FOwnCursors;
  TCursor FCursor = crDefault;
  std::vector<std::wstring> FFonts;
  std::vector<TCustomForm*> FForms;
  std::int32_t FPixelsPerInch;
};

// The program's screen object, made with Application.
extern TScreen* Screen;
