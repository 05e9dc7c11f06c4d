// Tests of windows: the application and screen objects made for each test,
// a message loop run until a condition holds, and a helper that answers the
// message boxes the program shows.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "application.h"
#include "screen.h"

class GuiTest : public testing::Test {
 protected:
  void SetUp() override {
    WindowsBefore = TWinControl::AllocatedWindowCount();
    Application = new TApplication(nullptr);
    Screen = new TScreen(nullptr);
    Application->Initialize();
  }

  void TearDown() override {
    delete Application;
    delete Screen;
    Screen = nullptr;
    EXPECT_EQ(TWinControl::AllocatedWindowCount(), WindowsBefore) << "a window outlived its control";
  }

  // Handles messages until Done holds; false when it still does not after Timeout.
  static bool RunUntil(const std::function<bool()>& Done, std::chrono::milliseconds Timeout = std::chrono::seconds(5)) {
    const auto Limit = std::chrono::steady_clock::now() + Timeout;
    while (!Done()) {
      if (std::chrono::steady_clock::now() > Limit) return false;
      Application->ProcessMessages();
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
  }

  int WindowsBefore = 0;
};

// Watches, on a thread of its own, for the message boxes of this process
// (dialog class "#32770"), keeps the text and title of each, lets Inspect
// look at it, and presses its OK button.
class TMessageBoxAnswerer {
 public:
  explicit TMessageBoxAnswerer(std::function<void(HWND Box)> Inspect = nullptr)
      : FInspect(std::move(Inspect)), FThread([this] { Watch(); }) {}
  TMessageBoxAnswerer(const TMessageBoxAnswerer&) = delete;
  TMessageBoxAnswerer& operator=(const TMessageBoxAnswerer&) = delete;
  ~TMessageBoxAnswerer() {
    FStop = true;
    FThread.join();
  }

  int Answered() const { return FAnswered; }
  // Of the last box answered; read once Answered has grown.
  std::wstring Text() const { return FText; }
  std::wstring Title() const { return FTitle; }

 private:
  static BOOL CALLBACK FindBox(HWND Window, LPARAM Data) {
    DWORD Process = 0;
    GetWindowThreadProcessId(Window, &Process);
    wchar_t Class[16] = {};
    GetClassNameW(Window, Class, 16);
    if (Process == GetCurrentProcessId() && std::wstring(Class) == L"#32770" && IsWindowVisible(Window)) {
      *reinterpret_cast<HWND*>(Data) = Window;
      return FALSE;
    }
    return TRUE;
  }

  static std::wstring WindowText(HWND Window) {
    wchar_t Text[512] = {};
    GetWindowTextW(Window, Text, 512);
    return Text;
  }

  void Watch() {
    while (!FStop) {
      HWND Box = nullptr;
      EnumWindows(FindBox, reinterpret_cast<LPARAM>(&Box));
      if (Box != nullptr) {
        // The message is the box's static text, the one with the id 0xFFFF.
        FText = WindowText(GetDlgItem(Box, 0xFFFF));
        FTitle = WindowText(Box);
        if (FInspect) FInspect(Box);
        PostMessageW(Box, WM_COMMAND, IDOK, 0);
        while (IsWindow(Box) && !FStop) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ++FAnswered;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  std::atomic<bool> FStop{false};
  std::atomic<int> FAnswered{0};
  std::wstring FText;
  std::wstring FTitle;
  std::function<void(HWND Box)> FInspect;
  std::thread FThread;
};

// The shown pop-up menu (window class "#32768") of this process; nullptr
// when none is. The desktop is shared with other programs, whose menus are
// not ours to press keys in.
inline HWND ShownPopupMenuOfThisProcess() {
  for (HWND Menu = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); Menu != nullptr;
       Menu = FindWindowExW(nullptr, Menu, L"#32768", nullptr)) {
    DWORD Process = 0;
    GetWindowThreadProcessId(Menu, &Process);
    if (Process == GetCurrentProcessId() && IsWindowVisible(Menu)) return Menu;
  }
  return nullptr;
}

// Presses keys in the pop-up menu of this process once it shows, from a
// thread of its own; Shown, when given, gets the menu's place on the screen.
inline void ChooseInPopupMenu(std::vector<WPARAM> Keys, std::atomic<bool>& Done, RECT* Shown = nullptr) {
  const auto Limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < Limit) {
    const HWND Menu = ShownPopupMenuOfThisProcess();
    if (Menu != nullptr) {
      if (Shown != nullptr) GetWindowRect(Menu, Shown);
      for (const WPARAM Key : Keys) {
        PostMessageW(Menu, WM_KEYDOWN, Key, 0);
        PostMessageW(Menu, WM_KEYUP, Key, 0);
      }
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  Done = true;
}

// Holds Ctrl in the thread's key state, as a real key press does, while it lives.
class TCtrlHeld {
 public:
  TCtrlHeld() {
    GetKeyboardState(FSaved);
    BYTE State[256];
    GetKeyboardState(State);
    State[VK_CONTROL] = 0x80;
    SetKeyboardState(State);
  }
  ~TCtrlHeld() { SetKeyboardState(FSaved); }
  TCtrlHeld(const TCtrlHeld&) = delete;
  TCtrlHeld& operator=(const TCtrlHeld&) = delete;

 private:
  BYTE FSaved[256];
};
