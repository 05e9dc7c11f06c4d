/*
 * Shows hints through one tooltip control, placed by the program instead of following the mouse.
 * The window is made at the first ActivateHint and then reused until the destructor; Hide only
 * deactivates it.
 */
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include "exceptions.h"
#include "hintwindow.h"

namespace {

// The pop-up shows one tool whose place the program sets.
TTTOOLINFOW Tool(HWND Window, std::wstring* Text) {
  // Window and uId together name the tool, so every message about it must carry the same pair as
  // the one that added it.
  TTTOOLINFOW Info{};
  Info.cbSize = sizeof Info;
  Info.uFlags = TTF_TRACK | TTF_ABSOLUTE;
  Info.hwnd = Window;
  Info.uId = 1;
  Info.lpszText = Text != nullptr ? Text->data() : nullptr;
  return Info;
}

}  // namespace

THintWindow::~THintWindow() {
  if (FHandle != nullptr) DestroyWindow(FHandle);
}

void THintWindow::HandleNeeded() {
  if (FHandle != nullptr) return;
  FHandle = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
  if (FHandle == nullptr) throw Exception("Error creating window");
  TTTOOLINFOW Info = Tool(FHandle, &FText);
  SendMessageW(FHandle, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&Info));
  // Hints of several lines wrap at this width.
  SendMessageW(FHandle, TTM_SETMAXTIPWIDTH, 0, 300);
}

void THintWindow::ActivateHint(TPoint Position, const std::wstring& Text) {
  HandleNeeded();
  // Kept in the member so that the pointer put into Info does not depend on the caller's string.
  FText = Text;
  TTTOOLINFOW Info = Tool(FHandle, &FText);
  // Text and position are set before activation, so the hint does not appear with the previous
  // ones.
  SendMessageW(FHandle, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&Info));
  SendMessageW(FHandle, TTM_TRACKPOSITION, 0, MAKELPARAM(Position.X, Position.Y));
  SendMessageW(FHandle, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&Info));
}

void THintWindow::Hide() {
  if (FHandle == nullptr) return;
  TTTOOLINFOW Info = Tool(FHandle, nullptr);
  SendMessageW(FHandle, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&Info));
}

bool THintWindow::Showing() const { return FHandle != nullptr && IsWindowVisible(FHandle); }
