// Skin controls of combo-box-like framework controls: besides the border, a
// drop button painted from the skin covers the control's own at its right
// edge and passes clicks on to the control.
#pragma once

#include "zizizarbordercontrols.h"
#include "zizizaroverlaypanel.h"

class TzizIzarExtComboboxLikeControl;

// The drop button, 16 x 16, owned by the engine and parented to the control.
class TzizIzarInternalComboButton : public TzizIzarOverlayPanel {
 public:
  TzizIzarInternalComboButton(TComponent* AOwner, TzizIzarExtComboboxLikeControl& Skin);
  ~TzizIzarInternalComboButton() override;

 protected:
  void Paint() override;
  // The same press at the cursor's place on the control.
  void PassPress(UINT Msg) override;

 private:
  TzizIzarExtComboboxLikeControl* FSkin;
};

class TzizIzarExtComboboxLikeControl : public TzizIzarBorderWinControl {
 public:
  using TzizIzarBorderWinControl::TzizIzarBorderWinControl;
  ~TzizIzarExtComboboxLikeControl() override;

  void Init() override;
  // The button shows exactly while the engine skins.
  void SkinStateChanged() override;
  void Detached() override;
  // nullptr when there is none.
  TzizIzarInternalComboButton* ComboButton() const { return FComboButton; }

 protected:
  void PostHandler(TMessage& Message) override;
  void Paint() override;

 private:
  friend class TzizIzarInternalComboButton;
  void FreeButton();

  TzizIzarInternalComboButton* FComboButton = nullptr;
};
