/*
 * Gives a form the shared font and sets up dialogs around it.
 */
#include "formbuilding.h"

void SetProgramFont(TForm& Form) {
  Form.Font().SetName(L"MS Sans Serif");
  // A negative height measures the characters themselves, not the whole text cell.
  Form.Font().SetHeight(-11);
}

void SetUpDialogForm(TForm& Form, const std::wstring& Caption, std::int32_t ClientWidth, std::int32_t ClientHeight) {
  Form.SetCaption(Caption);
  Form.SetBorderStyle(bsDialog);
  Form.SetPosition(poDesktopCenter);
  SetProgramFont(Form);
  Form.SetClientWidth(ClientWidth);
  Form.SetClientHeight(ClientHeight);
}
