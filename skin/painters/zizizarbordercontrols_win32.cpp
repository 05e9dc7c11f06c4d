/*
 * Paints a two-line border over a control's own, in the skin's two control colours. Both kinds of
 * control end in the same window-level drawing. The framework kind first drops out when the
 * control has no window, shows no border or has an excluded class, while the plain window kind
 * needs only a handle.
 */
#include "forms.h"
#include "grids.h"
#include "stdctrls.h"
#include "stringlist.h"
#include "zizizarbordercontrols.h"
#include "zizizardrawing.h"
#include "zizizarengine.h"
#include "zizizarforms.h"
#include "zizizarregistry.h"

namespace {

// A static text's border style is its own kind, not a form's; a form and a
// grid show none with bsNone.
bool HasNoBorder(const TControl& Control) {
  if (dynamic_cast<const TStaticText*>(&Control) != nullptr) return true;
  if (const auto* Form = dynamic_cast<const TCustomForm*>(&Control)) return Form->BorderStyle() == bsNone;
  const auto* Grid = dynamic_cast<const TDrawGrid*>(&Control);
  // Anything else counts as bordered, so only the excluded class names can still keep it from
  // being painted.
  return Grid != nullptr && Grid->BorderStyle() == bsNone;
}

void PaintBorder(const TzizIzarEngine& Engine, HWND Window) {
  DrawWindowBorder(Window, Engine.GetSkinInteger("ControlBorderColor"), Engine.GetSkinInteger("ControlBackgroundColor"),
                   true);
}

}  // namespace

void TzizIzarBorderWinControl::Paint() {
  const HWND Window = GetHandle();
  if (Window == nullptr || HasNoBorder(*Control())) return;
  if (BorderExcludedClassNames().IndexOf(UpperClassName(Window)) >= 0) return;
  PaintBorder(Engine(), Window);
}

void TzizIzarBorderWndControl::Paint() {
  if (GetHandle() != nullptr) PaintBorder(Engine(), GetHandle());
}
