/*
 * Drives a periodic callback from WM_TIMER messages sent to a hidden window that each timer
 * allocates for itself. The setters store their value and let UpdateTimer stop and, if the
 * conditions hold, restart the system timer, so the handler runs on the thread that pumps that
 * window's messages.
 */
#include "exceptions.h"
#include "messagewindow.h"
#include "timer.h"

namespace {

constexpr UINT_PTR TimerId = 1;

}  // namespace

TTimer::TTimer(TComponent* AOwner)
    : TComponent(AOwner), FWindow(AllocateHWnd([this](TMessage& Message) {
        if (Message.Msg == WM_TIMER) {
          Timer();
        } else {
          Message.Result = DefWindowProcW(FWindow, Message.Msg, Message.WParam, Message.LParam);
        }
      })) {}

TTimer::~TTimer() {
  KillTimer(FWindow, TimerId);
  DeallocateHWnd(FWindow);
}

void TTimer::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  UpdateTimer();
}

void TTimer::SetInterval(std::uint32_t Value) {
  if (Value == FInterval) return;
  FInterval = Value;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent Value) {
  FOnTimer = std::move(Value);
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  // Stopping first makes each update begin a full new interval.
  KillTimer(FWindow, TimerId);
  if (FEnabled && FInterval > 0 && FOnTimer) {
    if (SetTimer(FWindow, TimerId, FInterval, nullptr) == 0) throw Exception("Not enough timers available");
  }
}

void TTimer::Timer() {
  // A copy: the handler may replace or clear the event, or free the timer.
  const TNotifyEvent Handler = FOnTimer;
  // FEnabled is tested again because KillTimer does not remove a WM_TIMER already in the message
  // queue.
  if (FEnabled && Handler) Handler(this);
}
