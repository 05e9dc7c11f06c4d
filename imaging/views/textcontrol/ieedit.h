// The single-line editor that the vector view places over a text object: an
// edit without a border that keeps Tab and the caret keys for itself and
// types no tab.
#pragma once

#include "stdctrls.h"

// Tab and the page, end, home and arrow keys, which the editors keep from
// their form.
bool IsEditorSpecialKey(WPARAM Key);

class TIEEdit : public TEdit {
 public:
  explicit TIEEdit(TComponent* AOwner) : TEdit(AOwner) {}

  void Dispatch(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void KeyPress(wchar_t& Key) override;
};
