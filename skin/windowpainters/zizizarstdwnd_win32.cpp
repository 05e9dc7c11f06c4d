/*
 * Ties window class names to skin controls by handing the registry a list of names, each with a
 * function that makes the control for a given window.
 */
#include <memory>

#include "zizizarregistry.h"
#include "zizizarstdwnd.h"
#include "zizizarwndbutton.h"
#include "zizizarwndcheckmarks.h"
#include "zizizarwndcombobox.h"
#include "zizizarwndtabcontrol.h"
#include "zizizarwndtoolbar.h"

namespace {

// TSkin is fixed at compile time, so the function captures nothing; each call makes a new control
// for one child window.
template <typename TSkin>
TSkinWindowClass PlainWindowClass(const char* Name) {
  return {Name, [](HWND Child, TzizIzarWindow& Window) { return std::make_unique<TSkin>(Child, Window); }};
}

}  // namespace

void RegisterPlainWindowSkinControls() {
  RegisterSkinWindowClasses(
      {PlainWindowClass<TzizIzarWndComboBox>("COMBOBOX"), PlainWindowClass<TzizIzarWndComboBox>("COMBOBOXEX32"),
       PlainWindowClass<TzizIzarWndButton>("BUTTON"), PlainWindowClass<TzizIzarWndCheckBox>("BUTTON_CHECKBOX"),
       PlainWindowClass<TzizIzarWndRadioButton>("BUTTON_RADIOBUTTON"),
       PlainWindowClass<TzizIzarWndTabControl>("SYSTABCONTROL32"),
       PlainWindowClass<TzizIzarWndToolbarWindow32>("TOOLBARWINDOW32")});
}
