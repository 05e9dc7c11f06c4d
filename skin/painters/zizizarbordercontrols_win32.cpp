#include "forms.h"
#include "stdctrls.h"
#include "zizizarbordercontrols.h"
#include "zizizardrawing.h"
#include "zizizarengine.h"

namespace {

// A static text's border style is its own kind, not a form's; a form shows
// none with bsNone.
bool HasNoBorder(const TControl& Control) {
  if (dynamic_cast<const TStaticText*>(&Control) != nullptr) return true;
  const auto* Form = dynamic_cast<const TCustomForm*>(&Control);
  return Form != nullptr && Form->BorderStyle() == bsNone;
}

void PaintBorder(const TzizIzarEngine& Engine, HWND Window) {
  DrawWindowBorder(Window, Engine.GetSkinInteger("ControlBorderColor"), Engine.GetSkinInteger("ControlBackgroundColor"),
                   true);
}

}  // namespace

void TzizIzarBorderWinControl::Paint() {
  const HWND Window = GetHandle();
  if (Window == nullptr || HasNoBorder(*Control())) return;
  PaintBorder(Engine(), Window);
}

void TzizIzarBorderWndControl::Paint() {
  if (GetHandle() != nullptr) PaintBorder(Engine(), GetHandle());
}
