// The skin control of a plain tab control (of a property sheet or dialog):
// it paints the page frame, the tabs from the skin's tab frames and the
// skin's bar under them, tabs always taken to be on top. While skinned the
// tabs take the platform's default height; the height they had comes back
// when the skin goes.
#pragma once

#include <cstdint>
#include <string>

#include "types.h"
#include "zizizarcontrolwnd.h"

class TCanvas;
class TzizIzarEngine;

class TzizIzarWndTabControl : public TzizIzarControlWnd {
 public:
  using TzizIzarControlWnd::TzizIzarControlWnd;

  void Init() override;
  void SkinStateChanged() override;
  void Detached() override;
  // The height of the tabs before the skin.
  std::int32_t RecordedItemHeight() const { return FItemHeight; }

 protected:
  bool PreHandler(TMessage& Message) override;
  void Paint() override;

 private:
  std::int32_t FirstTabHeight() const;
  // Gives the tabs their recorded height back when the skin changed it.
  void RestoreItemHeight();

  std::int32_t FItemHeight = 0;
  // Whether the tabs have the platform's default height from the skin, so
  // that the height recorded before stays the one to give back.
  bool FItemSizeReset = false;
};
