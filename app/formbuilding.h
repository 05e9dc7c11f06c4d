// Building the program's forms by code: controls placed at their design
// rectangles (controlplacing.h), and the look every dialog of the program
// shares.
#pragma once

#include <cstdint>
#include <string>

#include "controlplacing.h"
#include "forms.h"

// The program's font on a form: "MS Sans Serif" of 11 pixels.
void SetProgramFont(TForm& Form);
// A dialog of the program: its caption, a dialog border, the client size,
// centred on the desktop, in the program's font.
void SetUpDialogForm(TForm& Form, const std::wstring& Caption, std::int32_t ClientWidth, std::int32_t ClientHeight);
