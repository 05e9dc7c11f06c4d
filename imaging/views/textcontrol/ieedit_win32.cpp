/*
 * Claims Tab and the caret keys from the form, then discards the tab character that follows.
 */
#include "ieedit.h"

// The range test relies on the key codes from VK_PRIOR to VK_DOWN being consecutive, 33 to 40.
bool IsEditorSpecialKey(WPARAM Key) { return Key == VK_TAB || (Key >= VK_PRIOR && Key <= VK_DOWN); }

void TIEEdit::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_WANTSPECIALKEY) {
    Message.Result = IsEditorSpecialKey(Message.WParam) ? 1 : 0;
    return;
  }
  TEdit::Dispatch(Message);
}

void TIEEdit::CreateParams(TCreateParams& Params) {
  TEdit::CreateParams(Params);
  // It lies over the object's own box, which is the frame.
  Params.ExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
}

void TIEEdit::KeyPress(wchar_t& Key) {
  if (Key == L'\t') {
    Key = 0;
    return;
  }
  TEdit::KeyPress(Key);
}
