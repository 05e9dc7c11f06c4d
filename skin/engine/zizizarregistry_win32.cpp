/*
 * Keeps two lists of factories and searches them for the one that makes a child's skin control.
 * Framework controls are matched by an instance test from the newest entry back, plain windows by
 * exact name from the oldest entry on. Both paths run Init on a new control before the caller
 * receives it and owns it.
 */
#include <algorithm>

#include "controls.h"
#include "stringlist.h"
#include "zizizarforms.h"
#include "zizizarregistry.h"

namespace {

std::vector<TSkinControlClass>& ControlClasses() {
  static std::vector<TSkinControlClass> Classes;
  return Classes;
}

std::vector<TSkinWindowClass>& WindowClasses() {
  static std::vector<TSkinWindowClass> Classes;
  return Classes;
}

// Creation ends with the skin control's Init.
std::unique_ptr<TzizIzarControl> Initialized(std::unique_ptr<TzizIzarControl> Control) {
  if (Control != nullptr) Control->Init();
  return Control;
}

}  // namespace

TStringList& BorderExcludedClassNames() {
  static TStringList Names;
  // The initializer runs once, so a name the program removes later is not put back by the next
  // call.
  static const bool Filled = [] {
    Names.Add("TIDEWizard");
    return true;
  }();
  static_cast<void>(Filled);
  return Names;
}

void RegisterSkinControlClasses(const std::vector<TSkinControlClass>& Classes) {
  ControlClasses().insert(ControlClasses().end(), Classes.begin(), Classes.end());
}

void RegisterSkinWindowClasses(const std::vector<TSkinWindowClass>& Classes) {
  WindowClasses().insert(WindowClasses().end(), Classes.begin(), Classes.end());
}

void ClearSkinClassRegistries() {
  ControlClasses().clear();
  WindowClasses().clear();
}

std::unique_ptr<TzizIzarControl> CreateSkinControl(TControl& Control, TzizIzarWindow& Window) {
  // The last registered wins, so that a derived class registered after its
  // base is served by its own painter.
  const auto& Classes = ControlClasses();
  for (auto Class = Classes.rbegin(); Class != Classes.rend(); ++Class) {
    if (Class->IsInstance(Control)) return Initialized(Class->Create(Control, Window));
  }
  return nullptr;
}

std::unique_ptr<TzizIzarControl> CreateWindowSkinControl(HWND Child, TzizIzarWindow& Window) {
  std::string Name = UpperClassName(Child);
  const auto Style = static_cast<DWORD>(GetWindowLongPtrW(Child, GWL_STYLE));
  if (Name == "BUTTON") {
    if ((Style & 7) == 7) return nullptr;  // a group box
    // The order of the tests matters, as the button kinds share bits: 5, a three-state box, also
    // has bit 4 and must be caught before the radio test. An automatic radio button, 9, fails all
    // three tests here and passes the next one.
    if ((Style & 3) == 3 || (Style & 2) != 0 || (Style & 5) == 5) {
      Name = "BUTTON_CHECKBOX";
    } else if ((Style & 9) == 9 || (Style & 4) != 0) {
      Name = "BUTTON_RADIOBUTTON";
    }
  } else if (Name == "COMBOBOX" && (Style & 3) == CBS_SIMPLE) {
    return nullptr;
  } else if (Name == "COMBOBOXEX32") {
    // Its painter skins the combo box it holds.
    Child = GetWindow(Child, GW_CHILD);
    if (Child == nullptr) return nullptr;
  }
  // For an extended combo box, Name is still the outer class while Child is already the inner
  // window. The first entry registered for a name wins here.
  for (const TSkinWindowClass& Class : WindowClasses()) {
    if (Class.ClassName == Name) return Initialized(Class.Create(Child, Window));
  }
  return nullptr;
}
