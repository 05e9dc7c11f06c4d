// A test view in a parent window of its own: the window is made when a
// component asks for it, and the private messages it receives are recorded.
#pragma once

#include <windows.h>

#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "ieiothread.h"
#include "testview.h"
#include "thread.h"

class TWindowedView : public TTestView {
 public:
  ~TWindowedView() override {
    NotifyDestroying();
    if (FWindow != nullptr) DestroyWindow(FWindow);
  }

  bool HasParentWindow() override { return true; }
  bool HandleAllocated() override { return FWindow != nullptr; }
  void HandleNeeded() override {
    if (FWindow != nullptr) return;
    CreatedOn = std::this_thread::get_id();
    FWindow = CreateWindowExW(0, WindowClass(), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                              nullptr);
    SetWindowLongPtrW(FWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  TIEWindowHandle Handle() override { return FWindow; }

  bool Received(UINT Message) const {
    for (const auto& M : Messages) {
      if (M.first == Message) return true;
    }
    return false;
  }

  // The IEM_ messages with their first parameter, in order.
  std::vector<std::pair<UINT, WPARAM>> Messages;
  std::thread::id CreatedOn;

 private:
  static LRESULT CALLBACK WindowProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
    if (Message >= IEM_UPDATE && Message <= IEM_FINISHWORK) {
      auto* View = reinterpret_cast<TWindowedView*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
      if (View != nullptr) View->Messages.emplace_back(Message, WParam);
      return 0;
    }
    return DefWindowProcW(Window, Message, WParam, LParam);
  }

  static const wchar_t* WindowClass() {
    static const wchar_t* const Name = [] {
      WNDCLASSW Class{};
      Class.lpfnWndProc = WindowProc;
      Class.hInstance = GetModuleHandleW(nullptr);
      Class.lpszClassName = L"StamporaTestView";
      RegisterClassW(&Class);
      return Class.lpszClassName;
    }();
    return Name;
  }

  HWND FWindow = nullptr;
};

// The GUI thread's loop: serves the calls of other threads and dispatches
// the messages of its windows until Done answers true; false after 10 s.
template <typename TDone>
bool PumpMessagesUntil(TDone Done) {
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!Done()) {
    if (std::chrono::steady_clock::now() > Deadline) return false;
    CheckSynchronize(1);
    MSG Message;
    while (PeekMessageW(&Message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&Message);
  }
  return true;
}
