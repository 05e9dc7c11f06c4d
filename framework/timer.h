// A timer that calls OnTimer every Interval milliseconds through the message
// loop of the thread that made it.
#pragma once

#include <windows.h>

#include <cstdint>

#include "component.h"
#include "controls.h"

class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;

  // Runs while enabled, with an interval above 0 and OnTimer assigned.
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  std::uint32_t Interval() const { return FInterval; }
  // Restarts the count from now.
  void SetInterval(std::uint32_t Value);
  void SetOnTimer(TNotifyEvent Value);
  const TNotifyEvent& OnTimer() const { return FOnTimer; }

 protected:
  virtual void Timer();

 private:
  void UpdateTimer();

  HWND FWindow;
  bool FEnabled = true;
  std::uint32_t FInterval = 1000;
  TNotifyEvent FOnTimer;
};
