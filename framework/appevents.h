// A component that lets its owner see the application's messages: OnMessage
// gets every message the application's loop takes from the queue, before it
// is translated and dispatched, and keeps it from both by setting Handled.
#pragma once

#include <windows.h>

#include <functional>

#include "component.h"

class TApplication;

using TMessageEvent = std::function<void(MSG& Msg, bool& Handled)>;

class TApplicationEvents : public TComponent {
 public:
  // Joins the application object of the moment, when there is one.
  explicit TApplicationEvents(TComponent* AOwner);
  ~TApplicationEvents() override;

  TMessageEvent OnMessage;

 private:
  friend class TApplication;
  // Cleared when the application goes first.
  TApplication* FApplication;
};
