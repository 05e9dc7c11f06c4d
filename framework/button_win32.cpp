#include "forms.h"
#include "stdctrls.h"

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = csSetCaption | csDoubleClicks;
  SetParentColor(true);
  SetTabStop(true);
  SetBounds(0, 0, 75, 25);
}

void TButton::SetDefault(bool Value) {
  if (Value == FDefault) return;
  FDefault = Value;
  if (HandleAllocated()) SendMessageW(Handle(), BM_SETSTYLE, Value ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void TButton::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.WinClassName = L"TButton";
  Params.SubClassOf = L"BUTTON";
  Params.Style |= FDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

void TButton::Click() {
  if (TCustomForm* Form = ParentForm(); Form != nullptr && FModalResult != mrNone) Form->SetModalResult(FModalResult);
  TWinControl::Click();
}

void TButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_COMMAND:
      if (HIWORD(Message.WParam) == BN_CLICKED) Click();
      return;
    case CM_DIALOGKEY:
      if (((Message.WParam == VK_RETURN && FDefault) || (Message.WParam == VK_ESCAPE && FCancel)) && CanFocus()) {
        Click();
        Message.Result = 1;
      }
      return;
    default: TWinControl::Dispatch(Message);
  }
}

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = csSetCaption | csDoubleClicks;
  SetParentColor(true);
  SetTabStop(true);
  SetBounds(0, 0, 97, 17);
}

void TCheckBox::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.WinClassName = L"TCheckBox";
  Params.SubClassOf = L"BUTTON";
  Params.Style |= BS_CHECKBOX;
}

void TCheckBox::InitializeWindow() {
  TWinControl::InitializeWindow();
  SendMessageW(Handle(), BM_SETCHECK, FChecked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TCheckBox::SetChecked(bool Value) {
  if (Value == FChecked) return;
  FChecked = Value;
  if (HandleAllocated()) SendMessageW(Handle(), BM_SETCHECK, Value ? BST_CHECKED : BST_UNCHECKED, 0);
  if ((ComponentState() & csLoading) == 0) Click();
}

void TCheckBox::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_COMMAND) {
    if (HIWORD(Message.WParam) == BN_CLICKED) SetChecked(!FChecked);
    return;
  }
  TWinControl::Dispatch(Message);
}

TRadioButton::TRadioButton(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = csSetCaption | csDoubleClicks;
  SetParentColor(true);
  SetBounds(0, 0, 113, 17);
}

void TRadioButton::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.WinClassName = L"TRadioButton";
  Params.SubClassOf = L"BUTTON";
  Params.Style |= BS_RADIOBUTTON;
}

void TRadioButton::InitializeWindow() {
  TWinControl::InitializeWindow();
  SendMessageW(Handle(), BM_SETCHECK, FChecked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TRadioButton::SetChecked(bool Value) {
  if (Value == FChecked) return;
  FChecked = Value;
  // Only the checked button of a group is a tab stop.
  SetTabStop(Value);
  if (HandleAllocated()) SendMessageW(Handle(), BM_SETCHECK, Value ? BST_CHECKED : BST_UNCHECKED, 0);
  if (!Value) return;
  if (Parent() != nullptr) {
    for (int Index = 0; Index < Parent()->ControlCount(); ++Index) {
      auto* Sibling = dynamic_cast<TRadioButton*>(Parent()->Controls(Index));
      if (Sibling != nullptr && Sibling != this) Sibling->SetChecked(false);
    }
  }
  if ((ComponentState() & csLoading) == 0) Click();
}

void TRadioButton::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_COMMAND) {
    if (HIWORD(Message.WParam) == BN_CLICKED) SetChecked(true);
    return;
  }
  TWinControl::Dispatch(Message);
}
