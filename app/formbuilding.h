// Building the program's forms by code: controls placed at their design
// rectangles, and the look every dialog of the program shares.
#pragma once

#include <cstdint>
#include <string>

#include "forms.h"

// A control owned by Form, placed in Parent at a design rectangle.
template <typename TControlClass>
TControlClass* Place(TForm& Form, TWinControl* Parent, std::int32_t Left, std::int32_t Top, std::int32_t Width,
                     std::int32_t Height) {
  auto* Control = new TControlClass(&Form);
  Control->SetParent(Parent);
  Control->SetBounds(Left, Top, Width, Height);
  return Control;
}

template <typename TControlClass>
TControlClass* PlaceCaptioned(TForm& Form, TWinControl* Parent, const wchar_t* Caption, std::int32_t Left,
                              std::int32_t Top, std::int32_t Width, std::int32_t Height) {
  auto* Control = Place<TControlClass>(Form, Parent, Left, Top, Width, Height);
  Control->SetCaption(Caption);
  return Control;
}

// The program's font on a form: "MS Sans Serif" of 11 pixels.
void SetProgramFont(TForm& Form);
// A dialog of the program: its caption, a dialog border, the client size,
// centred on the desktop, in the program's font.
void SetUpDialogForm(TForm& Form, const std::wstring& Caption, std::int32_t ClientWidth, std::int32_t ClientHeight);
