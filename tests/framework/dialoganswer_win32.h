// Presses a button of the first dialog box that the calling thread opens,
// from a thread of its own, as a user would once the dialog is up (and, when
// Ready is given, once it says the dialog shows what the test set up). At the
// deadline the button is pressed anyway, so that a failing test still ends.
#pragma once

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cwchar>
#include <functional>
#include <thread>

class TDialogAnswer {
 public:
  explicit TDialogAnswer(int Button, std::function<bool(HWND)> Ready = nullptr)
      : FThread(GetCurrentThreadId()), FButton(Button), FReady(std::move(Ready)) {
    FWorker = std::thread([this] { Run(); });
  }
  ~TDialogAnswer() {
    FStop = true;
    FWorker.join();
  }
  TDialogAnswer(const TDialogAnswer&) = delete;
  TDialogAnswer& operator=(const TDialogAnswer&) = delete;

  // Whether the dialog was up, and ready, before the deadline.
  bool Answered() const { return FAnswered; }

 private:
  static BOOL CALLBACK Find(HWND Window, LPARAM Found) {
    wchar_t Class[16] = {};
    GetClassNameW(Window, Class, 16);
    if (std::wcscmp(Class, L"#32770") != 0 || !IsWindowVisible(Window)) return TRUE;
    *reinterpret_cast<HWND*>(Found) = Window;
    return FALSE;
  }

  HWND FindDialog() const {
    HWND Dialog = nullptr;
    EnumThreadWindows(FThread, Find, reinterpret_cast<LPARAM>(&Dialog));
    return Dialog;
  }

  void Run() {
    using namespace std::chrono_literals;
    const auto Deadline = std::chrono::steady_clock::now() + 30s;
    while (!FStop && std::chrono::steady_clock::now() < Deadline) {
      const HWND Dialog = FindDialog();
      if (Dialog != nullptr && (!FReady || FReady(Dialog))) {
        FAnswered = true;
        break;
      }
      std::this_thread::sleep_for(20ms);
    }
    // Posted messages wait until the dialog's own loop runs, after its set-up.
    if (const HWND Dialog = FindDialog()) {
      PostMessageW(Dialog, WM_COMMAND, MAKEWPARAM(FButton, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(Dialog, FButton)));
    }
  }

  DWORD FThread;
  int FButton;
  std::function<bool(HWND)> FReady;
  std::atomic<bool> FStop{false};
  std::atomic<bool> FAnswered{false};
  std::thread FWorker;
};
