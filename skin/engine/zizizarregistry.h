// Which skin control serves which child of a skinned window: framework
// controls by their class (the most recently registered class that the
// control is an instance of), plain child windows by their window class name.
// The painters register their classes; until then no child gets a skin
// control and each keeps painting itself.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zizizarcontrol.h"

class TControl;
class TStringList;

using TSkinControlFactory = std::function<std::unique_ptr<TzizIzarControl>(TControl& Control, TzizIzarWindow& Window)>;
using TSkinWindowFactory = std::function<std::unique_ptr<TzizIzarControl>(HWND Child, TzizIzarWindow& Window)>;

// A framework control class and the skin control made for its instances.
struct TSkinControlClass {
  std::function<bool(const TControl& Control)> IsInstance;
  TSkinControlFactory Create;
};

// A window class name (upper case; "BUTTON_CHECKBOX" and
// "BUTTON_RADIOBUTTON" for the check and radio styles of buttons) and the
// skin control made for its windows (for an extended combo box, for the
// combo box it holds).
struct TSkinWindowClass {
  std::string ClassName;
  TSkinWindowFactory Create;
};

// The pair for framework class TFramework served by Create.
template <typename TFramework>
TSkinControlClass SkinControlClass(TSkinControlFactory Create) {
  return {[](const TControl& Control) { return dynamic_cast<const TFramework*>(&Control) != nullptr; },
          std::move(Create)};
}

void RegisterSkinControlClasses(const std::vector<TSkinControlClass>& Classes);
void RegisterSkinWindowClasses(const std::vector<TSkinWindowClass>& Classes);
// Empties both registries.
void ClearSkinClassRegistries();

// The skin control for a framework control; nullptr when no registered class serves it.
std::unique_ptr<TzizIzarControl> CreateSkinControl(TControl& Control, TzizIzarWindow& Window);
// The skin control for a plain child window: group boxes and simple combo
// boxes get none, an extended combo box's is made for its embedded combo
// box; nullptr when no registered class name matches.
std::unique_ptr<TzizIzarControl> CreateWindowSkinControl(HWND Child, TzizIzarWindow& Window);

// The class names of framework controls that get no skinned border (a
// framework control's window class is named after its class); holds
// "TIDEWizard" until the program changes it.
TStringList& BorderExcludedClassNames();
