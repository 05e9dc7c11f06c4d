// The skin control of a plain push button (of a platform dialog or message
// box): it paints the button from the skin's button frames, normal, hot or
// pressed, and clicks it itself, as the button's own press handling never
// sees the presses it takes. A click is a command message posted to the
// parent, as the button posts it.
#pragma once

#include <memory>

#include "timer.h"
#include "zizizarcontrolwnd.h"

class TzizIzarWndButton : public TzizIzarControlWnd {
 public:
  using TzizIzarControlWnd::TzizIzarControlWnd;

  // The button looks hot until a tick of the leave timer finds the cursor off it.
  static constexpr std::uint32_t LeaveTimerInterval = 138;

  void Init() override;
  // A press that the skin's end interrupts ends without a click and lets
  // go of the mouse.
  void SkinStateChanged() override;
  void Detached() override;
  // Whether a mouse press on the button waits for its release.
  bool ClickPending() const { return FClickPending; }

 protected:
  bool PreHandler(TMessage& Message) override;
  void PostHandler(TMessage& Message) override;
  void Paint() override;
  void MouseDown() override;
  void MouseUp() override;
  void KeyUp(WPARAM Key) override;

 private:
  void LeaveTimerTick();
  // Whether the point of a mouse message lies in the button.
  bool Contains(LPARAM Position) const;
  // The press ends without a click, and the button lets go of the mouse.
  void EndPress();
  void Click() const;

  bool FClickPending = false;
  // Whether the release of a mouse press lay on the button.
  bool FReleasedInside = false;
  // Whether the space key went down on this button and is still down.
  bool FSpaceDown = false;
  std::unique_ptr<TTimer> FLeaveTimer;
};
