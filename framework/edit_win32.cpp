/*
 * Wraps the platform's EDIT control as a single-line edit and, derived from it, a multi-line memo.
 * Properties are kept in fields and reach the window in two ways: CreateParams and
 * InitializeWindow apply them to a new window, and setters either send a message to the existing
 * one or recreate it. Text changes from the user and from code both end in Change, with
 * FSettingText keeping the two apart.
 */
#include "stdctrls.h"

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = csSetCaption | csDoubleClicks;
  SetColor(clWindow);
  SetTabStop(true);
  SetBounds(0, 0, 121, 21);
}

void TEdit::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.WinClassName = L"TEdit";
  Params.SubClassOf = L"EDIT";
  Params.Style |= ES_AUTOHSCROLL;
  Params.ExStyle |= WS_EX_CLIENTEDGE;
  if (FReadOnly) Params.Style |= ES_READONLY;
}

void TEdit::InitializeWindow() {
  TWinControl::InitializeWindow();
  // The limit is window state, not a style, so it is sent again for each new window.
  SendMessageW(Handle(), EM_LIMITTEXT, static_cast<WPARAM>(FMaxLength), 0);
}

void TEdit::SetReadOnly(bool Value) {
  FReadOnly = Value;
  if (HandleAllocated()) SendMessageW(Handle(), EM_SETREADONLY, Value, 0);
}

void TEdit::SetMaxLength(std::int32_t Value) {
  FMaxLength = Value;
  if (HandleAllocated()) SendMessageW(Handle(), EM_LIMITTEXT, static_cast<WPARAM>(Value), 0);
}

void TEdit::SelectAll() {
  // Start 0 with end -1 is the control's way of saying the whole text.
  if (HandleAllocated()) SendMessageW(Handle(), EM_SETSEL, 0, -1);
}

void TEdit::SetTextValue(const std::wstring& Value) {
  // The control can send EN_CHANGE while its text is being replaced. The flag makes Dispatch
  // ignore that, and the single Change below reports the new text whether or not a window exists.
  // It must be reset on an exception too, or later typing would go unreported.
  FSettingText = true;
  try {
    TWinControl::SetTextValue(Value);
  } catch (...) {
    FSettingText = false;
    throw;
  }
  FSettingText = false;
  if ((ComponentState() & (csLoading | csDestroying)) == 0) Change();
}

void TEdit::Change() {
  if (OnChange) OnChange(this);
}

void TEdit::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_COMMAND) {
    if (HIWORD(Message.WParam) == EN_CHANGE && !FSettingText && (ComponentState() & (csLoading | csDestroying)) == 0) {
      Change();
    }
    return;
  }
  TWinControl::Dispatch(Message);
}

TMemo::TMemo(TComponent* AOwner) : TEdit(AOwner) { SetBounds(0, 0, 185, 89); }

void TMemo::CreateParams(TCreateParams& Params) {
  TEdit::CreateParams(Params);
  Params.WinClassName = L"TMemo";
  Params.Style |= ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL;
  // A multi-line edit control wraps at its width only without ES_AUTOHSCROLL, which
  // TEdit::CreateParams has just set.
  if (FWordWrap) Params.Style &= ~static_cast<DWORD>(ES_AUTOHSCROLL);
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) Params.Style |= WS_VSCROLL;
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) Params.Style |= WS_HSCROLL;
}

void TMemo::SetScrollBars(TScrollStyle Value) {
  if (Value == FScrollBars) return;
  FScrollBars = Value;
  RecreateWnd();
}

void TMemo::SetWordWrap(bool Value) {
  if (Value == FWordWrap) return;
  FWordWrap = Value;
  // Wrapping is fixed when the control is created, so a style change needs a new window.
  RecreateWnd();
}

std::vector<std::wstring> TMemo::Lines() const {
  std::vector<std::wstring> Result;
  const std::wstring All = Text();
  std::size_t Start = 0;
  while (Start < All.size()) {
    std::size_t End = All.find_first_of(L"\r\n", Start);
    if (End == std::wstring::npos) End = All.size();
    Result.push_back(All.substr(Start, End - Start));
    // A CR LF pair counts as one break: in "a\r\nb" End moves from 1 to 2 and the next line starts
    // at 3. A lone CR or LF also ends a line, and a break at the very end adds no empty line.
    if (End < All.size() && All[End] == L'\r' && End + 1 < All.size() && All[End + 1] == L'\n') ++End;
    Start = End + 1;
  }
  return Result;
}

void TMemo::SetLines(const std::vector<std::wstring>& Value) {
  std::wstring All;
  for (std::size_t Index = 0; Index < Value.size(); ++Index) {
    // Breaks go between lines, not after the last, so {"a", "b"} becomes "a\r\nb" and an empty
    // list clears the text.
    if (Index > 0) All += L"\r\n";
    All += Value[Index];
  }
  SetText(All);
}
