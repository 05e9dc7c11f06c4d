#include <memory>

#include "buttons.h"
#include "extctrls.h"
#include "stdctrls.h"
#include "zizizarbutton.h"
#include "zizizarcheckmarks.h"
#include "zizizarcombobox.h"
#include "zizizarcontainers.h"
#include "zizizarregistry.h"
#include "zizizarscrollcontrol.h"
#include "zizizarspeedbutton.h"
#include "zizizarstdctrl.h"

namespace {

// Instances of TFramework, derived classes included, get a TSkin.
template <typename TFramework, typename TSkin>
TSkinControlClass Serve() {
  return SkinControlClass<TFramework>(
      [](TControl& Control, TzizIzarWindow& Window) { return std::make_unique<TSkin>(Control, Window); });
}

}  // namespace

// The registry takes the last class a control is an instance of, so a
// derived class comes after its base: a panel is served as a panel rather
// than as a custom control, a memo as an edit, a glyph button as a push
// button.
void RegisterFrameworkSkinControls() {
  RegisterSkinControlClasses({
      Serve<TCustomControl, TzizIzarScrollWinControl>(),
      Serve<TScrollBox, TzizIzarScrollWinControl>(),
      Serve<TSpeedButton, TzizIzarSpeedButton>(),
      Serve<TPanel, TzizIzarPanel>(),
      Serve<TGroupBox, TzizIzarGroupBox>(),
      Serve<TListBox, TzizIzarScrollWinControl>(),
      Serve<TRadioButton, TzizIzarRadioButton>(),
      Serve<TComboBox, TzizIzarComboBox>(),
      Serve<TCheckBox, TzizIzarCheckBox>(),
      Serve<TEdit, TzizIzarScrollWinControl>(),
      Serve<TButton, TzizIzarButton>(),
  });
}
