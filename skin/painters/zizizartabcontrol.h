// The skin control of a page control: the page's frame, the tabs drawn from
// the skin and the skin's bar along the tabs' side of the page. While the
// skin shows, the tabs take the platform's own height.
#pragma once

#include <cstdint>

#include "zizizarreplacedsetting.h"
#include "zizizarselfpainted.h"

class TPageControl;

class TzizIzarTabControl : public TzizIzarSelfPaintedControl {
 public:
  TzizIzarTabControl(TControl& Control, TzizIzarWindow& Window);

  void SkinStateChanged() override;
  void Detached() override;

 protected:
  void Paint() override;

 private:
  TPageControl& Pages() const;

  TSkinReplacedSetting<std::int32_t> FTabHeight;
};
