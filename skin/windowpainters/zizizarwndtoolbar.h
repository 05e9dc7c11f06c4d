// The skin control of a plain tool bar: on the Windows 9x family it makes the
// bar flat and transparent, so that the dialog's skinned background shows
// through; it paints nothing itself.
#pragma once

#include "zizizarcontrolwnd.h"

class TzizIzarWndToolbarWindow32 : public TzizIzarControlWnd {
 public:
  using TzizIzarControlWnd::TzizIzarControlWnd;

  void Init() override;
};
