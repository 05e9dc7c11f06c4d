/*
 * Wraps the platform's BUTTON window class as push button, check box and radio button.
 * CreateParams picks the button style, and Dispatch turns the window's BN_CLICKED notification
 * into Click or UserClicked. The checked state lives in FChecked, so it can be set before a window
 * exists; InitializeWindow hands it to each new window.
 */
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
  // Without a window nothing is sent; CreateParams reads FDefault when one is made.
  if (HandleAllocated()) SendMessageW(Handle(), BM_SETSTYLE, Value ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void TButton::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.WinClassName = L"TButton";
  Params.SubClassOf = L"BUTTON";
  Params.Style |= FDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

void TButton::Click() {
  // The form's modal result is set before the inherited Click, so code run from there can still
  // change it.
  if (TCustomForm* Form = ParentForm(); Form != nullptr && FModalResult != mrNone) Form->SetModalResult(FModalResult);
  TWinControl::Click();
}

void TButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_COMMAND:
      if (HIWORD(Message.WParam) == BN_CLICKED) Click();
      return;
    case CM_DIALOGKEY:
      if (((Message.WParam == VK_RETURN && TakesEnter()) || (Message.WParam == VK_ESCAPE && FCancel)) && CanFocus()) {
        Click();
        Message.Result = 1;
      }
      return;
    default: TWinControl::Dispatch(Message);
  }
}

// A focused button takes Enter for itself. The default button takes it only while the focus is on
// something other than a TButton, so two buttons never answer the same key.
bool TButton::TakesEnter() const {
  // The form's active control is the one with the focus whenever the form
  // has it, as it does when a key reaches it.
  const TCustomForm* Form = ParentForm();
  const TWinControl* const Focused = Form != nullptr ? Form->ActiveControl() : nullptr;
  if (Focused == this) return true;
  return FDefault && dynamic_cast<const TButton*>(Focused) == nullptr;
}

TButtonControl::TButtonControl(TComponent* AOwner, std::int32_t Width) : TWinControl(AOwner) {
  FControlStyle = csSetCaption | csDoubleClicks;
  SetParentColor(true);
  SetBounds(0, 0, Width, 17);
}

void TButtonControl::CreateButtonParams(TCreateParams& Params, const wchar_t* ClassName, DWORD ButtonStyle) {
  TWinControl::CreateParams(Params);
  Params.WinClassName = ClassName;
  Params.SubClassOf = L"BUTTON";
  Params.Style |= ButtonStyle;
}

void TButtonControl::InitializeWindow() {
  TWinControl::InitializeWindow();
  SendMessageW(Handle(), BM_SETCHECK, FChecked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// Answers whether the value changed, which keeps callers from clicking when the same value is set
// again.
bool TButtonControl::StoreChecked(bool Value) {
  if (Value == FChecked) return false;
  FChecked = Value;
  if (HandleAllocated()) SendMessageW(Handle(), BM_SETCHECK, Value ? BST_CHECKED : BST_UNCHECKED, 0);
  return true;
}

// Setting the state from code counts as a click, except while the component is being loaded, when
// stored values must not set off handlers.
void TButtonControl::ClickUnlessLoading() {
  if ((ComponentState() & csLoading) == 0) Click();
}

void TButtonControl::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_COMMAND) {
    if (HIWORD(Message.WParam) == BN_CLICKED) UserClicked();
    return;
  }
  TWinControl::Dispatch(Message);
}

TCheckBox::TCheckBox(TComponent* AOwner) : TButtonControl(AOwner, 97) { SetTabStop(true); }

void TCheckBox::CreateParams(TCreateParams& Params) {
  CreateButtonParams(Params, L"TCheckBox", BS_CHECKBOX | (FAlignment == taLeftJustify ? BS_LEFTTEXT : 0));
}

void TCheckBox::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TCheckBox::SetChecked(bool Value) {
  if (StoreChecked(Value)) ClickUnlessLoading();
}

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner, 113) {}

void TRadioButton::CreateParams(TCreateParams& Params) { CreateButtonParams(Params, L"TRadioButton", BS_RADIOBUTTON); }

void TRadioButton::SetChecked(bool Value) {
  // Only the checked button of a group is a tab stop.
  if (Value != Checked()) SetTabStop(Value);
  // Unchecking ends here, without a click. This also stops the recursion, since the loop below
  // calls SetChecked(false) on the siblings.
  if (!StoreChecked(Value) || !Value) return;
  if (Parent() != nullptr) {
    // The group is all radio buttons directly on the same parent. They are cleared before the
    // click, so its handler finds one button checked.
    for (int Index = 0; Index < Parent()->ControlCount(); ++Index) {
      auto* Sibling = dynamic_cast<TRadioButton*>(Parent()->Controls(Index));
      if (Sibling != nullptr && Sibling != this) Sibling->SetChecked(false);
    }
  }
  ClickUnlessLoading();
}
