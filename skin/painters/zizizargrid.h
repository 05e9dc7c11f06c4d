// The skin control of a framework grid: the skin's border and overlay
// scroll bars, and the fixed cells in the form's background colour while
// the skin shows.
#pragma once

#include "graphics.h"
#include "zizizarreplacedsetting.h"
#include "zizizarscrollcontrol.h"

class TDrawGrid;

class TzizIzarGrid : public TzizIzarScrollWinControl {
 public:
  TzizIzarGrid(TControl& Control, TzizIzarWindow& Window);

  void SkinStateChanged() override;
  void Detached() override;

 private:
  TDrawGrid& Grid() const;

  TSkinReplacedSetting<TColor> FFixedColor;
};
