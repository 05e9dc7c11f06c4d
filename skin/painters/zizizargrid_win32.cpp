/*
 * Lends the grid's fixed cells the form's background colour while the skin shows, and puts the
 * grid's own colour back when the skin goes or the control is detached.
 */
#include "grids.h"
#include "zizizarengine.h"
#include "zizizargrid.h"

TDrawGrid& TzizIzarGrid::Grid() const { return static_cast<TDrawGrid&>(*Control()); }

TzizIzarGrid::TzizIzarGrid(TControl& Control, TzizIzarWindow& Window)
    : TzizIzarScrollWinControl(Control, Window),
      FFixedColor([this] { return Grid().FixedColor(); }, [this](TColor Value) { Grid().SetFixedColor(Value); }) {}

void TzizIzarGrid::SkinStateChanged() {
  TzizIzarScrollWinControl::SkinStateChanged();
  if (Engine().IsSkinning()) {
    FFixedColor.Replace(Engine().GetFormBackgroundColor());
  } else {
    FFixedColor.Restore();
  }
}

void TzizIzarGrid::Detached() {
  TzizIzarScrollWinControl::Detached();
  // Restoring writes to the grid, so it needs the control.
  if (Control() != nullptr) FFixedColor.Restore();
}
